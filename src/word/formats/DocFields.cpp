/*
 * Loads the field table: n+1 character positions followed by n 2-byte descriptors. Each
 * descriptor's low bits give the mark kind. The sorted marks are searched by at().
 */
#include "word/formats/DocFields.h"

#include <algorithm>

#include "word/formats/DocBytes.h"

namespace word {
namespace {

constexpr size_t kFieldDescriptorSize = 2;
constexpr uint8_t kMarkBits = 0x1F;

}  // namespace

bool DocFieldMarks::load(std::string_view plc, uint32_t ccpText) {
    m_marks.clear();
    m_loaded = false;
    if (plc.size() < 4 + 4 + kFieldDescriptorSize) return false;
    // Each entry takes a 4-byte position and a descriptor, plus one closing position: a table of
    // 22 bytes gives n = 3.
    const size_t n = (plc.size() - 4) / (4 + kFieldDescriptorSize);
    const size_t descriptors = 4 * (n + 1);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = u32At(plc, 4 * i);
        const auto mark = static_cast<char16_t>(static_cast<uint8_t>(plc[descriptors + 2 * i]) &
                                                kMarkBits);
        // Positions must strictly ascend, so a duplicate position rejects the table.
        const bool ordered = m_marks.empty() || cp > m_marks.back().first;
        // One bad entry discards every mark, and at() then answers 0 everywhere.
        if (!ordered || cp >= ccpText || mark < 0x13 || mark > 0x15) {
            m_marks.clear();
            return false;
        }
        m_marks.emplace_back(cp, mark);
    }
    m_loaded = true;
    return true;
}

char16_t DocFieldMarks::at(uint32_t cp) const {
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), cp,
                               [](const auto& entry, uint32_t value) { return entry.first < value; });
    // Only an exact position match counts as a mark.
    return it != m_marks.end() && it->first == cp ? it->second : 0;
}

}  // namespace word
