#include "pipeline/ItemTally.h"

#include "pipeline/TextRules.h"

namespace pipeline {

ItemTally::ItemTally(MatchFolding folding, bool foldCase, size_t sourceCount)
    : m_folding(folding), m_foldCase(foldCase), m_sourceCount(sourceCount) {}

const std::u16string& ItemTally::keyOf(std::u16string_view text) const {
    foldForMatch(text, m_folding, m_key);
    if (m_foldCase) lowerCaseInPlace(m_key);
    return m_key;
}

std::u16string_view ItemTally::admit(std::u16string_view text) {
    auto [entry, added] = m_entries.try_emplace(keyOf(text));
    Entry& found = entry->second;
    if (added) {
        found.firstForm.assign(text);
        found.counts.assign(m_sourceCount + 1, 0);
    }
    ++found.counts[0];
    if (m_source < m_sourceCount) ++found.counts[m_source + 1];
    return found.firstForm;
}

std::vector<int64_t> ItemTally::countsOf(std::u16string_view item) const {
    const auto found = m_entries.find(keyOf(item));
    if (found == m_entries.end()) return std::vector<int64_t>(m_sourceCount + 1, 0);
    return found->second.counts;
}

}  // namespace pipeline
