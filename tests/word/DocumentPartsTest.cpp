// Document parts read besides the main text: notes, headers and footers, comments and text
// boxes, in each format that has them. Each part comes after the main text, which keeps its
// items and positions, and a table inside a part keeps its depth marks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CfbFixture.h"
#include "CorpusSupport.h"
#include "ReaderTestSupport.h"
#include "StoryPrinting.h"
#include "ZipFixture.h"
#include "word/Contract.h"
#include "word/formats/DocumentFile.h"

namespace {

using namespace testing_support;
using word::DocumentPart;
using word::DocumentParts;

// Single-part selections used by the one-part cases.
const DocumentParts kNotes{DocumentPart::Notes};
const DocumentParts kHeaders{DocumentPart::Headers};
const DocumentParts kComments{DocumentPart::Comments};
const DocumentParts kTextBoxes{DocumentPart::TextBoxes};
// Asked for in another order than they stand in the Story.
const DocumentParts kAll{DocumentPart::TextBoxes, DocumentPart::Comments,
                         DocumentPart::Headers, DocumentPart::Notes};

// ---- .docx: every part in one package, plus a header part no section shows.

std::string wRun(std::string_view text) {
    // xml:space="preserve" keeps leading spaces in texts such as " Note".
    return R"(<w:r><w:t xml:space="preserve">)" + std::string(text) + "</w:t></w:r>";
}
std::string wPara(std::string_view content) { return "<w:p>" + std::string(content) + "</w:p>"; }

std::string docxTextBox(std::string_view text) {
    // The same box twice, as drawing and as its older fallback: read once.
    const std::string content = "<w:txbxContent>" + wPara(wRun(text)) + "</w:txbxContent>";
    // The box is wrapped in mc:AlternateContent, with a wps drawing as the Choice and a VML
    // textbox as the Fallback, both holding the same text; the cases expect Box only once.
    return R"(<w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:anchor>)"
           R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)"
           R"(<a:graphicData><wps:wsp><wps:txbx>)" +
           content +
           R"(</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>)"
           R"(</mc:Choice><mc:Fallback><w:pict><v:shape style="position:absolute"><v:textbox>)" +
           content + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>";
}

std::string docxWithEveryPart() {
    // The main paragraph holds the note and comment references, which appear in the main text as
    // characters 2 and 5. It also holds a text box, which does not appear there. The section
    // properties point to one header and one footer.
    const std::string body =
        wPara(wRun("Main") + R"(<w:r><w:footnoteReference w:id="1"/></w:r>)" +
              R"(<w:r><w:commentReference w:id="0"/></w:r>)" + docxTextBox("Box")) +
        R"(<w:sectPr><w:headerReference w:type="default" r:id="rH"/>)"
        R"(<w:footerReference w:type="default" r:id="rF"/></w:sectPr>)";
    // The separator and continuation separator are not real notes: Sep must never appear, only
    // note 1 and its reference mark.
    const std::string footnotes = docxPartXml(
        "w:footnotes",
        R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:type="continuationSeparator" w:id="0">)" +
            wPara(wRun("Sep")) + R"(</w:footnote><w:footnote w:id="1">)" +
            wPara("<w:r><w:footnoteRef/></w:r>" + wRun(" Note")) + "</w:footnote>");
    const std::string endnotes = docxPartXml(
        "w:endnotes", R"(<w:endnote w:id="1">)" +
                          wPara("<w:r><w:endnoteRef/></w:r>" + wRun(" End")) + "</w:endnote>");
    // A PAGE field whose displayed result is 7: only the result is read, which gives Page 7 and
    // never the instruction.
    const std::string footer =
        docxPartXml("w:ftr", wPara(wRun("Page ") +
                                   R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                                   R"(<w:r><w:instrText>PAGE</w:instrText></w:r>)"
                                   R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)" +
                                   wRun("7") + R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"));
    const std::string comments = docxPartXml(
        "w:comments", R"(<w:comment w:id="0" w:author="A">)" +
                          wPara("<w:r><w:annotationRef/></w:r>" + wRun("Remark")) + "</w:comment>");
    // header2.xml is related as rU, but no section refers to it, so Unused must not be read.
    return makeDocxWithParts(
        body, {{"rN", "footnotes", "footnotes.xml", footnotes},
               {"rE", "endnotes", "endnotes.xml", endnotes},
               {"rU", "header", "header2.xml", docxPartXml("w:hdr", wPara(wRun("Unused")))},
               {"rH", "header", "header1.xml", docxPartXml("w:hdr", wPara(wRun("Head")))},
               {"rF", "footer", "footer1.xml", footer},
               {"rC", "comments", "comments.xml", comments}});
}

