// Character codes, lower-casing and the trims, checked against ICU where ICU knows the answer.

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include "pipeline/TextRules.h"

namespace {

// Checks every byte of the code page both ways against ICU's windows-1251 converter: byte to
// character through cp1251Char, and character back to byte through cp1251Code. The test is
// skipped, not failed, when this ICU build has no such converter.
TEST(Cp1251, TableAgreesWithIcuConverter) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) GTEST_SKIP() << "no windows-1251 converter in this ICU";
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98) continue;  // unassigned in the code page
        const char in = static_cast<char>(byte);
        UChar out[4];
        status = U_ZERO_ERROR;
        // Each byte is converted on its own and must yield exactly one UTF-16 unit, so multi-unit
        // or failed results stop the test at that byte.
        const int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
        ASSERT_TRUE(U_SUCCESS(status) && length == 1) << byte;
        EXPECT_EQ(pipeline::cp1251Char(static_cast<uint8_t>(byte)), out[0]) << byte;
        EXPECT_EQ(pipeline::cp1251Code(out[0]), byte) << byte;
    }
    ucnv_close(converter);
}

// A character outside the code page gets the code of its canonical decomposition's base letter
// when that letter is in the page. Otherwise it gets 63; that covers CJK, emoji and
// compatibility-only forms such as the fullwidth digit.
TEST(Cp1251, CodesOfCharactersTheCodePageLacks) {
    EXPECT_EQ(pipeline::cp1251Code(U'é'), 'e');  // base letter of the decomposition
    EXPECT_EQ(pipeline::cp1251Code(U'Ç'), 'C');
    EXPECT_EQ(pipeline::cp1251Code(U'ѐ'), 0xE5);  // Cyrillic е with grave -> е
    EXPECT_EQ(pipeline::cp1251Code(U'漢'), 63);
    EXPECT_EQ(pipeline::cp1251Code(U'１'), 63);  // compatibility only: no canonical base
    EXPECT_EQ(pipeline::cp1251Code(U'😀'), 63);
    // firstCharCode and lastCharCode give the code of the first or last character. Ё is 168 and Ж
    // is 0xC6, and an empty string gives 0.
    EXPECT_EQ(pipeline::firstCharCode(u"Ёж"), 168);
    EXPECT_EQ(pipeline::lastCharCode(u"ёЖ"), 0xC6);
    EXPECT_EQ(pipeline::lastCharCode(u"a😀"), 63);  // a surrogate pair is one character
    EXPECT_EQ(pipeline::firstCharCode(u""), 0);
}

// Each pair goes through both lowering functions. The Deseret letter checks that surrogate pairs
// are lowered as one character.
TEST(TextRules, LowerCaseLatinAndCyrillic) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"МОСКВА Ёлка WORD ÉTÉ 123 ÄÖ 𐐀", u"москва ёлка word été 123 äö 𐐨"},
        {u"𐐀Дом", u"𐐨дом"},
        {u"ДОМ\xD801", u"дом\xD801"},  // a lone surrogate stays
        {u"", u""},
    };
    for (const auto& [text, lower] : cases) {
        std::u16string inPlace = text;
        pipeline::lowerCaseInPlace(inPlace);
        EXPECT_EQ(inPlace, lower);
        // The target starts longer than any input, so a leftover tail would show if
        // assignLowerCase did not fully replace the old content.
        std::u16string assigned = u"прежний текст подлиннее";
        pipeline::assignLowerCase(assigned, text);
        EXPECT_EQ(assigned, lower);
    }
}

TEST(TextRules, TrimAndStrip) {
    // Only plain spaces are trimmed, from both ends; the tab and the no-break space at the edges
    // stay.
    EXPECT_EQ(pipeline::trimSpaces(u"  \tа б\u00A0  "), u"\tа б\u00A0");
    EXPECT_EQ(pipeline::trimSpaces(u"    "), u"");
    // Control characters at the start and end go. Code 21 is removed while 22 is kept, and a
    // string made only of controls becomes empty.
    EXPECT_EQ(pipeline::stripControls(u"\v\vab\r\a"), u"ab");
    EXPECT_EQ(pipeline::stripControls(u"\x15x\x16"), u"x\x16");  // 21 goes, 22 stays
    EXPECT_EQ(pipeline::stripControls(u"\f\f\f\f"), u"");
}

// Round-trips a supplementary character through the UTF-8 and UTF-16 converters. strictUtf16
// accepts valid UTF-8 and rejects the CP1251 bytes of the same word. decodeCp1251 maps 0xA8 and
// 0xB8 to Ё and ё.
TEST(TextRules, Utf8RoundTripAndValidity) {
    EXPECT_EQ(pipeline::toUtf8(pipeline::toUtf16("Ёж 😀")), "Ёж 😀");
    EXPECT_TRUE(pipeline::strictUtf16("дом"));
    EXPECT_FALSE(pipeline::strictUtf16("\xE4\xEE\xEC"));  // CP1251 "дом"
    EXPECT_EQ(pipeline::decodeCp1251("\xE4\xEE\xEC\xA8\xB8"), u"домЁё");
}

}  // namespace
