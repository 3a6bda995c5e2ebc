#pragma once
// Under the matching folds (MatchFolding) several forms are one item: its key is the store's own
// letter-case rule plus the folds, and the first form met stands for the key. The store gets
// that form for every occurrence, so duplicates under the folds are duplicates for the store
// too: its order stays the order of first appearance, and its counts count the forms together.

#include <string>
#include <string_view>
#include <unordered_map>

#include "pipeline/MatchFolding.h"

namespace pipeline {

class FirstForms {
  public:
    // `foldCase`: keys ignore letter case (always in words mode, as the store's key does).
    FirstForms(MatchFolding folding, bool foldCase) : m_folding(folding), m_foldCase(foldCase) {}

    // The form the store is to get for `text`: the first form met under the same key. The view
    // stays valid as long as this object.
    std::u16string_view admit(std::u16string_view text);

  private:
    const std::u16string& keyOf(std::u16string_view text);

    MatchFolding m_folding;
    bool m_foldCase;
    std::unordered_map<std::u16string, std::u16string> m_forms;  // key -> first form
    std::u16string m_key;  // reused from item to item
};

}  // namespace pipeline
