// A saved result document read back by the engine's own .docx reader: the summary cell, the
// items with their in-text marks, and the closing empty paragraph come back as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryPrinting.h"
#include "ResultTestSupport.h"
#include "word/formats/Readers.h"
#include "word/result/ResultDoc.h"

namespace word {
namespace {

// One paragraph of the Story read back, reduced to what the test compares; the defaulted == lets
// EXPECT_EQ compare whole vectors of them.
struct ReadParagraph {
    std::string text;  // as testing_support::visible shows it
    // Copied from StoryParagraph::tableDepth: 1 for the summary cell's paragraphs and 0 for the
    // body paragraphs that follow the table.
    int tableDepth;
    bool operator==(const ReadParagraph&) const = default;
};

// Lets gtest print a mismatching element as its visible text and depth, not as raw bytes.
void PrintTo(const ReadParagraph& p, std::ostream* os) {
    *os << "{\"" << p.text << "\", " << p.tableDepth << "}";
}

TEST(ResultRoundTrip, ReaderSeesWhatWasWritten) {
    testing_support::ScratchFolder folder;
    const std::string path = folder.file("result.doc");
    auto doc = createResultDocument({});
    // The \x1e, \x0b and \x1f marks, the tab, and the & < > characters are all here so the
    // expected list can show each one surviving the save and the read unchanged.
    ASSERT_TRUE(doc->setText(u"\r\nдом\r\nиз\x1eза\x0bстрока\r\nа\tб & <в>\r\nмяг\x1fкий\r\n"));
    ASSERT_TRUE(doc->sortParagraphs());
    ASSERT_TRUE(doc->addTableAtStart());
    ASSERT_TRUE(doc->insertSummary(u"Источники:\r\nВсего слов: 4 (0 c)"));
    const Status saved = doc->saveAs(path);
    ASSERT_TRUE(saved.ok) << saved.error;

    // A missing file becomes an empty buffer through value_or(""), so the check below fails with
    // the reader's detail.
    const ReadResult read = readDocx(testing_support::readWholeFile(path).value_or(""));
    ASSERT_TRUE(read.story) << read.detail;
    std::vector<ReadParagraph> paragraphs;
    for (const StoryParagraph& p : read.story->paragraphs) {
        paragraphs.push_back({testing_support::visible(read.story->paragraphText(p)), p.tableDepth});
    }
    // Control characters appear as \xNN escapes: each cell paragraph ends in \x0D, the last in
    // \x0D\x07, and a lone \x0D\x07 at depth 1 follows, then the sorted items and the closing
    // empty paragraph at depth 0.
    EXPECT_EQ(paragraphs, (std::vector<ReadParagraph>{
                              {"Источники:\\x0D", 1},
                              {"Всего слов: 4 (0 c)\\x0D\\x07", 1},
                              {"\\x0D\\x07", 1},
                              {"а\\x09б & <в>\\x0D", 0},
                              {"дом\\x0D", 0},
                              {"из\\x1Eза\\x0Bстрока\\x0D", 0},
                              {"мяг\\x1Fкий\\x0D", 0},
                              {"\\x0D", 0},
                          }));
}

}  // namespace
}  // namespace word
