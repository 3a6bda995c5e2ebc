#pragma once
// Characters in symbol fonts. Word processors store a character inserted in such a font as its
// code in the font (0x20-0xFF, in Unicode's private area as U+F020-U+F0FF), so the text means
// nothing without the font. The Symbol font's codes are Greek letters and mathematical signs
// with Unicode equivalents; picture fonts (Wingdings, Webdings, Marlett, ...) hold pictures,
// which are no part of the text.

#include <cstdint>
#include <string_view>

namespace word {

enum class SymbolFont {
    None,     // an ordinary font: its text is Unicode already
    Symbol,   // the Symbol font (or one of its clones)
    Picture,  // a font of pictures
};

// By the font's name (case-insensitive), and for Word fonts their character set: an unknown
// font in the symbol set (2) is taken for a picture font.
SymbolFont symbolFontNamed(std::u16string_view name, int charset = -1);

// The text a character of a symbol font shows: the Symbol font's letter or sign for `code`
// (0x20-0xFF or U+F020-U+F0FF), 0 when there is none (a code the font leaves empty, or any
// character but the space of a picture font), and `code` itself for other fonts and codes.
char16_t symbolFontText(SymbolFont font, char16_t code);

}  // namespace word
