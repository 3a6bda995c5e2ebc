// The command line's listing of a finished result document.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/ListingApplication.h"
#include "word/result/ResultDoc.h"

namespace {

TEST(Listing, BodyParagraphsInDocumentOrderWithoutTheSummaryOrEmptyLines) {
    std::unique_ptr<word::ResultDocument> document = word::createResultDocument({});
    ASSERT_TRUE(document);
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
    ASSERT_TRUE(document->setText(u"раз\vдва\tтри\x1Eчетыре\x1Fпять\x01\r\n"));

    std::ostringstream out;
    EXPECT_TRUE(cli::listParagraphs(*document, out));
    EXPECT_EQ(out.str(), "раз два\tтри-четырепять\n");
}

TEST(Listing, ClosedDocumentIsAFailure) {
    std::unique_ptr<word::ResultDocument> document = word::createResultDocument({});
    document->close();
    std::ostringstream out;
    EXPECT_FALSE(cli::listParagraphs(*document, out));
}

}  // namespace
