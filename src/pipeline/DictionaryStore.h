#pragma once
// The distinct items of one run, in the order they were first met.
//
// Words (AddWord) are held under a key that ignores letter case: "Дом", "дом" and "ДОМ" are one
// key, and the first form met is the one kept. Sentences and paragraphs (AddText) compare
// exactly, or after lower-casing both sides when ignoreCase is set; the stored text keeps its
// own case either way. A duplicate is dropped without a word. Both lookups are hashed, so an
// insert costs the same however many items are held.
//
// The result writer drains the store from the front: FirstItem, then RemoveFirst, each O(1).
// FirstItem and RemoveFirst need ItemCount() >= 1 (otherwise: an empty text / nothing happens).
//
// Layout. Each item is one record, its number, count and text together, so that a duplicate
// costs two memory reads that miss the cache (the index slot, the record) rather than three.
// Records lie one after another in a few large blocks that are never moved or freed before the
// store itself, so a view of an item's text stays valid for the store's whole life, drained or
// not. Each item is numbered from 0 in the order it was first met; the index is a flat
// open-addressing table (linear probing) of (hash, record position) pairs. Draining only moves
// the front number on: nothing is freed item by item, and everything goes at once with the
// store.
//
// Counts. Every item carries how often it was added (its first time and every duplicate), and,
// when per-source counting is switched on before the first insert, how often each source added
// it. A run numbers its sources from 0 in the order it opens them and calls setSource before
// walking each one. The counts and texts of drained items stay readable.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pipeline {

class DictionaryStore {
  public:
    DictionaryStore();
    ~DictionaryStore();
    DictionaryStore(const DictionaryStore&) = delete;
    DictionaryStore& operator=(const DictionaryStore&) = delete;

    void AddWord(std::u16string_view text);
    void AddText(std::u16string_view text, bool ignoreCase);

    // AddWord for a text that lower-casing leaves as it is (the run lower-cased it already), in
    // steps, so that the memory it needs is on its way while the caller does other work: the
    // hash (which also asks for the index slot it points at), then (once that slot is at hand)
    // prefetchItem for the item already stored under the hash, if any, then AddLowerCaseWord
    // with the hash.
    uint32_t lowerCaseWordHash(std::u16string_view text);
    void prefetchItem(uint32_t hash) const;
    // The first step for a word the caller lower-cases itself: copies `text` lower-cased into
    // `out` and returns the hash lowerCaseWordHash gives the copy, in one pass over the text.
    static uint32_t lowerCaseCopy(std::u16string& out, std::u16string_view text);
    // Then asks for the index slot of that hash, as lowerCaseWordHash does.
    void prefetchSlot(uint32_t hash) const;
    void AddLowerCaseWord(std::u16string_view text, uint32_t hash);

    // Items held (not yet drained). ItemCount saturates at INT32_MAX.
    int32_t ItemCount() const;
    size_t size() const { return m_positions.size() - m_front; }
    std::u16string_view FirstItem() const;
    void RemoveFirst();

    // Total UTF-16 length of the held texts (to size the result body once).
    size_t totalLength() const { return m_totalLength; }

    // Drops every item, drained or not, with their numbers and counts, and gives their memory
    // back in one go (the result writer calls it once the texts are in the result body).
    void clear();

    // --- Items by number: first-appearance order, counts ---

    // How many items were ever stored; numbers run from 0 to itemsMet() - 1 in the order the
    // items were first met. The drained ones keep their numbers, texts and counts.
    size_t itemsMet() const { return m_positions.size(); }
    // The number of the item FirstItem shows (== itemsMet() once drained).
    size_t frontNumber() const { return m_front; }
    // The stored form of item `number`; valid until the store is destroyed.
    std::u16string_view itemText(size_t number) const;
    // How many times item `number` was added, duplicates included (saturates at UINT32_MAX).
    uint32_t occurrences(size_t number) const;

    // Per-source counts, off by default (they cost 4 bytes per item and source). Switch on
    // before the first insert.
    void countPerSource(bool on) { m_countPerSource = on; }
    bool countsPerSource() const { return m_countPerSource; }
    // The source whose items come next, numbered from 0 in the run's order; 0 until set.
    void setSource(size_t source);
    // How many times source `source` added item `number` (0 when counting per source is off).
    uint32_t sourceOccurrences(size_t number, size_t source) const;

  private:
    struct Record;
    class Records;
    // An index slot: the key's hash (its low bits are the home slot; all of it is compared
    // first, so most probes never touch the record) and the record's position + 1 (0 = empty).
    struct Slot {
        uint32_t hash;
        uint32_t positionPlusOne;
    };

    void add(std::u16string_view text, bool foldCase);
    void addHashed(std::u16string_view text, bool foldCase, uint32_t hash);
    // The record equal to `text` under the index's comparison, or null with `slot` at the free
    // slot where it belongs.
    Record* find(std::u16string_view text, uint32_t hash, size_t& slot) const;
    // The hash of `text`'s key: the text lower-cased when the index folds case, unless it is
    // `folded` already.
    uint32_t keyHash(std::u16string_view text, bool folded = false) const;
    bool sameKey(const Record& record, std::u16string_view text) const;
    void placeInIndex(uint32_t hash, uint32_t position);
    void growIndex();
    void rebuildIndex(bool foldCase);
    void count(Record& record);
    const Record& record(size_t number) const;

    std::unique_ptr<Records> m_records;
    std::vector<uint32_t> m_positions;  // [number]: where the item's record is
    size_t m_front = 0;  // number of the first item not yet drained
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    bool m_foldCase = true;
    bool m_indexStale = false;  // since the first RemoveFirst; add() rebuilds it
    size_t m_totalLength = 0;

    bool m_countPerSource = false;
    size_t m_source = 0;
    std::vector<std::vector<uint32_t>> m_sourceCounts;  // [source][number]
};

}  // namespace pipeline
