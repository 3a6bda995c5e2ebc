#pragma once
// The distinct items of one run, in the order they were first met.
//
// Words (AddWord) are held under a key that ignores letter case: "Дом", "дом" and "ДОМ" are one
// key, and the first form met is the one kept. Sentences and paragraphs (AddText) compare
// exactly, or after lower-casing both sides when ignoreCase is set; the stored text keeps its
// own case either way. A duplicate is dropped without a word. Both lookups are hashed, so an
// insert costs the same however many items are held.
//
// The result writer drains the store from the front: FirstItem, then RemoveFirst, each O(1)
// (an insert after some removals first rebuilds the index over what is left).
// FirstItem and RemoveFirst need ItemCount() >= 1 (otherwise: an empty text / nothing happens).

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace pipeline {

class DictionaryStore {
  public:
    DictionaryStore();
    DictionaryStore(const DictionaryStore&) = delete;
    DictionaryStore& operator=(const DictionaryStore&) = delete;

    void AddWord(std::u16string_view text);
    void AddText(std::u16string_view text, bool ignoreCase);

    // Saturates at INT32_MAX.
    int32_t ItemCount() const;
    size_t size() const { return m_items.size(); }
    std::u16string_view FirstItem() const;
    void RemoveFirst();

    // Total UTF-16 length of the held texts (to size the result body once).
    size_t totalLength() const { return m_totalLength; }

  private:
    // Hash and equality over views into m_items; whether they fold letter case is a property
    // of the index, set when the index is (re)built.
    struct KeyHash {
        bool foldCase = false;
        size_t operator()(std::u16string_view text) const;
    };
    struct KeyEqual {
        bool foldCase = false;
        bool operator()(std::u16string_view a, std::u16string_view b) const;
    };
    using Index = std::unordered_set<std::u16string_view, KeyHash, KeyEqual>;

    void add(std::u16string_view text, bool foldCase);
    void rebuildIndex(bool foldCase);

    // A deque never moves its elements on push_back/pop_front, so the views in the index stay
    // valid while their elements live.
    std::deque<std::u16string> m_items;
    Index m_index;
    bool m_foldCase = true;
    bool m_indexDropped = false;  // since the first RemoveFirst; add() rebuilds it
    size_t m_totalLength = 0;
};

}  // namespace pipeline
