#include "word/formats/DocParagraphProps.h"

#include <algorithm>

#include "word/formats/DocBytes.h"
#include "word/formats/DocFkp.h"
#include "word/formats/DocSprm.h"

namespace word {
namespace {

// Word 97 and later: 2-byte property codes.
constexpr uint16_t kInTable = 0x2416;
constexpr uint16_t kTtp = 0x2417;
constexpr uint16_t kItap = 0x6649;
constexpr uint16_t kInnerTableCell = 0x244B;
constexpr uint16_t kInnerTtp = 0x244C;
constexpr uint16_t kDcs = 0x442C;

// Word 6/95: 1-byte property codes; a piece's simple modifier uses the same numbers in both.
constexpr uint8_t kWord6InTable = 24;
constexpr uint8_t kWord6Ttp = 25;
constexpr uint8_t kWord6Dcs = 46;

// A drop cap descriptor: its kind in the low 3 bits (0 none), its height in lines above them.
bool isDropCap(std::string_view operand) {
    auto dcs = readU16(operand, 0);
    return dcs && (*dcs & 7) != 0 && (*dcs >> 3) != 0;
}

void applyWord97(uint16_t sprm, std::string_view operand, ParagraphTableProps& p) {
    const bool flag = !operand.empty() && operand[0] != 0;
    switch (sprm) {
        case kInTable:
            p.inTable = flag;
            break;
        case kTtp:
            p.rowEnd = flag;
            break;
        case kInnerTableCell:
            p.innerCell = flag;
            break;
        case kInnerTtp:
            p.innerRowEnd = flag;
            break;
        case kItap: {
            auto depth = readU32(operand, 0);
            if (depth && *depth < 0x10000) p.depth = *depth;
            break;
        }
        case kDcs:
            p.dropCap = isDropCap(operand);
            break;
        default:
            break;
    }
}

void applyWord6(uint16_t sprm, std::string_view operand, ParagraphTableProps& p) {
    const bool flag = !operand.empty() && operand[0] != 0;
    if (sprm == kWord6InTable) p.inTable = flag;
    if (sprm == kWord6Ttp) p.rowEnd = flag;
    if (sprm == kWord6Dcs) p.dropCap = isDropCap(operand);
}

}  // namespace

void DocParagraphProps::applyGrpprl(std::string_view g, bool word6, ParagraphTableProps& props) {
    forEachSprm(g, word6, [&](uint16_t sprm, std::string_view operand) {
        if (word6) {
            applyWord6(sprm, operand, props);
        } else {
            applyWord97(sprm, operand, props);
        }
    });
}

void DocParagraphProps::applyPrm(uint16_t prm, const std::vector<std::string_view>& blocks,
                                 bool word6, ParagraphTableProps& props) {
    if (prm & 1) {
        const size_t index = prm >> 1;
        if (index < blocks.size()) applyGrpprl(blocks[index], word6, props);
        return;
    }
    const uint8_t code = (prm >> 1) & 0x7F;
    const char value = static_cast<char>(prm >> 8);
    // The simple form's codes for these two properties are the Word 6/95 numbers.
    if (code == kWord6InTable || code == kWord6Ttp)
        applyWord6(code, std::string_view(&value, 1), props);
}

void DocParagraphProps::load(std::string_view wordDocument, std::string_view plc, bool word6) {
    m_runs.clear();
    forEachFkpPage(wordDocument, plc, word6,
                   [&](std::string_view page) { loadPage(page, word6); });
    std::sort(m_runs.begin(), m_runs.end(),
              [](const Run& a, const Run& b) { return a.fcStart < b.fcStart; });
}

// The property list of a page entry, after the paragraph's 2-byte style number; empty when
// the entry has none or it does not fit the page.
std::string_view DocParagraphProps::pagePapx(std::string_view page, size_t entryAt, bool word6) {
    constexpr size_t kLimit = kFkpPageSize - 1;
    const size_t offset = 2 * size_t{static_cast<uint8_t>(page[entryAt])};
    if (offset == 0 || offset >= kLimit) return {};
    // Word 97: a count of bytes (2n - 1, or 0 then a count of words); Word 6: a count of words.
    size_t size = 0;
    size_t dataAt = offset + 1;
    const uint8_t count = static_cast<uint8_t>(page[offset]);
    if (word6) {
        size = 2 * size_t{count};
    } else if (count != 0) {
        size = 2 * size_t{count} - 1;
    } else if (offset + 1 < kLimit) {
        size = 2 * size_t{static_cast<uint8_t>(page[offset + 1])};
        dataAt = offset + 2;
    }
    size = std::min(size, kLimit - std::min(dataAt, kLimit));
    if (size <= 2) return {};
    return page.substr(dataAt + 2, size - 2);
}

void DocParagraphProps::loadPage(std::string_view page, bool word6) {
    const size_t entrySize = word6 ? 7 : 13;  // offset byte + paragraph height
    forEachFkpRun(page, entrySize, [&](uint32_t fcStart, uint32_t fcEnd, size_t entryAt) {
        Run run{fcStart, fcEnd, {}};
        applyGrpprl(pagePapx(page, entryAt, word6), word6, run.props);
        m_runs.push_back(run);
    });
}

ParagraphTableProps DocParagraphProps::lookup(uint32_t markOffset) const {
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), markOffset,
                               [](uint32_t fc, const Run& r) { return fc < r.fcStart; });
    if (it == m_runs.begin()) return {};
    --it;
    return markOffset < it->fcEnd ? it->props : ParagraphTableProps{};
}

}  // namespace word
