// The command line's listing of a finished result document.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/ListingApplication.h"
#include "word/result/ResultDoc.h"

namespace {

TEST(Listing, BodyParagraphsInDocumentOrderWithoutTheSummaryOrEmptyLines) {
    std::unique_ptr<word::ResultDocument> document = word::createResultDocument({});
    ASSERT_TRUE(document);
    // The text starts with an empty paragraph. A sort, a leading table and a summary are then
    // added, and the listing must print only the three words in their sorted order.
    ASSERT_TRUE(document->setText(u"\r\nяблоко\r\nАрбуз\r\nдом\r\n"));
    ASSERT_TRUE(document->sortParagraphs());
    ASSERT_TRUE(document->addTableAtStart());
    ASSERT_TRUE(document->insertSummary(u"Источники:\r\nВсего слов: 3 (0 c)"));

    std::ostringstream out;
    EXPECT_TRUE(cli::listParagraphs(*document, out));
    EXPECT_EQ(out.str(), "Арбуз\nдом\nяблоко\n");
}

TEST(Listing, MarksThatWouldBreakTheLineDoNotPass) {
    std::unique_ptr<word::ResultDocument> document = word::createResultDocument({});
    // Per the expected output, the vertical tab becomes a space, the tab stays, 0x1E becomes a
    // hyphen, and 0x1F and 0x01 are dropped.
    ASSERT_TRUE(document->setText(u"раз\vдва\tтри\x1Eчетыре\x1Fпять\x01\r\n"));

    std::ostringstream out;
    EXPECT_TRUE(cli::listParagraphs(*document, out));
    EXPECT_EQ(out.str(), "раз два\tтри-четырепять\n");
}

TEST(Listing, ClosedDocumentIsAFailure) {
    std::unique_ptr<word::ResultDocument> document = word::createResultDocument({});
    // Listing a closed document must return false.
    document->close();
    std::ostringstream out;
    EXPECT_FALSE(cli::listParagraphs(*document, out));
}

// An engine that can read ahead; the command line's wrapper must not hide that, or every source
// is read on the run's own thread.
class ReadingAheadEngine : public word::Application {
  public:
    // take returns an empty document; the test only checks that openAhead reached this engine.
    struct Pending : word::PendingDocument {
        std::unique_ptr<word::Document> take(const word::Interruption&) override { return {}; }
    };
    using word::Application::open;
    std::unique_ptr<word::Document> open(const std::string&, const word::OpenOptions&) override {
        return {};
    }
    std::unique_ptr<word::PendingDocument> openAhead(const std::string& path,
                                                     const word::OpenOptions&) override {
        // Records the path so the test can see that the wrapper passed openAhead on to the engine
        // it wraps.
        asked = path;
        return std::make_unique<Pending>();
    }
    std::unique_ptr<word::ResultDocument> addResultDocument() override { return {}; }
    bool quit() override { return true; }
    // A reference to the test's string, which must outlive the engine.
    std::string& asked;
    explicit ReadingAheadEngine(std::string& asked) : asked(asked) {}
};

TEST(Listing, SourcesAreStillReadAhead) {
    std::string asked;
    std::ostringstream out;
    cli::ResultListing listing{out, {}};
    cli::ListingApplication application(std::make_unique<ReadingAheadEngine>(asked), listing);
    // openAhead through the wrapper must return a pending document, and the wrapped engine must
    // have seen the same path.
    EXPECT_TRUE(application.openAhead("b.docx", {}));
    EXPECT_EQ(asked, "b.docx");
}

}  // namespace
