#pragma once
// The items of a run as the extras see them: each item counts under a key, the store's own
// letter-case rule plus the matching folds (MatchFolding); the first form met stands for its key;
// and each key's occurrences are counted, in total and per source.
//
// The store gets the first form met for every occurrence, so duplicates under the folds are
// duplicates for the store too, and its order stays the order of first appearance.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pipeline/MatchFolding.h"

namespace pipeline {

class ItemTally {
  public:
    // `foldCase`: keys ignore letter case (always in words mode, as the store's key does).
    ItemTally(MatchFolding folding, bool foldCase, size_t sourceCount);

    // The occurrences that follow belong to source `index` (from 0).
    void setSource(size_t index) { m_source = index; }

    // Counts one occurrence of `text` and gives the form the store is to get: the first form met
    // under the same key. The view stays valid as long as the tally.
    std::u16string_view admit(std::u16string_view text);

    // The counts of `item`: the total, then one per source; all zero for a text never admitted.
    std::vector<int64_t> countsOf(std::u16string_view item) const;

  private:
    struct Entry {
        std::u16string firstForm;
        std::vector<int64_t> counts;  // total, then per source
    };
    const std::u16string& keyOf(std::u16string_view text) const;

    MatchFolding m_folding;
    bool m_foldCase;
    size_t m_sourceCount;
    size_t m_source = 0;
    std::unordered_map<std::u16string, Entry> m_entries;
    mutable std::u16string m_key;  // reused from item to item
};

}  // namespace pipeline
