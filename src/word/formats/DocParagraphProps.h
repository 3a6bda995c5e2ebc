#pragma once
// The paragraph properties of a Word binary document that shape the text: whether a paragraph
// is in a table, at which depth, whether its mark ends a cell or a row, and whether it is a
// drop cap (a frame holding the first letters of the next paragraph).
//
// Properties come from the paragraph property pages (PlcBtePapx -> FKP pages -> grpprl) keyed
// by the byte offset of the paragraph mark, then from the property modifier of the piece that
// holds the mark. Damaged pages and unknown property codes are skipped, never fatal: at worst a
// paragraph is read as outside any table.

#include <cstdint>
#include <string_view>
#include <vector>

namespace word {

struct ParagraphTableProps {
    bool inTable = false;      // sprmPFInTable
    bool rowEnd = false;       // sprmPFTtp: the paragraph is a row mark
    uint32_t depth = 0;        // sprmPItap; 0 when not given
    bool innerCell = false;    // sprmPFInnerTableCell: a nested cell ends with this paragraph
    bool innerRowEnd = false;  // sprmPFInnerTtp: a nested row mark
    bool dropCap = false;      // sprmPDcs: the paragraph's text begins the next paragraph

    // The paragraph's table depth: the explicit depth when given, else 1 inside a table.
    uint32_t tableDepth() const { return depth > 0 ? depth : (inTable ? 1u : 0u); }
};

class DocParagraphProps {
  public:
    // `plcBtePapx` is the bin table (in the table stream; WordDocument in Word 6/95 files);
    // the pages it names are in `wordDocument`.
    void load(std::string_view wordDocument, std::string_view plcBtePapx, bool word6);

    // Properties of the paragraph whose mark is at byte offset `markOffset` of WordDocument.
    ParagraphTableProps lookup(uint32_t markOffset) const;

    // Applies a piece's property modifier; `blocks` are the piece table's property blocks.
    static void applyPrm(uint16_t prm, const std::vector<std::string_view>& blocks, bool word6,
                         ParagraphTableProps& props);
    // Applies every property of interest found in a list of property modifiers.
    static void applyGrpprl(std::string_view grpprl, bool word6, ParagraphTableProps& props);

  private:
    struct Run {
        uint32_t fcStart = 0;
        uint32_t fcEnd = 0;
        ParagraphTableProps props;
    };

    void loadPage(std::string_view page, bool word6);
    static std::string_view pagePapx(std::string_view page, size_t entryAt, bool word6);

    std::vector<Run> m_runs;  // sorted by fcStart
};

}  // namespace word