// A floating box holding a box of its own (a table), then a second box: the inner box follows
// the whole outer one, and the second box follows both.
std::string docxWithNestedTextBoxes() {
    // Wraps the content in a VML text box inside a run.
    auto box = [](const std::string& content) {
        return R"(<w:r><w:pict><v:shape style="position:absolute"><v:textbox><w:txbxContent>)" +
               content + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
    };
    const std::string inner =
        "<w:tbl><w:tr><w:tc>" + wPara(wRun("In")) + "</w:tc></w:tr></w:tbl>";
    // The outer box holds two paragraphs, with the inner box, a one-cell table, anchored in the
    // first of them.
    const std::string outer = wPara(wRun("Out1") + box(inner)) + wPara(wRun("Out2"));
    return makeDocx(wPara(wRun("Main") + box(outer) + box(wPara(wRun("Next")))));
}

// A note whose second item is a one-cell table, so that table depth inside a part can be checked.
std::string docxWithTableInNote() {
    const std::string table =
        "<w:tbl><w:tr><w:tc>" + wPara(wRun("Cell")) + "</w:tc></w:tr></w:tbl>";
    const std::string footnotes = docxPartXml(
        "w:footnotes", R"(<w:footnote w:id="1">)" + wPara(wRun("Note")) + table + "</w:footnote>");
    return makeDocxWithParts(wPara(wRun("Main")),
                             {{"rN", "footnotes", "footnotes.xml", footnotes}});
}

// ---- .odt: notes, comments and text boxes in the content, headers in the styles.

std::string odtWithEveryPart() {
    // The first argument is the body: a footnote, an annotation and a framed text box in the first
    // paragraph, and an endnote in the second. The second argument is the master page's headers
    // and footers. The left header is marked as not displayed, so Hidden must not appear, and note
    // citations are not read as text.
    return makeOdtWithMasterPage(
        R"(<text:p>Main<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
        R"(<text:note-body><text:p>Note</text:p></text:note-body></text:note>)"
        R"(<office:annotation><dc:creator>A</dc:creator><text:p>Remark</text:p></office:annotation>)"
        R"(<draw:frame text:anchor-type="paragraph"><draw:text-box><text:p>Box</text:p>)"
        R"(</draw:text-box></draw:frame></text:p>)"
        R"(<text:p>Two<text:note text:note-class="endnote"><text:note-citation>i</text:note-citation>)"
        R"(<text:note-body><text:p>End</text:p></text:note-body></text:note></text:p>)",
        R"(<style:header><text:p>Head</text:p></style:header>)"
        R"(<style:header-left style:display="false"><text:p>Hidden</text:p></style:header-left>)"
        R"(<style:footer><text:p>Foot</text:p></style:footer>)");
}

// A table placed before the header's own paragraph; its items keep depth 1 inside the parts.
std::string odtWithTableInHeader() {
    return makeOdtWithMasterPage(
        "<text:p>Main</text:p>",
        R"(<style:header><table:table><table:table-row><table:table-cell><text:p>Cell</text:p>)"
        R"(</table:table-cell></table:table-row></table:table><text:p>Head</text:p></style:header>)");
}

// ---- .rtf: the parts are destinations inside the main text.

constexpr std::string_view kRtfWithEveryPart =
    R"({\rtf1\ansi{\fonttbl{\f0 Times;}})"
    R"({\header\pard\plain Head\par}{\footer\pard\plain Page {\field{\*\fldinst PAGE}{\fldrslt 7}}\par})"
    R"(\pard\plain Main{\super\chftn}{\footnote\pard\plain{\super\chftn} Note})"
    R"({\*\atnid A}\chatn{\*\annotation\pard\plain\chatn Remark})"
    R"({\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt\pard\plain Box\par}})"
    R"({\shprslt{\*\do\dobxcolumn{\dptxbxtext\pard\plain Box\par}}}}\par )"
    R"(Two{\super\chftn}{\footnote\ftnalt\pard\plain\chftn  End}\par})";

