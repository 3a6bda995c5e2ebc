// Converting document text from UTF-8: the common characters are decoded on a fast path, the
// rest by ICU, and together they must give exactly what ICU alone gives, broken bytes included.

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

}  // namespace
}  // namespace word
