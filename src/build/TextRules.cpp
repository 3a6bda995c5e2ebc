/*
 * Converts between UTF-16 text and the single-byte codes of code page 1251, and prepares text for
 * comparison. A character the code page lacks takes the code of the first character of its NFD
 * decomposition, or kUnknown when there is none. Codes for the whole BMP are computed once into a
 * table; characters beyond the BMP are worked out on each call. Lower-casing, decoding and
 * trimming helpers complete it, and the trimming ones return views into the caller's text.
 */
#include "build/TextRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <vector>

namespace build {
namespace {

// Bytes 0x80-0xFF of code page 1251.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The code given to a character that has no code of its own and no decomposition leading to one.
constexpr uint8_t kUnknown = 63;

// The code of a character the code page holds directly, or 0 when it does not. (Code 0 itself
// is U+0000, which callers handle before asking.)
uint8_t directCode(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    for (size_t i = 0; i < kHighHalf.size(); ++i) {
        // A linear scan of the 128 entries. The entry holding U+0098 is never matched, so U+0098
        // gets no direct code.
        if (kHighHalf[i] == c && c != 0x0098) return static_cast<uint8_t>(0x80 + i);
    }
    return 0;
}

uint8_t decomposedCode(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return kUnknown;
    icu::UnicodeString decomposition;
    // The first code point of the NFD decomposition stands for the whole character: U+00E9
    // decomposes to U+0065 U+0301 and so gets code 0x65. A character with no decomposition gets
    // kUnknown.
    if (!nfd->getDecomposition(static_cast<UChar32>(c), decomposition) || decomposition.isEmpty()) {
        return kUnknown;
    }
    const char32_t base = static_cast<char32_t>(decomposition.char32At(0));
    if (base == 0) return kUnknown;
    const uint8_t code = directCode(base);
    return code != 0 ? code : kUnknown;
}

uint8_t computeCode(char32_t c) {
    // U+0000 is answered here because a 0 from directCode means the character is not held.
    if (c == 0) return 0;
    const uint8_t code = directCode(c);
    return code != 0 ? code : decomposedCode(c);
}

// Every code unit of the Basic Multilingual Plane, worked out once.
const std::vector<uint8_t>& bmpCodes() {
    // Built on the first call, as a function-local static initialised once even with several
    // threads, with 65536 entries. Surrogate units are not characters and get kUnknown.
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> codes(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            codes[c] = U16_IS_SURROGATE(c) ? kUnknown : computeCode(c);
        }
        return codes;
    }();
    return table;
}

}  // namespace

uint8_t cp1251Code(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    if (c < 0x10000) return bmpCodes()[c];
    // Nothing above the BMP is cached, so each such call asks ICU again; values past U+10FFFF get
    // kUnknown.
    return c <= 0x10FFFF ? decomposedCode(c) : kUnknown;
}

uint8_t firstCharCode(std::u16string_view text) {
    if (text.empty()) return 0;
    UChar32 c;
    size_t i = 0;
    // U16_NEXT joins a surrogate pair into one code point. An unpaired surrogate comes back as
    // itself and gets kUnknown from the table.
    U16_NEXT(text.data(), i, text.size(), c);
    return cp1251Code(static_cast<char32_t>(c));
}

uint8_t lastCharCode(std::u16string_view text) {
    if (text.empty()) return 0;
    UChar32 c;
    size_t i = text.size();
    U16_PREV(text.data(), 0, i, c);
    return cp1251Code(static_cast<char32_t>(c));
}

char16_t cp1251Char(uint8_t byte) {
    // Bytes 0x80-0xFF are looked up by table index; every byte value has an entry, so no check is
    // needed.
    return byte < 0x80 ? static_cast<char16_t>(byte) : kHighHalf[byte - 0x80];
}

std::u16string decodeCp1251(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes) text.push_back(cp1251Char(static_cast<uint8_t>(b)));
    return text;
}

char16_t lowerUnit(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // Russian text is nearly all here: answer without asking ICU.
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
    // U+0430-U+045F are already lower case and are returned as they are; U+0400-U+040F move up by
    // 0x50, e.g. U+0401 becomes U+0451.
    if (c >= 0x0430 && c <= 0x045F) return c;
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    if (U16_IS_SURROGATE(c)) return c;
    const UChar32 lower = u_tolower(c);
    // A lower-case form outside the BMP cannot fit in one unit, so the unit is kept.
    return lower < 0x10000 ? static_cast<char16_t>(lower) : c;
}

void lowerCaseInPlace(std::u16string& text) {
    size_t i = 0;
    while (i < text.size()) {
        if (!U16_IS_SURROGATE(text[i])) {
            text[i] = lowerUnit(text[i]);
            ++i;
            continue;
        }
        const size_t start = i;
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        const UChar32 lower = u_tolower(c);
        // Skipped when the character is unchanged, or when its lower-case form needs a different
        // number of units than were read, so the string's length never changes. E.g. U+10400 and
        // its lower case U+10428 both take two units, so the pair is replaced.
        if (lower == c || U16_LENGTH(lower) != static_cast<int>(i - start)) continue;
        // Same length, so the lower-case form fits where the character was.
        if (lower < 0x10000) {
            text[start] = static_cast<char16_t>(lower);
        } else {
            text[start] = U16_LEAD(lower);
            text[start + 1] = U16_TRAIL(lower);
        }
    }
}

std::u16string_view trimSpaces(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

std::u16string_view stripControls(std::u16string_view text) {
    // Only U+0000-U+0015 have codes of 21 or below: nothing else maps that low.
    while (!text.empty() && text.back() <= 21) text.remove_suffix(1);
    while (!text.empty() && text.front() <= 21) text.remove_prefix(1);
    return text;
}

}  // namespace build
