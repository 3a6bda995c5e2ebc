// The result document's text model: how a body becomes paragraphs, where the table and the
// summary go, and what a closed document does. Checked on the saved document's body.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResultTestSupport.h"
#include "word/result/ResultDoc.h"
#include "word/result/ResultModel.h"

namespace word {
namespace {

using testing_support::BodyView;
using testing_support::ScratchFolder;
using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::u16string body;
    std::vector<std::u16string> paragraphs;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitParagraphs : public ::testing::TestWithParam<SplitCase> {};

// CR LF is one end, lone CR and lone LF one each, LF CR two; a trailing end leaves an empty last
// paragraph, and an empty body is one empty paragraph.
TEST_P(SplitParagraphs, EveryLineEndEndsAParagraph) {
    EXPECT_EQ(testing_support::textsOf(ParagraphList::split(GetParam().body)),
              GetParam().paragraphs);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SplitParagraphs,
    ::testing::Values(SplitCase{"RunBody", u"\r\nA\r\nB\r\n", {u"", u"A", u"B", u""}},
                      SplitCase{"LoneCr", u"A\rB", {u"A", u"B"}},
                      SplitCase{"LoneLf", u"A\nB\n", {u"A", u"B", u""}},
                      SplitCase{"Mixed", u"A\r\n\rB\n\nC", {u"A", u"", u"B", u"", u"C"}},
                      SplitCase{"LfCrIsTwoEnds", u"A\n\rB", {u"A", u"", u"B"}},
                      SplitCase{"CrCrLf", u"A\r\r\nB", {u"A", u"", u"B"}},
                      SplitCase{"Empty", u"", {u""}}, SplitCase{"NoLineEnd", u"слово", {u"слово"}},
                      SplitCase{"OtherMarksStay", u"a\tb\x0b\x07", {u"a\tb\x0b\x07"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves `doc` and returns a view of its body.
BodyView savedBody(ResultDocument& doc, const ScratchFolder& folder) {
    const std::string path = folder.file("result.docx");
    const Status saved = doc.saveAs(path);
    EXPECT_TRUE(saved.ok) << saved.error;
    // A missing document part turns into an empty string, which leaves the view unparsed instead
    // of aborting the test.
    return testing_support::viewBody(testing_support::zipEntry(path, "word/document.xml").value_or(""));
}

class ResultDocumentTest : public ::testing::Test {
  protected:
    ScratchFolder m_folder;
    // Each test gets a new document and its own scratch folder.
    std::unique_ptr<ResultDocument> m_doc =
        createResultDocument([](const std::string&) { return true; });
};

TEST_F(ResultDocumentTest, TableTakesTheEmptyFirstLineAndSummaryFillsTheCell) {
    ASSERT_TRUE(m_doc->setText(u"\r\nб\r\nа\r\n"));
    // Sorting keeps the empty paragraphs in place, first and closing, so the table can still take
    // the empty first one and "а", "б", "" remain.
    ASSERT_TRUE(m_doc->sortParagraphs());
    ASSERT_TRUE(m_doc->addTableAtStart());
    ASSERT_TRUE(m_doc->insertSummary(u"Источники:\r\n/a.doc\r\nВсего слов: 2 (0 c)"));

    const BodyView body = savedBody(*m_doc, m_folder);
    ASSERT_TRUE(body.parsed);
    EXPECT_EQ(body.tables, 1);
    EXPECT_EQ(body.cell, (Lines{"Источники:", "/a.doc", "Всего слов: 2 (0 c)"}));
    EXPECT_EQ(body.paragraphs, (Lines{"а", "б", ""}));
}

TEST_F(ResultDocumentTest, TableGoesBeforeAFirstParagraphWithText) {
    ASSERT_TRUE(m_doc->setText(u"A\r\nB"));
    ASSERT_TRUE(m_doc->addTableAtStart());
    ASSERT_TRUE(m_doc->insertSummary(u"S"));
    // Once a table exists, a second call is refused.
    EXPECT_FALSE(m_doc->addTableAtStart()) << "there is one table only";

    const BodyView body = savedBody(*m_doc, m_folder);
    EXPECT_EQ(body.tables, 1);
    EXPECT_EQ(body.cell, Lines{"S"});
    EXPECT_EQ(body.paragraphs, (Lines{"A", "B"}));
}

TEST_F(ResultDocumentTest, SummaryIsInsertedBeforeWhatIsThere) {
    // Without a table the summary goes to the start of the text, its last line joining the
    // first paragraph; a second summary goes before the first one in the cell.
    ASSERT_TRUE(m_doc->setText(u"A\r\nB"));
    // With no table, the summary's last line "S2 " has no line end, so it joins the first
    // paragraph and gives "S2 A".
    ASSERT_TRUE(m_doc->insertSummary(u"S1\r\nS2 "));
    EXPECT_EQ(savedBody(*m_doc, m_folder).paragraphs, (Lines{"S1", "S2 A", "B"}));

    ASSERT_TRUE(m_doc->setText(u"\r\nA"));
    ASSERT_TRUE(m_doc->addTableAtStart());
    ASSERT_TRUE(m_doc->insertSummary(u"second"));
    // This summary ends with a line end, so it stays its own line before "second" in the cell.
    ASSERT_TRUE(m_doc->insertSummary(u"first\r\n"));
    const BodyView body = savedBody(*m_doc, m_folder);
    EXPECT_EQ(body.cell, (Lines{"first", "second"}));
    EXPECT_EQ(body.paragraphs, Lines{"A"});
}

TEST_F(ResultDocumentTest, SetTextReplacesEverythingTheTableIncluded) {
    ASSERT_TRUE(m_doc->setText(u"\r\nA"));
    ASSERT_TRUE(m_doc->addTableAtStart());
    ASSERT_TRUE(m_doc->insertSummary(u"S"));
    // The lone LF still splits "B" from "C", and the table with its summary is gone.
    ASSERT_TRUE(m_doc->setText(u"B\nC"));

    const BodyView body = savedBody(*m_doc, m_folder);
    EXPECT_EQ(body.tables, 0);
    EXPECT_EQ(body.paragraphs, (Lines{"B", "C"}));
}

TEST_F(ResultDocumentTest, DocumentsWithoutTextStillHaveAParagraph) {
    // A new document, and a table that took the only paragraph: both end with an empty one.
    EXPECT_EQ(savedBody(*m_doc, m_folder).paragraphs, Lines{""});

    ASSERT_TRUE(m_doc->setText(u""));
    // The empty text is one empty paragraph, which the table takes, yet the body still ends with
    // an empty paragraph.
    ASSERT_TRUE(m_doc->addTableAtStart());
    const BodyView body = savedBody(*m_doc, m_folder);
    EXPECT_EQ(body.cell, Lines{""});
    EXPECT_EQ(body.paragraphs, Lines{""});
}

TEST_F(ResultDocumentTest, ClosedDocumentRefusesEverything) {
    ASSERT_TRUE(m_doc->setText(u"A"));
    ASSERT_TRUE(m_doc->close());

    EXPECT_FALSE(m_doc->setText(u"B"));
    EXPECT_FALSE(m_doc->sortParagraphs());
    EXPECT_FALSE(m_doc->addTableAtStart());
    EXPECT_FALSE(m_doc->insertSummary(u"S"));
    EXPECT_FALSE(m_doc->saveAs(m_folder.file("closed.docx")).ok);
    // Preset so the test can see that a refused show clears its output instead of leaving it.
    std::string shown = "stale";
    EXPECT_FALSE(m_doc->show(&shown).ok);
    EXPECT_TRUE(shown.empty());
    // The refused saveAs leaves no file in the folder.
    EXPECT_TRUE(m_folder.entries().empty());
}

}  // namespace
}  // namespace word
