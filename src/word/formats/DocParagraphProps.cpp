#include "word/formats/DocParagraphProps.h"

#include <algorithm>
#include <optional>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

constexpr size_t kPageSize = 512;

// Word 97 and later: 2-byte property codes whose top bits give the operand size.
constexpr uint16_t kInTable = 0x2416;
constexpr uint16_t kTtp = 0x2417;
constexpr uint16_t kItap = 0x6649;
constexpr uint16_t kInnerTableCell = 0x244B;
constexpr uint16_t kInnerTtp = 0x244C;
constexpr uint16_t kTDefTable = 0xD608;
constexpr uint16_t kPChgTabs = 0xC615;

// Word 6/95: 1-byte property codes; a piece's simple modifier uses the same numbers in both.
constexpr uint8_t kWord6InTable = 24;
constexpr uint8_t kWord6Ttp = 25;
constexpr uint8_t kWord6PChgTabs = 23;

// Operand sizes of the Word 6/95 paragraph codes (-1: a length byte follows; 0: unknown, which
// ends the walk since nothing after it can be located).
constexpr int8_t kWord6OperandSize[] = {
    0, 0, 2,  -1, 1, 1,  1, 1, 1, 1,  // 0-9
    1, 1, -1, 1,  1, -1, 2, 2, 2, 2,  // 10-19
    4, 2, 2,  -1, 1, 1,  2, 2, 2, 1,  // 20-29
    2, 2, 2,  2,  2, 2,  2, 1, 2, 2,  // 30-39
    2, 2, 2,  2,  1, 2,  2, 2, 2, 2,  // 40-49
    1, 1,                             // 50-51
};

// Size of a tab-change operand whose length byte is 255: deleted and added tab lists.
std::optional<size_t> changeTabsSize(std::string_view g, size_t operand) {
    auto deleted = readU8(g, operand + 1);
    if (!deleted) return std::nullopt;
    size_t addAt = operand + 2 + 4 * size_t{*deleted};
    auto added = readU8(g, addAt);
    if (!added) return std::nullopt;
    return addAt + 1 + 3 * size_t{*added} - operand;
}

std::optional<size_t> variableSize(std::string_view g, size_t operand, bool tabs) {
    auto length = readU8(g, operand);
    if (!length) return std::nullopt;
    if (tabs && *length == 255) return changeTabsSize(g, operand);
    return 1 + size_t{*length};
}

std::optional<size_t> word97OperandSize(uint16_t sprm, std::string_view g, size_t operand) {
    switch (sprm >> 13) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 4:
        case 5:
            return 2;
        case 3:
            return 4;
        case 7:
            return 3;
        default:
            break;
    }
    if (sprm == kTDefTable) {
        auto cb = readU16(g, operand);
        if (!cb || *cb == 0) return std::nullopt;
        return size_t{*cb} + 1;
    }
    return variableSize(g, operand, sprm == kPChgTabs);
}

std::optional<size_t> word6OperandSize(uint8_t sprm, std::string_view g, size_t operand) {
    if (sprm >= std::size(kWord6OperandSize) || kWord6OperandSize[sprm] == 0) return std::nullopt;
    if (kWord6OperandSize[sprm] > 0) return static_cast<size_t>(kWord6OperandSize[sprm]);
    return variableSize(g, operand, sprm == kWord6PChgTabs);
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
        default:
            break;
    }
}

void applyWord6(uint8_t sprm, std::string_view operand, ParagraphTableProps& p) {
    const bool flag = !operand.empty() && operand[0] != 0;
    if (sprm == kWord6InTable) p.inTable = flag;
    if (sprm == kWord6Ttp) p.rowEnd = flag;
}

}  // namespace

void DocParagraphProps::applyGrpprl(std::string_view g, bool word6, ParagraphTableProps& props) {
    size_t at = 0;
    const size_t codeSize = word6 ? 1 : 2;
    while (at + codeSize <= g.size()) {
        const size_t operand = at + codeSize;
        if (word6) {
            auto sprm = static_cast<uint8_t>(g[at]);
            auto size = word6OperandSize(sprm, g, operand);
            if (!size || !fits(g, operand, *size)) return;
            applyWord6(sprm, g.substr(operand, *size), props);
            at = operand + *size;
        } else {
            uint16_t sprm = u16At(g, at);
            auto size = word97OperandSize(sprm, g, operand);
            if (!size || !fits(g, operand, *size)) return;
            applyWord97(sprm, g.substr(operand, *size), props);
            at = operand + *size;
        }
    }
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
    if (plc.size() < 4) return;
    const size_t pnSize = word6 ? 2 : 4;
    const size_t n = (plc.size() - 4) / (4 + pnSize);
    const size_t pages = wordDocument.size() / kPageSize;
    std::vector<bool> seen(pages, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 4 * (n + 1) + pnSize * i;
        uint32_t pn = word6 ? u16At(plc, at) : (u32At(plc, at) & 0x3FFFFF);
        if (pn >= pages || seen[pn]) continue;
        seen[pn] = true;
        loadPage(wordDocument.substr(size_t{pn} * kPageSize, kPageSize), word6);
    }
    std::sort(m_runs.begin(), m_runs.end(),
              [](const Run& a, const Run& b) { return a.fcStart < b.fcStart; });
}

void DocParagraphProps::loadPage(std::string_view page, bool word6) {
    const size_t runs = static_cast<uint8_t>(page[kPageSize - 1]);
    const size_t entrySize = word6 ? 7 : 13;  // offset byte + paragraph height
    const size_t entriesAt = 4 * (runs + 1);
    if (entriesAt + entrySize * runs > kPageSize - 1) return;
    for (size_t i = 0; i < runs; ++i) {
        Run run;
        run.fcStart = u32At(page, 4 * i);
        run.fcEnd = u32At(page, 4 * (i + 1));
        if (run.fcEnd <= run.fcStart) continue;
        const size_t offset = 2 * size_t{static_cast<uint8_t>(page[entriesAt + entrySize * i])};
        if (offset != 0 && offset < kPageSize - 1) {
            // Word 97: a count of bytes (2n - 1, or 0 then a count of words); Word 6: a count of
            // words. Either way the paragraph's style number (2 bytes) comes first.
            size_t size = 0;
            size_t dataAt = offset + 1;
            const uint8_t count = static_cast<uint8_t>(page[offset]);
            if (word6) {
                size = 2 * size_t{count};
            } else if (count != 0) {
                size = 2 * size_t{count} - 1;
            } else if (offset + 1 < kPageSize - 1) {
                size = 2 * size_t{static_cast<uint8_t>(page[offset + 1])};
                dataAt = offset + 2;
            }
            size = std::min(size, kPageSize - 1 - std::min(dataAt, kPageSize - 1));
            if (size > 2) applyGrpprl(page.substr(dataAt + 2, size - 2), word6, run.props);
        }
        m_runs.push_back(run);
    }
}

ParagraphTableProps DocParagraphProps::lookup(uint32_t markOffset) const {
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), markOffset,
                               [](uint32_t fc, const Run& r) { return fc < r.fcStart; });
    if (it == m_runs.begin()) return {};
    --it;
    return markOffset < it->fcEnd ? it->props : ParagraphTableProps{};
}

}  // namespace word
