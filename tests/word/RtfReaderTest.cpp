/*
 * Tests of readRtf, which turns RTF bytes into a Story, or into a failure reason with detail text.
 * Three parameterized tables hold named RTF snippets. The first compares the Story's text,
 * converted to UTF-8, the second adds the table depth of each paragraph, and the third expects no
 * Story and a given ReadFailure, optionally under lowered TextCaps. Whole-document tests follow.
 * They check nesting right at kMaxNesting, every prefix of one rich document, and random mixtures
 * of syntax: each must give a Story that passes wellFormed, or a failure reason other than None.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ReaderTestSupport.h"
#include "word/formats/Readers.h"

namespace word {
namespace {

using testing_support::depths;
using testing_support::failureName;
using testing_support::utf8;
using testing_support::wellFormed;

// One named RTF input and the Story text it must give; the name becomes the test's name.
struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;  // the Story's text, UTF-8
};

// Prints only the name, so a failure message is not buried under the RTF source.
void PrintTo(const RtfCase& c, std::ostream* os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<RtfCase> {};

// The Story is asserted first, because the text checks need it; a missing Story prints the
// failure's name and the reader's detail.
TEST_P(RtfText, GivesTheMainText) {
    const ReadResult result = readRtf(GetParam().rtf);
    ASSERT_TRUE(result.story) << failureName(result.failure) << ": " << result.detail;
    EXPECT_EQ(utf8(result.story->text), GetParam().text);
    EXPECT_TRUE(wellFormed(*result.story));
}

const RtfCase kTextCases[] = {
    {"Paragraphs", R"({\rtf1\ansi Hello\par World})", "Hello\rWorld\r"},
    {"FinalParDoesNotAddAParagraph", R"({\rtf1 a\par})", "a\r"},
    {"EmptyParagraphsKept", R"({\rtf1 a\par\par b\par})", "a\r\rb\r"},
    {"DelimitingSpaceBelongsToTheWord", R"({\rtf1 a\par  b})", "a\r b\r"},
    {"SourceLineEndsIgnored", "{\\rtf1 a\r\nb\nc\\par\r\nd}", "abc\rd\r"},
    {"BackslashNewlineIsAParagraph", "{\\rtf1 a\\\nb}", "a\rb\r"},
    {"EmptyDocument", R"({\rtf1})", "\r"},
    {"CyrillicHexInAnsiCodePage", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2, \'a8\'b8})",
     "Привет, Ёё\r"},
    {"CyrillicRawBytesInAnsiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}", "При\r"},
    {"DefaultCodePageIs1252", R"({\rtf1 caf\'e9 \'93q\'94})", "café “q”\r"},
    {"FontCharsetChoosesTheCodePage",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Times;}{\f1\fcharset204 Arial;}})"
     R"(\f1 \'e4\'e0 {\f0 \'e9}\plain \'e9})",
     "да éé\r"},
    {"DefaultFontCharset", R"({\rtf1\ansi\deff1{\fonttbl{\f1\fnil\fcharset204 X;}}\'e4\'e0})",
     "да\r"},
    {"FontCodePageWord", R"({\rtf1{\fonttbl{\f3\cpg1251 X;}}\f3\'fd})", "э\r"},
    {"SymbolFontShowsItsSigns",
     R"({\rtf1{\fonttbl{\f2\fcharset2 Symbol;}}15 {\f2 m}g {\f2\'b7 \u-3999?})", "15 μg • α\r"},
    {"SymbolFieldsShowTheirCharacter",
     R"({\rtf1{\fonttbl{\f2\fcharset2 Symbol;}}15 {\field{\*\fldinst SYMBOL 109 \\f "Symbol" \\s 12})"
     R"({\fldrslt\f2\fs24}}g, {\field{\*\fldinst SYMBOL 183 \\f "Symbol"}{\fldrslt{\f2\'b7}}}.})",
     "15 μg, •.\r"},
    {"PictureFontShowsNothing",
     R"({\rtf1{\fonttbl{\f0 Times;}{\f1\fnil\fcharset2 Wingdings;}}a{\f1 J\'e0}b})", "ab\r"},
    {"DoubleByteCodePage", R"({\rtf1\ansi\ansicpg932 \'82\'a0\'83A})", "あア\r"},
    {"UnicodeWithOneFallbackByte", R"({\rtf1\uc1\u1087?\u1088\'3f!})", "пр!\r"},
    {"UnicodeWithoutFallback", R"({\rtf1\uc0\u1087\u1088 x})", "прx\r"},
    {"UnicodeFallbackOfTwoBytes", R"({\rtf1\uc2\u1103\'3f\'3fa})", "яa\r"},
    {"UnicodeDefaultSkipIsOne", R"({\rtf1\u1105?})", "ё\r"},
    {"UnicodeSkipCountIsPerGroup", R"({\rtf1\uc2{\uc1\u1087?}\u1088??x})", "прx\r"},
    {"UnicodeSkipStopsAtAGroup", R"({\rtf1\uc3\u1087{x}})", "пx\r"},
    {"UnicodeSkipCountsAControlWordAsOne", R"({\rtf1\uc1\u1087\'e0b})", "пb\r"},
    {"UnicodeNegativeAndSurrogates", R"({\rtf1\u-10179?\u-8694?\u-3913?})", "😊\uF0B7\r"},
    {"ControlSymbols", R"({\rtf1 a\~b\-c\_d\{\}\\})",
     "a\u00A0b\x1F"
     "c\x1E"
     "d{}\\\r"},
    {"NamedCharacters", R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
     "—–•‘’“”\r"},
    {"Breaks", R"({\rtf1 a\line b\tab c\page d\column e})",
     "a\vb\tc\fd\x0E"
     "e\r"},
    {"LiteralTabIsATab", "{\\rtf1 a\tb}", "a\tb\r"},
    {"SectionBreakEndsTheParagraph", R"({\rtf1 a\sect b})", "a\f\rb\r"},
    {"TablesAndInfoSkipped",
     R"({\rtf1{\fonttbl{\f0 Times;}}{\colortbl;\red0\green0\blue0;}{\stylesheet{\s0 Normal;}})"
     R"({\info{\title T}{\author A}}{\*\generator G;}{\*\rsidtbl \rsid1}{\*\themedata 0102}Body})",
     "Body\r"},
    {"HeadersAndFootersSkipped",
     R"({\rtf1{\header \pard H\par}{\headerf F1}{\footerl F2}{\footer \pard F\par}Body})",
     "Body\r"},
    {"FootnoteIsItsReference",
     R"({\rtf1 Text{\super\chftn}{\footnote\pard{\super\chftn} note\par}.})", "Text\x02.\r"},
    {"CommentIsItsReference",
     R"({\rtf1 A{\*\atnid me}{\*\atnauthor Me}\chatn{\*\annotation\pard comment\par}B})",
     "A\x05"
     "B\r"},
    {"FieldGivesItsResult", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} end})",
     "link end\r"},
    {"FieldInstructionWithoutStar", R"({\rtf1{\field{\fldinst PAGE}{\fldrslt 3}}})", "3\r"},
    {"NestedFields",
     R"({\rtf1{\field{\*\fldinst IF}{\fldrslt a{\field{\*\fldinst X}{\fldrslt b}}c}}})", "abc\r"},
    {"InlinePictureIsOneMark",
     R"({\rtf1 a{\*\shppict{\pict\pngblip 89504e47}}{\nonshppict{\pict\wmetafile8 0100}}b})",
     "a\x01"
     "b\r"},
    {"PictureWithBinaryData", "{\\rtf1 a{\\pict\\bin3 {}\\}b}",
     "a\x01"
     "b\r"},
    {"BinaryDataInTextSkipped", R"({\rtf1 a\bin2 xyb})", "ab\r"},
    {"ObjectGivesItsResult",
     R"({\rtf1{\object\objemb{\*\objclass Word}{\*\objdata 0102}{\result shown}}})", "shown\r"},
    {"ShapesSkipped",
     R"({\rtf1 a{\shp{\*\shpinst{\sp{\sn x}{\sv 1}}{\shptxt box}}}{\shprslt rslt}b})", "ab\r"},
    {"ListLabelsSkipped", R"({\rtf1{\listtext\'b7\tab}Item\par{\pntext 1.\tab}Two\par})",
     "Item\rTwo\r"},
    {"UnknownStarredDestinationSkipped", R"({\rtf1 a{\*\foo bar}b})", "ab\r"},
    {"StarOutsideAGroupStartIgnored", R"({\rtf1 a\*\foo b})", "ab\r"},
    {"UnknownControlWordIgnored", R"({\rtf1\foo12 a\bar-3 b})", "ab\r"},
    {"UnicodeAlternativeOfUpr", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", "uni\r"},
    {"BookmarksAndIndexEntriesSkipped",
     R"({\rtf1 a{\*\bkmkstart m}b{\*\bkmkend m}{\xe {\v entry}}c})", "abc\r"},
    {"MarksInUnicodeEscapesDropped", R"({\rtf1\uc0 a\u13 b\u7 c\u0 d})", "abcd\r"},
    {"MissingClosingBracesAreLenient", R"({\rtf1 a{\b b)", "ab\r"},
    {"SurplusBraceEndsTheDocument", R"({\rtf1 a}b}c)", "a\r"},
    {"LeadingBomAndWhiteSpace", "\xEF\xBB\xBF \r\n{\\rtf1 a}", "a\r"},
    {"BrokenHexEscapeIgnored", R"({\rtf1 a\'zzb\'4)", "azzb\r"},
};

// The name lambda turns each case's name into a gtest name, so the names must be unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Like RtfCase, plus depths: the depth of each paragraph, space-separated, in the form depths()
// gives.
struct RtfTableCase {
    const char* name;
    std::string rtf;
    std::string text;
    std::string depths;
};

void PrintTo(const RtfTableCase& c, std::ostream* os) { *os << c.name; }

class RtfTables : public ::testing::TestWithParam<RtfTableCase> {};

// Text and depths are checked together, because a cell mark in the text must line up with a
// paragraph of depth 1 or more.
TEST_P(RtfTables, MarkCellsRowsAndDepth) {
    const ReadResult result = readRtf(GetParam().rtf);
    ASSERT_TRUE(result.story) << failureName(result.failure) << ": " << result.detail;
    EXPECT_EQ(utf8(result.story->text), GetParam().text);
    EXPECT_EQ(depths(*result.story), GetParam().depths);
    EXPECT_TRUE(wellFormed(*result.story));
}

// Each \cell ends a paragraph with "\r\a", and \row adds one more "\r\a" paragraph. OneRow has the
// paragraphs A, B, the row mark and After, so its depths read "1 1 1 0". In NestedTable, \itap2
// puts in1, in2 and the nested row mark at depth 2, the outer cell and its row mark at 1, and x at
// 0.
const RtfTableCase kTableCases[] = {
    {"OneRow", R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard After\par})",
     "A\r\aB\r\a\r\aAfter\r", "1 1 1 0"},
    {"RowPropertiesInAGroup", R"({\rtf1\pard\intbl A\cell{\trowd\cellx100\row}\pard B\par})",
     "A\r\a\r\aB\r", "1 1 0"},
    {"TwoParagraphsInACell", R"({\rtf1\pard\intbl a\par b\cell\row})", "a\rb\r\a\r\a\r", "1 1 1 0"},
    {"EmptyCells", R"({\rtf1\pard\intbl\cell\cell\row\pard x})", "\r\a\r\a\r\ax\r", "1 1 1 0"},
    {"ParagraphPropertiesRestoredAfterAGroup", R"({\rtf1\pard x\par{\pard\intbl a\cell\row}y})",
     "x\ra\r\a\r\ay\r", "0 1 1 0"},
    {"NestedTable",
     R"({\rtf1\pard\intbl\itap2 in1\nestcell in2\nestcell)"
     R"({\*\nesttableprops\trowd\cellx1\cellx2\nestrow}{\nonesttables\par})"
     R"(\pard\intbl\itap1 outer\cell\row\pard x})",
     "in1\r\ain2\r\a\r\aouter\r\a\r\ax\r", "2 2 2 1 1 0"},
    {"ItapWithoutIntbl", R"({\rtf1\pard\itap1 a\cell\row\pard b})", "a\r\a\r\ab\r", "1 1 0"},
    {"CellWithoutIntblStillACell", R"({\rtf1 a\cell\row b})", "a\r\a\r\ab\r", "1 1 0"},
    {"DepthCountsAtTheParagraphMark", R"({\rtf1\pard x\intbl a\cell\row\pard b\par})",
     "xa\r\a\r\ab\r", "1 1 0"},
    {"TableAtTheEnd", R"({\rtf1\pard\intbl a\cell\row})", "a\r\a\r\a\r", "1 1 0"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RtfTables, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One input the reader must refuse, with the reason it must give.
struct RtfFailureCase {
    const char* name;
    std::string rtf;
    ReadFailure failure;
    TextCaps caps = {};  // lowered to show a cap with a small document
};

void PrintTo(const RtfFailureCase& c, std::ostream* os) { *os << c.name; }

class RtfFailures : public ::testing::TestWithParam<RtfFailureCase> {};

// The reasons are compared by failureName with EXPECT_STREQ, so a mismatch prints readable names.
TEST_P(RtfFailures, GiveTheReason) {
    const ReadResult result = readRtf(GetParam().rtf, GetParam().caps);
    EXPECT_FALSE(result.story);
    EXPECT_STREQ(failureName(result.failure), failureName(GetParam().failure)) << result.detail;
}

// Inputs that do not start with the signature fail as NotThisFormat. Nesting or \itap far too deep
// fails as Malformed, and a \bin count beyond the input fails as Truncated. In
// TableMarksCountAsParagraphs the input gives a, b, the row mark and a closing paragraph; those
// four paragraphs are over the cap of 3.
const RtfFailureCase kFailureCases[] = {
    {"Empty", "", ReadFailure::NotThisFormat},
    {"PlainText", "hello {\\rtf1}", ReadFailure::NotThisFormat},
    {"CutSignature", "{\\rt", ReadFailure::NotThisFormat},
    {"GroupsTooDeep", "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}",
     ReadFailure::Malformed},
    {"TablesTooDeep", R"({\rtf1\pard\intbl\itap100000 a\nestcell})", ReadFailure::Malformed},
    {"BinaryPastTheEnd", R"({\rtf1 a{\pict\bin2000000000 xx}})", ReadFailure::Truncated},
    {"TextPastItsCap", R"({\rtf1 abcdefgh})", ReadFailure::TooLarge, {.maxUnits = 4}},
    {"ParagraphsPastTheirCap",
     R"({\rtf1 a\par b\par c\par d})",
     ReadFailure::TooLarge,
     {.maxParagraphs = 2}},
    {"TableMarksCountAsParagraphs",
     R"({\rtf1\pard\intbl a\cell b\cell\row})",
     ReadFailure::TooLarge,
     {.maxParagraphs = 3}},
};

// "ab\rcd\r" is exactly 6 units and 2 paragraphs, so a document right at its caps is still read.
TEST(RtfReader, DocumentWithinItsCapsIsRead) {
    const ReadResult result =
        readRtf(R"({\rtf1 ab\par cd})", TextCaps{.maxUnits = 6, .maxParagraphs = 2});
    ASSERT_TRUE(result.story) << result.detail;
    EXPECT_EQ(utf8(result.story->text), "ab\rcd\r");
}

// Instantiation may come after a TEST, since gtest registers all suites before any test runs.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kMaxNesting - 1 inner groups inside the outer group make kMaxNesting levels in all, the
// deepest allowed; GroupsTooDeep shows the other side of the limit.
TEST(RtfReader, NestingUpToTheLimitIsRead) {
    const std::string rtf = "{\\rtf1 " + std::string(kMaxNesting - 1, '{') + "deep" +
                            std::string(kMaxNesting - 1, '}') + "}";
    const ReadResult result = readRtf(rtf);
    ASSERT_TRUE(result.story) << result.detail;
    EXPECT_EQ(utf8(result.story->text), "deep\r");
}

// A document with a little of everything; each of its prefixes must give a Story or a reason.
const std::string kRichDocument =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Times;}{\\f1\\fcharset0 Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator W;}"
    "{\\header \\pard Header\\par}"
    "\\pard \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 {\\f1 caf\\'e9} \\uc1\\u1105? "
    "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par"
    "\\trowd\\cellx100\\cellx200\\pard\\intbl A\\cell B\\cell\\row"
    "\\pard\\intbl\\itap2 n\\nestcell{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}"
    "\\pard\\intbl\\itap1 o\\cell\\row"
    "\\pard note{\\super\\chftn}{\\footnote\\pard text}{\\pict\\bin4 \x01\x02\x03\x04}"
    "\\line\\tab\\~\\-\\_\\emdash\\par}";

// The whole document must read fully first; then each prefix, from empty to complete, is read. A
// prefix may still give a Story, since missing closing braces are accepted.
TEST(RtfReader, EveryPrefixGivesAStoryOrAReason) {
    const ReadResult whole = readRtf(kRichDocument);
    ASSERT_TRUE(whole.story) << whole.detail;
    EXPECT_EQ(
        utf8(whole.story->text),
        "Привет café ё link\rA\r\aB\r\a\r\an\r\a\r\ao\r\a\r\anote\x02\x01\v\t\u00A0\x1F\x1E—\r");
    for (size_t length = 0; length <= kRichDocument.size(); ++length) {
        const ReadResult part = readRtf(std::string_view(kRichDocument).substr(0, length));
        if (part.story) {
            EXPECT_TRUE(wellFormed(*part.story)) << "prefix " << length;
        } else {
            EXPECT_NE(part.failure, ReadFailure::None) << "prefix " << length;
            // Prefixes shorter than the 5 bytes of "{\rtf" can fail as NotThisFormat; any longer
            // prefix that fails must fail as Truncated.
            if (length >= 5) {
                EXPECT_EQ(part.failure, ReadFailure::Truncated) << "prefix " << length;
            }
        }
    }
}

// The pieces include lone backslashes, negative and huge numeric parameters, raw high bytes and
// destination words, joined in any order.
TEST(RtfReader, GarbageNeverBreaksTheStory) {
    // Random mixtures of the syntax that matters; the reader must stay within its rules.
    static const char* const kPieces[] = {"{",
                                          "}",
                                          "\\",
                                          "\\par ",
                                          "\\cell ",
                                          "\\row ",
                                          "\\nestcell ",
                                          "\\nestrow ",
                                          "\\intbl ",
                                          "\\itap2 ",
                                          "\\itap0 ",
                                          "\\pard ",
                                          "\\u1087?",
                                          "\\uc3 ",
                                          "\\'e0",
                                          "\\'",
                                          "\\*\\x ",
                                          "\\fonttbl ",
                                          "\\f1 ",
                                          "\\fcharset204 ",
                                          "\\bin1 ",
                                          "\\sect ",
                                          "\\pict ",
                                          "\\upr ",
                                          "\\*\\ud ",
                                          "\\fldrslt ",
                                          "\\ansicpg932 ",
                                          "\\ansicpg1251 ",
                                          "a",
                                          " ",
                                          "\xe0",
                                          "\r\n",
                                          "\\u-1 ",
                                          "\\uc-5 ",
                                          "\\",
                                          "\\bin-7 ",
                                          "\\f-1 ",
                                          "\\itap99999999999 "};
    // A fixed seed gives the same 300 documents on every run, so a failure can be repeated; the
    // failing RTF is printed with the check.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    // 300 rounds of 200 pieces each, all after an opening "{\rtf1 ", so the input is always taken
    // as RTF and the outcome depends on the body alone.
    for (int round = 0; round < 300; ++round) {
        std::string rtf = "{\\rtf1 ";
        for (int i = 0; i < 200; ++i) rtf += kPieces[pick(random)];
        const ReadResult result = readRtf(rtf);
        if (result.story) {
            EXPECT_TRUE(wellFormed(*result.story)) << rtf;
        } else {
            EXPECT_NE(result.failure, ReadFailure::None) << rtf;
        }
    }
}

}  // namespace
}  // namespace word