// The header is an RTF destination whose first paragraph is marked \intbl and closed by \cell and
// \row, which gives one cell before Head.
constexpr std::string_view kRtfWithTableInHeader =
    R"({\rtf1\ansi{\header\pard\plain\intbl Cell\cell\row\pard Head\par}\pard\plain Main\par})";

// ---- .doc: the stories follow the main text in one run of character positions.

Piece utf16(std::u16string s) { return {std::move(s), false, 0}; }

// The header stories' table: where each story starts, relative to the header stories.
void addHeaderStoryTable(Word97Doc& doc, std::vector<uint32_t> starts) {
    // The patch runs while the document is built. It first records in the document stream where
    // the table starts, which is the table stream's size so far, and the table's byte length of 4
    // per start. Only then does it append each start as a 32-bit value.
    doc.patch = [starts](std::string& wordDocument, std::string& table) {
        putU32(wordDocument, 0x9A + 11 * 8, static_cast<uint32_t>(table.size()));
        putU32(wordDocument, 0x9A + 11 * 8 + 4, static_cast<uint32_t>(4 * starts.size()));
        for (uint32_t cp : starts) appendU32(table, cp);
    };
}

std::string docWithEveryPart() {
    // Characters 2 and 5 stand for the footnote reference and the comment reference in the main
    // text.
    const std::u16string main = u"Main\x02\x05\r";
    const std::u16string footnotes = u"\x02 Note\r\r";
    // The note separators come first; each story ends with a guard mark.
    const std::u16string headers =
        u"\x03\r\x04\rHead\rPage \x13 PAGE \x14"
        u"7\x15\r\r";
    // The expected results show each story without its final mark: \x05Remark\r\r reads as
    // \x05Remark\r.
    const std::u16string comments = u"\x05Remark\r\r";
    const std::u16string endnotes = u"\x02 End\r\r";
    const std::u16string textBoxes = u"Box\r\r";
    const std::u16string headerTextBoxes = u"HBox\r\r";
    // All stories follow the main text in one piece, and one more paragraph mark closes the
    // document.
    Word97Doc doc{{utf16(main + footnotes + headers + comments + endnotes + textBoxes +
                         headerTextBoxes + u"\r")}};
    // ccpText is the main text's length, 7 characters. The story lengths go in the order
    // footnotes, headers, a third slot left at 0, comments, endnotes, text boxes and header text
    // boxes.
    doc.ccpText = static_cast<uint32_t>(main.size());
    auto length = [](const std::u16string& s) { return static_cast<uint32_t>(s.size()); };
    // Lengths count UTF-16 units, so each one must match its story's text exactly, or the stories
    // shift against each other.
    doc.storyLengths = {length(footnotes),      length(headers),  0,
                        length(comments),       length(endnotes), length(textBoxes),
                        length(headerTextBoxes)};
    return doc.build().bytes;
}

// Headers with the table of header stories: the note separators (footnote separator, its
// continuation, an empty notice, no endnote separators), then a section's even header (empty),
// odd header, even footer (empty), odd footer. Each story ends with a guard mark of its own.
std::string docWithHeaderStoryTable() {
    const std::u16string main = u"Main\r";
    // Ten stories: entries 0 to 5 are the note separators and entries 6 to 9 are the section's
    // headers and footers.
    const std::vector<std::u16string> stories = {u"\x03\r",
                                                 u"\x04\r",
                                                 u"",
                                                 u"",
                                                 u"",
                                                 u"",
                                                 u"",
                                                 u"Head\r\r",
                                                 u"",
                                                 u"Page \x13 PAGE \x14"
                                                 u"7\x15\r\r"};
    std::u16string headers;
    std::vector<uint32_t> starts;
    // Each start is the story's offset inside headers; worked through, the starts are 0, 2, 4, 4,
    // 4, 4, 4, 4, 10, 10.
    for (const std::u16string& story : stories) {
        starts.push_back(static_cast<uint32_t>(headers.size()));
        headers += story;
    }
    // Then comes 27, where the last story ends, then a final mark, then 28 after it, so the table
    // has 12 entries and headers is 28 characters long.
    starts.push_back(static_cast<uint32_t>(headers.size()));
    headers += u"\r";
    starts.push_back(static_cast<uint32_t>(headers.size()));
    Word97Doc doc{{utf16(main + headers + u"\r")}};
    doc.ccpText = static_cast<uint32_t>(main.size());
    // No footnotes; the headers take all 28 characters. With this table the separators leave no
    // empty paragraphs, unlike DocHeaders, which expects two.
    doc.storyLengths = {0, static_cast<uint32_t>(headers.size())};
    addHeaderStoryTable(doc, starts);
    return doc.build().bytes;
}

