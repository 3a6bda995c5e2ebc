/*
 * Checks that readTxt turns raw bytes into a Story with one paragraph per line, each ending in \r.
 * The cases cover UTF-8 with and without a byte-order mark, UTF-16 in either byte order built by
 * the utf16 helper, and a fallback to cp1251 when the bytes are not valid UTF-8. Lowered TextCaps
 * must give a TooLarge failure with a fixed detail in every decoding path. Binary input must be
 * refused as NotThisFormat. Each parameter struct has a PrintTo and a name generator so that gtest
 * output shows the case name.
 */
#include <gtest/gtest.h>

#include <string>

#include "ReaderTestSupport.h"
#include "word/formats/Readers.h"

namespace word {
namespace {

using testing_support::failureName;
using testing_support::utf8;
using testing_support::wellFormed;

// UTF-16 bytes of a UTF-8 text, with its byte-order mark.
std::string utf16(std::string_view text, bool bigEndian) {
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // FE FF marks big-endian and FF FE little-endian, following the Unicode byte-order mark
    // convention.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (int32_t i = 0; i < units.length(); ++i) {
        const char16_t u = units.charAt(i);
        // Each UTF-16 code unit is split into two bytes. For example, 'a' (0x0061) becomes 61 00
        // in little-endian order and 00 61 in big-endian order. Surrogate pairs come out as two
        // separate units.
        const char high = static_cast<char>(u >> 8);
        const char low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct TxtCase {
    const char* name;
    std::string bytes;
    // Paragraphs are ended by \r, so "a\rb\r" is two lines.
    std::string text;  // the Story's text, UTF-8
};

void PrintTo(const TxtCase& c, std::ostream* os) { *os << c.name; }

class TxtText : public ::testing::TestWithParam<TxtCase> {};

TEST_P(TxtText, GivesOneParagraphPerLine) {
    const ReadResult result = readTxt(GetParam().bytes);
    ASSERT_TRUE(result.story) << failureName(result.failure) << ": " << result.detail;
    EXPECT_EQ(utf8(result.story->text), GetParam().text);
    EXPECT_TRUE(wellFormed(*result.story));
    // Plain text has no tables, so every paragraph must be at depth 0.
    for (const StoryParagraph& p : result.story->paragraphs) EXPECT_EQ(p.tableDepth, 0);
}

// Every line break form (CRLF, CR, LF) ends a paragraph, and the last line always gets a closing
// \r, so even empty input gives a single "\r". Undecodable bytes become U+FFFD. A lone trailing
// byte after UTF-16 text is dropped. BEL is removed, while a single 0x01 after 100 ordinary
// characters is kept.
const TxtCase kCases[] = {
    {"Utf8WithoutBom", "Привет\nмир", "Привет\rмир\r"},
    {"Utf8WithBom", "\xEF\xBB\xBFЁжик", "Ёжик\r"},
    {"Utf8BomWithBrokenBytesStaysUtf8", "\xEF\xBB\xBF\xD0\x9F\xFF", "П\uFFFD\r"},
    {"Cp1251", "\xcf\xf0\xe8\xe2\xe5\xf2, \xa8\xb8", "Привет, Ёё\r"},
    {"Utf8CutInsideACharacter", "Привет\xd0", "Привет\uFFFD\r"},
    {"Cp1251WithAnAccidentalUtf8Pair", "\xc2\xb8\xe0\xe1\xe2", "Вёабв\r"},
    {"InvalidUtf8MeansCp1251", "caf\xe9 \xd0\x9f", "cafй Рџ\r"},
    {"Cp1251GapDecodedAsWindowsDoes", "\xe0\x98\xff", "а\u0098я\r"},
    {"Utf16LittleEndian", utf16("Да\r\nнет", false), "Да\rнет\r"},
    {"Utf16BigEndian", utf16("Да\nнет", true), "Да\rнет\r"},
    {"Utf16OddLastByteDropped", utf16("ok", false) + "x", "ok\r"},
    {"AllLineEnds", "a\r\nb\rc\nd", "a\rb\rc\rd\r"},
    {"FinalLineBreakAddsNoParagraph", "a\r\n", "a\r"},
    {"EmptyLinesKept", "a\n\n\nb\n\n", "a\r\r\rb\r\r"},
    {"CrCrLfIsTwoLines", "a\r\r\nb", "a\r\rb\r"},
    {"Empty", "", "\r"},
    {"OnlyALineBreak", "\r\n", "\r"},
    {"TabsAndPageBreaksKept", "a\tb\fc\vd", "a\tb\fc\vd\r"},
    {"BellIsNotACellMark", "a\ab" + std::string(60, '.'), "ab" + std::string(60, '.') + "\r"},
    {"AFewControlBytesTolerated", std::string(100, 'x') + "\x01", std::string(100, 'x') + "\x01\r"},
};

// The case name becomes the test name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Txt, TxtText, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The caps, lowered so that a few bytes reach them, in each way of reading a line.
struct TxtCapCase {
    const char* name;
    std::string bytes;
    // Designated initializers set a single cap; the other field keeps its default.
    TextCaps caps;
    const char* detail;
};

void PrintTo(const TxtCapCase& c, std::ostream* os) { *os << c.name; }

class TxtPastACap : public ::testing::TestWithParam<TxtCapCase> {};

TEST_P(TxtPastACap, IsTooLarge) {
    const ReadResult result = readTxt(GetParam().bytes, GetParam().caps);
    EXPECT_FALSE(result.story);
    EXPECT_STREQ(failureName(result.failure), "TooLarge") << result.detail;
    EXPECT_EQ(result.detail, GetParam().detail);
}

// Eight characters against maxUnits = 4, or four lines against maxParagraphs = 2, check the caps
// in the UTF-8, UTF-16 and cp1251 paths.
const TxtCapCase kCapCases[] = {
    {"TextPastItsCap", "abcdefgh", {.maxUnits = 4}, "text over the size limit"},
    {"LinesPastTheirCap", "a\nb\nc\nd", {.maxParagraphs = 2}, "too many lines"},
    {"Utf16TextPastItsCap", utf16("abcdefgh", false), {.maxUnits = 4}, "text over the size limit"},
    {"Utf16LinesPastTheirCap",
     utf16("a\r\nb\r\nc\r\nd", true),
     {.maxParagraphs = 2},
     "too many lines"},
    {"Cp1251TextPastItsCap",
     "\xcf\xf0\xe8\xe2\xe5\xf2",
     {.maxUnits = 4},
     "text over the size limit"},
};

INSTANTIATE_TEST_SUITE_P(Txt, TxtPastACap, ::testing::ValuesIn(kCapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TxtReader, TextWithinItsCapsIsRead) {
    // "ab\rcd\r" is exactly 6 units in 2 paragraphs. Caps equal to the size still pass, so only
    // going over a cap is refused.
    const ReadResult result = readTxt("ab\ncd", TextCaps{.maxUnits = 6, .maxParagraphs = 2});
    ASSERT_TRUE(result.story) << result.detail;
    EXPECT_EQ(utf8(result.story->text), "ab\rcd\r");
}

TEST(TxtReader, RefusesBinary) {
    // A NUL byte, control bytes at the very start, and a zip local-header signature must each be
    // refused outright, unlike the single control byte that is tolerated after 100 ordinary
    // characters.
    for (const std::string& bytes : {std::string("ab\0cd", 5),
                                     std::string("\x01\x02\x03"
                                                 "abc"),
                                     std::string("PK\x03\x04\x14")}) {
        const ReadResult result = readTxt(bytes);
        EXPECT_FALSE(result.story);
        EXPECT_EQ(result.failure, ReadFailure::NotThisFormat) << result.detail;
    }
}

}  // namespace
}  // namespace word
