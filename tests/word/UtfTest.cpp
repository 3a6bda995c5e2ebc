// Converting text between UTF-8 and UTF-16: the common characters go a fast path, the rest by
// ICU, and together they must give exactly what ICU alone gives, broken input included.

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

#include "word/Utf.h"

namespace word {
namespace {

std::u16string icuAlone(const std::string& utf8) {
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                         &status);
    out.resize(U_FAILURE(status) ? 0 : static_cast<size_t>(length));
    return out;
}

TEST(Utf, AppendGivesWhatIcuGivesForAnyBytes) {
    // Pieces that make up Russian text, other scripts and every kind of broken sequence.
    const std::vector<std::string> pieces = {
        "a", " ", "Z", "\xD0\x94", "\xD1\x8F", "\xD1\x91", "\xC2\xA0", "\xC3\xA9",
        "\xE2\x80\x94", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\x80", "\xBF", "\xC0\x80",
        "\xC1\xBF", "\xC2", "\xD0", "\xE2\x80", "\xF0\x9F\x98", "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xF8\x88\x80\x80\x80", "\xFF", std::string(1, '\0'),
        // three bytes: the first and last of each range, overlong forms, surrogates, cut short
        "\xE0\xA0\x80", "\xE0\x9F\xBF", "\xE0\x80\x80", "\xED\x9F\xBF", "\xED\xBF\xBF",
        "\xEE\x80\x80", "\xEF\xBF\xBF", "\xE2", "\xE2\x84\x96", "\xE2\x28\xA1"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        std::string utf8;
        const size_t count = random() % 12;
        for (size_t i = 0; i < count; ++i) {
            utf8 += pieces[random() % pieces.size()];
        }
        std::u16string appended = u"до ";
        appendUtf16(appended, utf8);
        ASSERT_EQ(appended, u"до " + icuAlone(utf8)) << "bytes: " << ::testing::PrintToString(utf8);
    }
}

std::string icuAloneToUtf8(const std::u16string& utf16) {
    std::string out(utf16.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    out.resize(U_FAILURE(status) ? 0 : static_cast<size_t>(length));
    return out;
}

TEST(Utf, ToUtf8GivesWhatIcuGivesForAnyUnits) {
    // Each range's edges, pairs and lone halves; long runs cross the encoder's pieces.
    const std::vector<std::u16string> pieces = {
        u"a", u" ", std::u16string(1, u'\0'), u"\u007F", u"\u0080", u"\u07FF", u"\u0800",
        u"Дом", u"ё", u"\u2014", u"\uD7FF", u"\uE000", u"\uFFFF", u"\U0001F600",
        std::u16string(1, char16_t(0xD83D)), std::u16string(1, char16_t(0xDE00)),
        std::u16string(300, u'я'), std::u16string(255, u'x')};
    std::mt19937 random(20261213);
    for (int round = 0; round < 20000; ++round) {
        std::u16string utf16;
        const size_t count = random() % 8;
        for (size_t i = 0; i < count; ++i) {
            utf16 += pieces[random() % pieces.size()];
        }
        std::string appended = "до ";
        appendUtf8(appended, utf16);
        ASSERT_EQ(appended, "до " + icuAloneToUtf8(utf16)) << "round " << round;
    }
}

}  // namespace
}  // namespace word
