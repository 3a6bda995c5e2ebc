#pragma once
// The font table of a Word binary document ("SttbfFfn"): for each font number, its character
// set and name. Entries that do not fit the table end it; a missing table is an empty one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace word {

struct DocFont {
    uint8_t charset = 0;  // GDI character set: 0 ANSI, 2 symbol, 77 Macintosh, 204 Russian, ...
    std::u16string name;
};

class DocFonts {
  public:
    void load(std::string_view sttbfFfn, bool word6);
    const DocFont* find(uint16_t ftc) const { return ftc < m_fonts.size() ? &m_fonts[ftc] : nullptr; }
    std::vector<uint8_t> charsets() const;

  private:
    std::vector<DocFont> m_fonts;
};

// The fonts the style sheet names for text that sets none: [0] for Latin text, [1] for Far
// East text. Absent when the style sheet is too short to hold them.
struct DocDefaultFonts {
    std::optional<uint16_t> latin;
    std::optional<uint16_t> farEast;
};
DocDefaultFonts readDefaultFonts(std::string_view stsh);

}  // namespace word
