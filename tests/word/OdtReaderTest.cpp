// The OpenDocument text reader: what each piece of office:text becomes in the Story, white
// space as ODF defines it, and the answers to damaged or hostile input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StoryPrinting.h"
#include "ZipFixture.h"
#include "word/formats/Readers.h"

namespace {

using word::ReadFailure;
using testing_support::makeOdt;
using testing_support::makeZip;
using testing_support::visible;

// Checks readOdt, which turns the bytes of an OpenDocument text package into a Story, or into a
// ReadResult carrying a ReadFailure and a detail message. Parameterised tables map pieces of
// office:text, wrapped into a package by makeOdt, onto the expected Story text, with visible
// making control characters readable. Separate tests cover space-run caps, table marks and depths,
// and the failure kinds for foreign, damaged, encrypted, oversized or deeply nested input.
// storyText folds a failure into a string, so one EXPECT_EQ shows either outcome.
std::string storyText(std::string_view odt) {
    word::ReadResult result = word::readOdt(odt);
    if (!result.story) return "<failed: " + result.detail + ">";
    return visible(result.story->text);
}

struct TextCase {
    const char* name;
    std::string text;      // content of office:text
    std::u16string story;  // the whole Story text
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class OdtText : public testing::TestWithParam<TextCase> {};

TEST_P(OdtText, MapsMarkupOntoStoryText) {
    EXPECT_EQ(storyText(makeOdt(GetParam().text)), visible(GetParam().story));
}

// Every paragraph, heading and list item ends in \r, and an empty body still gives one. Labels
// from text:number, page-break hints, note and comment bodies, drawing text, deleted changes and
// ruby annotations are dropped. Notes leave \x02, comments \x05, and only as-char images \x01,
// also inside draw:a. text:tab gives \t and text:line-break \v. Whitespace collapses to one space
// and leading whitespace goes, so a blank paragraph is empty. text:s counts of 0 or a non-number
// still give one space.
const TextCase kTextCases[] = {
    {"ParagraphsAndHeadingsWithoutNumbers",
     "<text:sequence-decls><text:sequence-decl text:name=\"Table\"/></text:sequence-decls>"
     "<text:h text:outline-level=\"1\"><text:number>1.</text:number>Глава</text:h>"
     "<text:p text:style-name=\"P1\">Текст</text:p><text:p/>",
     u"Глава\rТекст\r\r"},
    {"WhiteSpaceCollapses",
     "<text:p>\n   one  \n\t two<text:span> three</text:span> <text:span> four</text:span> "
     "</text:p>"
     "<text:p>   </text:p>",
     u"one two three four \r\r"},
    {"ExplicitSpacesStay",
     "<text:p><text:s/>a<text:s text:c=\"3\"/>b <text:s/>c<text:s text:c=\"0\"/>d<text:s "
     "text:c=\"x\"/></text:p>",
     u" a   b  c d \r"},
    {"TabsAndBreaks",
     "<text:p>a<text:tab/>b<text:line-break/>c<text:soft-page-break/>d</text:p>"
     "<text:soft-page-break/><text:p>e</text:p>",
     u"a\tb\vcd\re\r"},
    {"SpansLinksAndFieldsKeepTheirText",
     "<text:p><text:span text:style-name=\"T1\">Page </text:span><text:page-number "
     "text:select-page=\"current\">3</text:page-number> of <text:page-count>9</text:page-count>, "
     "<text:a xlink:href=\"http://x\">link</text:a>, <text:date text:date-value=\"2026-12-13\">"
     "13.12.2026</text:date>, <text:user-field-get text:name=\"u\">value</text:user-field-get>"
     "<field:fieldmark-start field:type=\"vnd.oasis.opendocument.field.FORMTEXT\"/> form"
     "<field:fieldmark-end/></text:p>",
     u"Page 3 of 9, link, 13.12.2026, value form\r"},
    {"ListsGiveTheirParagraphsWithoutLabels",
     "<text:list text:style-name=\"L1\"><text:list-header><text:p>head</text:p></text:list-header>"
     "<text:list-item><text:number>1.</text:number><text:p>first</text:p>"
     "<text:list><text:list-item><text:p>inner</text:p></text:list-item></text:list></"
     "text:list-item>"
     "<text:list-item><text:h>second</text:h></text:list-item></text:list>"
     "<text:numbered-paragraph><text:number>7</text:number><text:p>numbered</text:p></"
     "text:numbered-paragraph>",
     u"head\rfirst\rinner\rsecond\rnumbered\r"},
    {"NotesAndCommentsLeaveOnlyTheirMark",
     "<text:p>a<text:note text:id=\"n1\" "
     "text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
     "<text:note-body><text:p>note text</text:p></text:note-body></text:note>"
     " b<office:annotation office:name=\"c1\"><dc:creator>me</dc:creator><text:p>comment</text:p>"
     "</office:annotation>c<office:annotation-end office:name=\"c1\"/></text:p>",
     u"a\x02 b\x05"
     u"c\r"},
    {"OnlyPicturesInTheLineTakeACharacter",
     "<draw:frame text:anchor-type=\"paragraph\"><draw:image "
     "xlink:href=\"Pictures/a.png\"/></draw:frame>"
     "<text:p>a<draw:frame text:anchor-type=\"as-char\"><draw:image "
     "xlink:href=\"Pictures/b.png\"/></draw:frame>"
     "b<draw:a xlink:href=\"http://x\"><draw:frame "
     "text:anchor-type=\"as-char\"><draw:image/></draw:frame></draw:a>"
     "c<draw:frame text:anchor-type=\"char\"><draw:image/></draw:frame>"
     "d<draw:frame "
     "text:anchor-type=\"as-char\"><draw:text-box><text:p>boxed</text:p></draw:text-box></"
     "draw:frame>"
     "e<draw:custom-shape "
     "text:anchor-type=\"paragraph\"><text:p>shape</text:p></draw:custom-shape></text:p>",
     u"a\x01"
     u"b\x01"
     u"cde\r"},
    {"TrackedChangesGiveOnlyTheCurrentText",
     "<text:tracked-changes><text:changed-region "
     "text:id=\"ct1\"><text:deletion><office:change-info>"
     "<dc:creator>me</dc:creator></office:change-info><text:p>deleted</text:p></text:deletion>"
     "</text:changed-region></text:tracked-changes>"
     "<text:p>kept <text:change text:change-id=\"ct1\"/><text:change-start "
     "text:change-id=\"ct2\"/>new"
     "<text:change-end text:change-id=\"ct2\"/></text:p>",
     u"kept new\r"},
    {"SectionsAndIndexBodies",
     "<text:section text:name=\"S1\"><text:p>in section</text:p></text:section>"
     "<text:table-of-content text:name=\"TOC\"><text:table-of-content-source "
     "text:outline-level=\"3\">"
     "<text:index-title-template>Contents</text:index-title-template></"
     "text:table-of-content-source>"
     "<text:index-body><text:index-title "
     "text:name=\"T\"><text:p>Contents</text:p></text:index-title>"
     "<text:p>Intro<text:tab/>1</text:p></text:index-body></text:table-of-content>",
     u"in section\rContents\rIntro\t1\r"},
    {"RubyKeepsItsBaseText",
     "<text:p><text:ruby><text:ruby-base>漢</text:ruby-base><text:ruby-text>かん</text:ruby-text></"
     "text:ruby></text:p>",
     u"漢\r"},
    {"EmptyText", "", u"\r"},
};

INSTANTIATE_TEST_SUITE_P(Markup, OdtText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OdtText, LongSpaceRunIsCapped) {
    word::ReadResult result =
        word::readOdt(makeOdt("<text:p>a<text:s text:c=\"4000000000\"/>b</text:p>"));
    ASSERT_TRUE(result.story) << result.detail;
    // The count 4000000000 does not fit a 32-bit signed int; the run is capped at 1000 spaces
    // rather than the read failing.
    EXPECT_EQ(result.story->text, u"a" + std::u16string(1000, u' ') + u"b\r");
}

TEST(OdtTables, CellAndRowMarksWithNestedAndMergedCells) {
    const std::string text =
        "<table:table "
        "table:name=\"T\"><table:table-columns><table:table-column/></table:table-columns>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell "
        "table:number-columns-spanned=\"2\"><text:p>head</text:p></table:table-cell>"
        "<table:covered-table-cell/></table:table-row></table:table-header-rows>"
        "<table:table-row><table:table-cell><text:p>A1</text:p><text:p>A2</text:p></"
        "table:table-cell>"
        "<table:table-cell><table:table><table:table-row><table:table-cell><text:p>N</text:p>"
        "</table:table-cell></table:table-row></table:table></table:table-cell></table:table-row>"
        "</table:table><text:p>after</text:p>";
    word::ReadResult result = word::readOdt(makeOdt(text));
    ASSERT_TRUE(result.story) << result.detail;
    const word::Story& story = *result.story;
    // A1 ends in a plain \r because a cell mark closes only a cell's last paragraph; the nested
    // cell and its row end give their own marks before the outer cell and row close.
    EXPECT_EQ(visible(story.text), visible(u"head\r\a\r\aA1\rA2\r\aN\r\a\r\a\r\a\r\aafter\r"));
    // Depth 2 belongs to the nested table's cell and its row end; after is outside every table.
    const uint16_t depths[] = {1, 1, 1, 1, 2, 2, 1, 1, 0};
    ASSERT_EQ(story.paragraphs.size(), std::size(depths));
    for (size_t i = 0; i < std::size(depths); ++i)
        EXPECT_EQ(story.paragraphs[i].tableDepth, depths[i]) << i;
    EXPECT_EQ(story.cellMarkOffsets.size(), 7u);
    // Each \r\a pair counts as one position, so end() is the text length less the seven cell
    // marks.
    EXPECT_EQ(story.end(), static_cast<int32_t>(story.text.size() - 7));
}

struct BadCase {
    const char* name;
    std::string bytes;
    ReadFailure failure;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class OdtBadInput : public testing::TestWithParam<BadCase> {};

// Every failure must carry a non-empty detail; a Story produced by mistake is printed to show what
// was read.
TEST_P(OdtBadInput, FailsWithAReason) {
    word::ReadResult result = word::readOdt(GetParam().bytes);
    EXPECT_FALSE(result.story) << visible(result.story ? result.story->text : u"");
    EXPECT_EQ(result.failure, GetParam().failure) << result.detail;
    EXPECT_FALSE(result.detail.empty());
}

std::string goodOdt() { return makeOdt("<text:p>Привет, мир</text:p><text:p>второй</text:p>"); }

// Wraps the word deep in depth nested text:span elements inside one paragraph.
std::string deepSpans(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<text:span>";
        close += "</text:span>";
    }
    return "<text:p>" + open + "deep" + close + "</text:p>";
}

const std::string kMime(testing_support::kOdtMimeType);

// NotThisFormat is expected whenever the bytes are not an OpenDocument text package, even a zip or
// an ODF spreadsheet with or without its media type. Truncated is expected for a package cut 40
// bytes short. Malformed is expected when content.xml is missing, badly nested or 100000 spans
// deep. Encrypted is expected when the manifest gives content.xml encryption data.
const BadCase kBadCases[] = {
    {"Empty", "", ReadFailure::NotThisFormat},
    {"PlainText", "<office:document-content/>", ReadFailure::NotThisFormat},
    {"TruncatedZip", goodOdt().substr(0, goodOdt().size() - 40), ReadFailure::Truncated},
    {"ZipOfSomethingElse", makeZip({{"notes.txt", "hello"}}), ReadFailure::NotThisFormat},
    {"Spreadsheet",
     makeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
              {"content.xml", testing_support::odtContentXml("")}}),
     ReadFailure::NotThisFormat},
    {"SpreadsheetBodyWithoutMediaType",
     makeZip({{"content.xml",
               "<office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
               "<office:body><office:spreadsheet/></office:body></office:document-content>"}}),
     ReadFailure::NotThisFormat},
    {"NoContentPart", makeZip({{"mimetype", kMime}, {"styles.xml", "<x/>"}}),
     ReadFailure::Malformed},
    {"MalformedXml",
     makeZip(
         {{"mimetype", kMime}, {"content.xml", testing_support::odtContentXml("<text:p>x</text:span>")}}),
     ReadFailure::Malformed},
    {"Encrypted",
     makeZip({{"mimetype", kMime},
              {"META-INF/manifest.xml",
               "<manifest:manifest "
               "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
               "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
               "</manifest:file-entry></manifest:manifest>"},
              {"content.xml", std::string("\x8F\x12\xC3\x00\x55", 5)}}),
     ReadFailure::Encrypted},
    {"AbsurdNesting", makeOdt(deepSpans(100000)), ReadFailure::Malformed},
};