std::string docWithTableInNote() {
    // Main\r is the 5-character main text. The footnote story is the 8 characters from \x02 up to
    // the \r after the two \a marks, and a closing mark follows.
    Word97Doc doc{{utf16(u"Main\r\x02 N\rC\a\a\r\r")}};
    doc.ccpText = 5;
    doc.storyLengths = {8};
    const std::string inTable = flagSprm(0x2416);
    // Paragraph entries 2 and 3 carry the in-table property, and entry 3 also carries a second
    // flag; the expected note text and depths 0 0 1 1 0 rest on these.
    doc.paragraphs = {{2, inTable}, {3, inTable + flagSprm(0x2417)}};
    return doc.build().bytes;
}

std::string word6DocWithNote() {
    Word6Doc doc;
    // The text is 8-bit here: Main\r (5 characters) is the main text and Note\r\r (6) is the
    // footnote story, of which only Note\r is expected.
    doc.text = "Main\rNote\r\r\r";
    doc.ccpText = 5;
    doc.storyLengths = {6};
    return doc.build().bytes;
}

// One format and part selection, with the expected main text and what the parts add after it.
struct PartCase {
    std::string name;
    std::function<std::string()> file;
    DocumentParts parts;
    std::u16string mainText;  // the Story without parts
    std::u16string added;     // what the parts add after it
    std::string depths;       // of every paragraph with the parts; empty: all outside tables
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

// Copies a string view into the string that a file maker must return.
std::string bytesOf(std::string_view text) { return std::string(text); }

// In each main text, character 2 marks a note reference and 5 a comment reference; the ODT and RTF
// samples add a second paragraph with an endnote.
const std::u16string kDocxMain = u"Main\x02\x05\r";
const std::u16string kOdtMain = u"Main\x02\x05\rTwo\x02\r";
const std::u16string kRtfMain = u"Main\x02\x05\rTwo\x02\r";
const std::u16string kDocMain = u"Main\x02\x05\r";

std::vector<PartCase> partCases() {
    // The RTF samples are constants, so a lambda turns them into file makers.
    const auto rtf = [] { return bytesOf(kRtfWithEveryPart); };
    return {
        {"DocxNotes", docxWithEveryPart, kNotes, kDocxMain, u"\x02 Note\r\x02 End\r", ""},
        {"DocxHeaders", docxWithEveryPart, kHeaders, kDocxMain, u"Head\rPage 7\r", ""},
        {"DocxComments", docxWithEveryPart, kComments, kDocxMain, u"\x05Remark\r", ""},
        {"DocxTextBoxes", docxWithEveryPart, kTextBoxes, kDocxMain, u"Box\r", ""},
        {"DocxAll", docxWithEveryPart, kAll, kDocxMain,
         u"\x02 Note\r\x02 End\rHead\rPage 7\r\x05Remark\rBox\r", ""},
        {"DocxNestedTextBoxes", docxWithNestedTextBoxes, kTextBoxes, u"Main\r",
         u"Out1\rOut2\rIn\r\a\r\aNext\r", "0 0 0 1 1 0"},
        {"DocxTableInNote", docxWithTableInNote, kNotes, u"Main\r", u"Note\rCell\r\a\r\a\r",
         "0 0 1 1 0"},
        {"DocxDeletedTextBoxIsNotRead",
         [] {
             // A text box inside w:del is deleted content and adds nothing.
             return makeDocx(wPara(wRun("Main") + "<w:del>" + docxTextBox("Gone") + "</w:del>"));
         },
         kTextBoxes, u"Main\r", u"", ""},
        {"DocxWithoutParts", [] { return makeDocx(wPara(wRun("Main"))); }, kAll, u"Main\r", u"",
         ""},

        {"OdtNotes", odtWithEveryPart, kNotes, kOdtMain, u"Note\rEnd\r", ""},
        {"OdtHeaders", odtWithEveryPart, kHeaders, kOdtMain, u"Head\rFoot\r", ""},
        {"OdtComments", odtWithEveryPart, kComments, kOdtMain, u"Remark\r", ""},
        {"OdtTextBoxes", odtWithEveryPart, kTextBoxes, kOdtMain, u"Box\r", ""},
        {"OdtAll", odtWithEveryPart, kAll, kOdtMain, u"Note\rEnd\rHead\rFoot\rRemark\rBox\r", ""},
        {"OdtDeletedNoteIsNotRead",
         [] {
             // A note inside a tracked deletion is not read, and Old, the deleted paragraph, is
             // not part of the main text either.
             return makeOdt(
                 R"(<text:tracked-changes><text:changed-region><text:deletion><text:p>Old)"
                 R"(<text:note><text:note-body><text:p>Gone</text:p></text:note-body></text:note>)"
                 R"(</text:p></text:deletion></text:changed-region></text:tracked-changes>)"
                 R"(<text:p>Main</text:p>)");
         },
         kNotes, u"Main\r", u"", ""},
        {"OdtTableInHeader", odtWithTableInHeader, kHeaders, u"Main\r", u"Cell\r\a\r\aHead\r",
         "0 1 1 0"},

        {"RtfNotes", rtf, kNotes, kRtfMain, u"\x02 Note\r\x02 End\r", ""},
        {"RtfHeaders", rtf, kHeaders, kRtfMain, u"Head\rPage 7\r", ""},
        {"RtfComments", rtf, kComments, kRtfMain, u"\x05Remark\r", ""},
        {"RtfTextBoxes", rtf, kTextBoxes, kRtfMain, u"Box\r", ""},
        {"RtfAll", rtf, kAll, kRtfMain, u"\x02 Note\r\x02 End\rHead\rPage 7\r\x05Remark\rBox\r",
         ""},
        {"RtfTableInHeader", [] { return bytesOf(kRtfWithTableInHeader); }, kHeaders, u"Main\r",
         u"Cell\r\a\r\aHead\r", "0 1 1 0"},

        {"DocNotes", docWithEveryPart, kNotes, kDocMain, u"\x02 Note\r\x02 End\r", ""},
        // The note separators (characters 3 and 4) leave empty paragraphs.
        {"DocHeaders", docWithEveryPart, kHeaders, kDocMain, u"\r\rHead\rPage 7\r", ""},
        {"DocComments", docWithEveryPart, kComments, kDocMain, u"\x05Remark\r", ""},
        {"DocHeadersWithoutSeparators", docWithHeaderStoryTable, kHeaders, u"Main\r",
         u"Head\rPage 7\r", ""},
        {"DocTextBoxes", docWithEveryPart, kTextBoxes, kDocMain, u"Box\rHBox\r", ""},
        {"DocAll", docWithEveryPart, kAll, kDocMain,
         u"\x02 Note\r\x02 End\r\r\rHead\rPage 7\r\x05Remark\rBox\rHBox\r", ""},
        {"DocTableInNote", docWithTableInNote, kNotes, u"Main\r", u"\x02 N\rC\r\a\r\a\r",
         "0 0 1 1 0"},
        {"Word6DocNotes", word6DocWithNote, kNotes, u"Main\r", u"Note\r", ""},
    };
}

class DocumentPartsRead : public ::testing::TestWithParam<PartCase> {};

TEST_P(DocumentPartsRead, AddsThePartsAfterTheUnchangedMainText) {
    const PartCase& c = GetParam();
    const std::string bytes = c.file();
    // Reading once without parts and once with them lets the main text be compared between the
    // two.
    const ReadResult plain = readDocumentBytes(bytes);
    const ReadResult withParts = readDocumentBytes(bytes, c.parts);
    ASSERT_TRUE(plain.story) << plain.detail;
    ASSERT_TRUE(withParts.story) << withParts.detail;
    const Story& main = *plain.story;
    const Story& all = *withParts.story;

    EXPECT_EQ(visible(main.text), visible(c.mainText));
    EXPECT_EQ(visible(all.text), visible(c.mainText + c.added));
    EXPECT_TRUE(wellFormed(all));
    ASSERT_GE(all.paragraphs.size(), main.paragraphs.size());
    // Each paragraph of the plain read must keep its end and depth, so the parts can only append.
    for (size_t i = 0; i < main.paragraphs.size(); ++i) {
        EXPECT_EQ(all.paragraphs[i].end, main.paragraphs[i].end) << "paragraph " << i;
        EXPECT_EQ(all.paragraphs[i].tableDepth, main.paragraphs[i].tableDepth) << "paragraph " << i;
    }
    // With no depths given, the parts must add no table at all: no cell marks and depth 0
    // everywhere.
    if (c.depths.empty()) {
        EXPECT_TRUE(all.cellMarkOffsets.empty());
        for (const StoryParagraph& p : all.paragraphs) EXPECT_EQ(p.tableDepth, 0);
    } else {
        EXPECT_EQ(depths(all), c.depths);
    }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, DocumentPartsRead, ::testing::ValuesIn(partCases()),
                         [](const auto& info) { return info.param.name; });

TEST(DocumentParts, PlainTextHasNoneAndReadsAsBefore) {
    const std::string text = "Main\nline\n";
    const ReadResult plain = readDocumentBytes(text);
    // Plain text has no parts to add, so both reads must give identical text.
    const ReadResult withParts = readDocumentBytes(text, kAll);
    ASSERT_TRUE(plain.story && withParts.story);
    EXPECT_EQ(withParts.story->text, plain.story->text);
}

// Real documents: whatever reads without parts reads with every part, its main text the same.
TEST(DocumentParts, CorpusReadsWithEveryPart) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus";
    size_t withMore = 0;
    // Every corpus file in these four formats that reads at all is read again with every part.
    for (const auto& path : corpusFiles({".doc", ".docx", ".odt", ".rtf"})) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = readBytes(path);
        const ReadResult plain = readDocumentBytes(bytes);
        if (!plain.story) continue;
        const ReadResult withParts = readDocumentBytes(bytes, kAll);
        ASSERT_TRUE(withParts.story) << withParts.detail;
        const Story& all = *withParts.story;
        EXPECT_TRUE(wellFormed(all));
        ASSERT_GE(all.text.size(), plain.story->text.size());
        // The plain read's text must be a prefix of the read with parts.
        EXPECT_EQ(all.text.substr(0, plain.story->text.size()), plain.story->text);
        ASSERT_GE(all.paragraphs.size(), plain.story->paragraphs.size());
        if (all.text.size() > plain.story->text.size()) ++withMore;
    }
    // This count is only reported, not checked: how many documents gained text from their parts.
    std::printf("corpus documents with text in other parts: %zu\n", withMore);
}

