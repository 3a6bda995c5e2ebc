#pragma once
// Turns the stored characters of a Word binary document into UTF-16, run by run.
//
// Word 97 and later: UTF-16 pieces as they are, 8-bit pieces in CP1252 as the format defines.
// Word 6/95: every character is a byte in the code page of its run (word6CodePage: the run's
// font, language, the file's own code page and Macintosh flag); Far East editions store each
// character in two bytes, a double-byte character (a unit from 0x3000 up) in the Far East
// font's code page and any other in the low byte.
// Both: text in a symbol font, and a character inserted from one, read as symbolFontText says;
// a character with no text (a picture) comes back as 0.

#include <cstdint>
#include <optional>

#include "word/formats/CodePage.h"
#include "word/formats/DocCharacterProps.h"
#include "word/formats/DocCodePage.h"
#include "word/formats/DocFib.h"
#include "word/formats/DocFonts.h"
#include "word/formats/SymbolFonts.h"

namespace word {

class DocTextDecoder {
  public:
    // The references must outlive the decoder.
    DocTextDecoder(const DocFib& fib, const DocFonts& fonts, const DocCharacterProps& runs,
                   DocDefaultFonts defaults);

    // The character stored at byte `offset` of WordDocument as `unit` (a byte in 8-bit pieces).
    char16_t decode(uint32_t offset, uint16_t unit, bool eightBit);

  private:
    // How the characters of one run read.
    struct RunReading {
        uint32_t start = 1;  // byte range in WordDocument; empty until the first look-up
        uint32_t end = 0;
        const ByteTable* table = nullptr;           // Word 6/95 8-bit code page
        SymbolFont symbolFont = SymbolFont::None;  // the run's own font
        std::optional<char16_t> inserted;          // the symbol every character stands for
    };

    const RunReading& readingAt(uint32_t offset);
    SymbolFont symbolFontOf(std::optional<uint16_t> ftc) const;
    char16_t decodeDoubleByte(uint16_t unit);
    int farEastCodePage() const;

    const DocFib& m_fib;
    const DocFonts& m_fonts;
    const DocCharacterProps& m_runs;
    DocDefaultFonts m_defaults;
    int m_fileCodePage = 1252;
    RunReading m_reading;  // the run last looked up: consecutive characters cost no search
    std::optional<CodePageDecoder> m_doubleByte;
};

}  // namespace word