INSTANTIATE_TEST_SUITE_P(Input, OdtBadInput, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OdtBadInput, EntitiesFromADoctypeStayUnexpanded) {
    // The DOCTYPE nests its entities ten-fold three deep, so expanding &c; would yield 10 × 10 ×
    // 10 = 1000 copies of A; the reference must instead stay as its literal text.
    const std::string content =
        R"(<?xml version="1.0"?><!DOCTYPE office:document-content [<!ENTITY a "AAAAAAAAAA">)"
        R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>)" +
        testing_support::odtContentXml("<text:p>&c;</text:p>").substr(38);
    // The paragraph's \r shows as \x0D in the visible form.
    EXPECT_EQ(storyText(makeZip({{"mimetype", kMime}, {"content.xml", content}})), "&c;\\x0D");
}

TEST(OdtBadInput, ZipBombIsTooLarge) {
    std::string text;
    while (text.size() < (8u << 20)) text += "<text:p>bomb</text:p>";
    const std::string odt = makeOdt(text);
    // The second argument sets a 1 MiB limit that this content passes, so the read must stop with
    // TooLarge.
    EXPECT_EQ(word::readOdt(odt, 1u << 20).failure, ReadFailure::TooLarge);
}

TEST(OdtBadInput, EveryPrefixGivesAReasonOrAStory) {
    const std::string odt = goodOdt();
    // A stride of a four-hundredth of the size keeps the loop near 400 reads, and the minimum of 1
    // stops a short input from looping forever.
    const size_t stride = std::max<size_t>(1, odt.size() / 400);
    for (size_t size = 0; size < odt.size(); size += stride) {
        word::ReadResult result = word::readOdt(std::string_view(odt).substr(0, size));
        if (!result.story) {
            // A prefix may still give a Story; when it does not, it must name a failure other than
            // ReadFailure::None.
            EXPECT_NE(result.failure, ReadFailure::None) << size;
        }
    }
}

}  // namespace
