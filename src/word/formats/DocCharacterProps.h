#pragma once
// The character properties of a Word binary document that decide how its text reads: each
// run's font and language, and the symbol a run stands for, from the character property pages (PlcBteChpx -> FKP pages ->
// grpprl) keyed by the byte offset of the text in WordDocument. Damaged pages and unknown
// property codes are skipped, never fatal: at worst a run takes the document's defaults.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace word {

struct CharacterRunProps {
    std::optional<uint16_t> font;      // font number in the font table
    std::optional<uint16_t> language;  // Windows language identifier
    // A character inserted from a symbol font: every character of the run stands for it.
    std::optional<uint16_t> symbolFont;
    char16_t symbolCode = 0;
};

class DocCharacterProps {
  public:
    struct Run {
        uint32_t fcStart = 0;
        uint32_t fcEnd = 0;  // one past the run's last byte
        CharacterRunProps props;
    };

    // `plcBteChpx` is the bin table; the pages it names are in `wordDocument`.
    void load(std::string_view wordDocument, std::string_view plcBteChpx, bool word6);

    // The run holding the byte at `offset`, or null when no page covers it.
    const Run* find(uint32_t offset) const;

  private:
    void loadPage(std::string_view page, bool word6);

    std::vector<Run> m_runs;  // sorted by fcStart
};

}  // namespace word