// A document opened through the engine's contract: its options name the parts, and the items of
// a table inside a note count as in a table, so a run that leaves out tables leaves them out.
class OpenWithParts : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps concurrent test processes from sharing one file.
        m_path = std::filesystem::temp_directory_path() /
                 ("wordsieve-parts-" + std::to_string(getpid()) + ".docx");
        std::ofstream(m_path, std::ios::binary) << docxWithTableInNote();
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    // Each paragraph item's text without its mark, with the number of tables holding it.
    std::vector<std::pair<std::string, int>> paragraphs(const word::OpenOptions& options) {
        std::vector<std::pair<std::string, int>> items;
        auto application = word::startApplication();
        // A failed start or open gives an empty list, which the expectations then reject.
        auto document = application ? application->open(m_path.string(), options) : nullptr;
        if (!document) return items;
        auto cursor = document->items(word::Unit::Paragraphs);
        while (cursor && cursor->next()) {
            std::u16string text(cursor->text().value_or(u""));
            while (!text.empty() && (text.back() == u'\r' || text.back() == u'\a')) text.pop_back();
            // -1 marks an item whose table count is missing.
            items.emplace_back(utf8(text), cursor->tableCount().value_or(-1));
        }
        return items;
    }

    std::filesystem::path m_path;
};

TEST_F(OpenWithParts, TablesInsideANoteCountAsTables) {
    using Items = std::vector<std::pair<std::string, int>>;
    // Default options read the main text only.
    EXPECT_EQ(paragraphs({}), (Items{{"Main", 0}}));
    // With notes included, the note's cell and the row's end count as one table deep, and the
    // note's closing item as none.
    EXPECT_EQ(paragraphs({.extraParts = kNotes}),
              (Items{{"Main", 0}, {"Note", 0}, {"Cell", 1}, {"", 1}, {"", 0}}));
    // The file has no headers, so asking for them adds nothing.
    EXPECT_EQ(paragraphs({.extraParts = kHeaders}), (Items{{"Main", 0}}));
}

}  // namespace
