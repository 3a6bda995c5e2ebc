#include "pipeline/TextRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <atomic>

#include "word/formats/DocCodePage.h"

namespace pipeline {
namespace {

constexpr uint8_t kUnknown = 63;

// The code of a character the code page holds directly, or 0 when it does not. (Code 0 itself
// is U+0000, which callers handle before asking.)
uint8_t directCode(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    const word::ByteTable& table = word::cp1251Table();
    for (size_t byte = 0x80; byte < table.size(); ++byte) {
        if (table[byte] == c && c != 0x0098) return static_cast<uint8_t>(byte);  // 0x98 is a gap
    }
    return 0;
}

uint8_t decomposedCode(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return kUnknown;
    icu::UnicodeString decomposition;
    if (!nfd->getDecomposition(static_cast<UChar32>(c), decomposition) || decomposition.isEmpty()) {
        return kUnknown;
    }
    const char32_t base = static_cast<char32_t>(decomposition.char32At(0));
    if (base == 0) return kUnknown;
    const uint8_t code = directCode(base);
    return code != 0 ? code : kUnknown;
}

uint8_t computeCode(char32_t c) {
    if (c == 0) return 0;
    const uint8_t code = directCode(c);
    return code != 0 ? code : decomposedCode(c);
}

// The code of each code unit of the Basic Multilingual Plane, worked out the first time it is
// asked for (a run meets a few hundred of them; working out all 65 536 took longer than reading
// a document). 0 = not yet known, otherwise the code + 1. Threads may work out the same code at
// once: they store the same value.
uint8_t bmpCode(char16_t c) {
    static std::atomic<uint16_t> known[0x10000];
    const uint16_t stored = known[c].load(std::memory_order_relaxed);
    if (stored != 0) return static_cast<uint8_t>(stored - 1);
    const uint8_t code = U16_IS_SURROGATE(c) ? kUnknown : computeCode(c);
    known[c].store(static_cast<uint16_t>(code + 1), std::memory_order_relaxed);
    return code;
}

}  // namespace

uint8_t cp1251Code(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    if (c < 0x10000) return bmpCode(static_cast<char16_t>(c));
    return c <= 0x10FFFF ? decomposedCode(c) : kUnknown;
}

uint8_t firstCharCode(std::u16string_view text) {
    if (text.empty()) return 0;
    UChar32 c;
    size_t i = 0;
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
    return word::cp1251Table()[byte];
}

std::u16string decodeCp1251(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes) text.push_back(cp1251Char(static_cast<uint8_t>(b)));
    return text;
}

char16_t lowerUnitBeyondCommon(char16_t c) {
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
    if (U16_IS_SURROGATE(c)) return c;
    const UChar32 lower = u_tolower(c);
    return lower < 0x10000 ? static_cast<char16_t>(lower) : c;
}

namespace {

void lowerCaseFrom(std::u16string& text, size_t i) {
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

}  // namespace

void lowerCaseInPlace(std::u16string& text) { lowerCaseFrom(text, 0); }

void assignLowerCase(std::u16string& out, std::u16string_view text) {
    out.resize(text.size());
    char16_t* to = out.data();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (U16_IS_SURROGATE(c)) {
            // Rare: the rest by the general rule.
            std::copy(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), to + i);
            lowerCaseFrom(out, i);
            return;
        }
        to[i] = lowerUnit(c);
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

}  // namespace pipeline
