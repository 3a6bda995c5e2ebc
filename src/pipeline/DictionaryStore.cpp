#include "pipeline/DictionaryStore.h"

#include <limits>

#include "pipeline/TextRules.h"

namespace pipeline {

size_t DictionaryStore::KeyHash::operator()(std::u16string_view text) const {
    if (!foldCase) return std::hash<std::u16string_view>{}(text);
    // FNV-1a over the lower-cased code units: equal under KeyEqual means equal hash.
    uint64_t h = 1469598103934665603ull;
    for (char16_t c : text) {
        h ^= lowerUnit(c);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

bool DictionaryStore::KeyEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    if (!foldCase) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && lowerUnit(a[i]) != lowerUnit(b[i])) return false;
    }
    return true;
}

DictionaryStore::DictionaryStore() : m_index(0, KeyHash{true}, KeyEqual{true}) {}

void DictionaryStore::AddWord(std::u16string_view text) { add(text, true); }

void DictionaryStore::AddText(std::u16string_view text, bool ignoreCase) { add(text, ignoreCase); }

void DictionaryStore::add(std::u16string_view text, bool foldCase) {
    if (m_indexDropped || foldCase != m_foldCase) rebuildIndex(foldCase);
    if (m_index.find(text) != m_index.end()) return;
    m_items.emplace_back(text);
    m_index.insert(std::u16string_view(m_items.back()));
    m_totalLength += text.size();
}

void DictionaryStore::rebuildIndex(bool foldCase) {
    // A run keeps one comparison throughout; this only runs when a caller switches it, and
    // then the index must answer for the new comparison over everything held. Items that are
    // equal under the new comparison stay (they were distinct when they came in).
    m_foldCase = foldCase;
    Index index(m_items.size(), KeyHash{foldCase}, KeyEqual{foldCase});
    for (const std::u16string& item : m_items) index.insert(std::u16string_view(item));
    m_index = std::move(index);
    m_indexDropped = false;
}

int32_t DictionaryStore::ItemCount() const {
    constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(m_items.size() < kMax ? m_items.size() : kMax);
}

std::u16string_view DictionaryStore::FirstItem() const {
    return m_items.empty() ? std::u16string_view() : std::u16string_view(m_items.front());
}

void DictionaryStore::RemoveFirst() {
    if (m_items.empty()) return;
    // Removals come from the result writer, which empties the whole store: the index is
    // dropped in one go at the first of them rather than entry by entry (a hash lookup and a
    // cache miss or more per item), and rebuilt from what is left should an insert follow.
    if (!m_indexDropped) {
        m_index = Index(0, KeyHash{m_foldCase}, KeyEqual{m_foldCase});
        m_indexDropped = true;
    }
    m_totalLength -= m_items.front().size();
    m_items.pop_front();
}

}  // namespace pipeline
