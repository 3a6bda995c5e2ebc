#include "word/formats/DocFonts.h"

#include <algorithm>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

// Each entry: a length byte (of the rest), the pitch and family byte, a 2-byte weight, the
// character set, then layout-specific fields and the name: an 8-bit string after one more
// byte in Word 6/95, a UTF-16 string after 34 more bytes in Word 97.
constexpr size_t kCharsetAt = 4;
constexpr size_t kWord6NameAt = 6;
constexpr size_t kWord97NameAt = 40;

std::u16string entryName(std::string_view entry, bool word6) {
    std::u16string name;
    if (word6) {
        for (size_t i = kWord6NameAt; i < entry.size() && entry[i] != 0; ++i)
            name.push_back(static_cast<uint8_t>(entry[i]));
    } else {
        for (size_t i = kWord97NameAt; i + 1 < entry.size(); i += 2) {
            const char16_t unit = u16At(entry, i);
            if (unit == 0) break;
            name.push_back(unit);
        }
    }
    return name;
}

}  // namespace

void DocFonts::load(std::string_view table, bool word6) {
    m_fonts.clear();
    // Word 6/95 opens the table with its 2-byte size, Word 97 with 2-byte count and extra size.
    size_t at = word6 ? 2 : 4;
    while (at < table.size()) {
        const size_t length = static_cast<uint8_t>(table[at]);
        if (length < kCharsetAt || !fits(table, at, length + 1)) break;
        std::string_view entry = table.substr(at, length + 1);
        m_fonts.push_back({static_cast<uint8_t>(entry[kCharsetAt]), entryName(entry, word6)});
        at += length + 1;
    }
}

std::vector<uint8_t> DocFonts::charsets() const {
    std::vector<uint8_t> sets;
    for (const DocFont& font : m_fonts) sets.push_back(font.charset);
    return sets;
}

DocDefaultFonts readDefaultFonts(std::string_view stsh) {
    // The style sheet's header: its 2-byte size, then six 2-byte fields, then the fonts.
    constexpr size_t kFontsAt = 2 + 12;
    DocDefaultFonts fonts;
    auto size = readU16(stsh, 0);
    if (!size) return fonts;
    std::string_view header = stsh.substr(0, std::min<size_t>(stsh.size(), 2 + size_t{*size}));
    if (auto latin = readU16(header, kFontsAt)) fonts.latin = *latin;
    if (auto farEast = readU16(header, kFontsAt + 2)) fonts.farEast = *farEast;
    return fonts;
}

}  // namespace word
