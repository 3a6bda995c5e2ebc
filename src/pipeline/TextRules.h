#pragma once
// Character rules shared by the item pipeline, the store and the exceptions file.
//
// Codes are those of Windows code page 1251 (digits 48-57, А-я 192-255, Ё 168, ё 184). A
// character the code page lacks takes the code of the base letter of its canonical
// decomposition when the code page has that letter (é -> e, 101), otherwise 63 ("?").
// Lower-casing is the simple per-character mapping (Latin, Cyrillic, Ё -> ё); it never changes
// a text's length. Nothing here allocates except the conversions that return a new string.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "word/Utf.h"

namespace pipeline {

// The CP1251 code of a code point (0-255).
uint8_t cp1251Code(char32_t c);
// The code of the first / last character of `text` (a surrogate pair is one character);
// 0 for an empty text.
uint8_t firstCharCode(std::u16string_view text);
uint8_t lastCharCode(std::u16string_view text);

// The character a CP1251 byte stands for (0x98, unassigned, gives U+0098).
char16_t cp1251Char(uint8_t byte);
std::u16string decodeCp1251(std::string_view bytes);

// Lower-cases in place, one code point at a time.
void lowerCaseInPlace(std::u16string& text);
// `out` = `text` lower-cased, as lowerCaseInPlace would make it.
void assignLowerCase(std::u16string& out, std::u16string_view text);
// The simple lower-case mapping of one UTF-16 code unit (surrogates stay as they are). Inline
// for ASCII and Russian, nearly all of the text: the store hashes and compares with it.
char16_t lowerUnitBeyondCommon(char16_t c);
inline char16_t lowerUnit(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0x0430 && c <= 0x045F) return c;
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);
    return lowerUnitBeyondCommon(c);
}

// Without leading and trailing spaces (code 32 only).
std::u16string_view trimSpaces(std::u16string_view text);
// Removes characters of code 21 or below from the end, then from the start; may run empty.
std::u16string_view stripControls(std::u16string_view text);

using word::strictUtf16;
using word::toUtf16;
using word::toUtf8;

}  // namespace pipeline
