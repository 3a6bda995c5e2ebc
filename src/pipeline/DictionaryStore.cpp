#include "pipeline/DictionaryStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "pipeline/TextRules.h"

namespace pipeline {

// Texts one after another in large blocks; a block is never moved or freed before the arena.
class DictionaryStore::Arena {
  public:
    const char16_t* copy(std::u16string_view text) {
        if (text.empty()) return u"";
        if (text.size() > kBlockUnits / 4) {
            // A long text gets a block of its own, so the current block's free end is kept.
            m_blocks.emplace_back(new char16_t[text.size()]);
            std::memcpy(m_blocks.back().get(), text.data(), text.size() * sizeof(char16_t));
            return m_blocks.back().get();
        }
        if (text.size() > m_free) {
            m_blocks.emplace_back(new char16_t[kBlockUnits]);
            m_next = m_blocks.back().get();
            m_free = kBlockUnits;
        }
        char16_t* at = m_next;
        std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
        m_next += text.size();
        m_free -= text.size();
        return at;
    }

  private:
    static constexpr size_t kBlockUnits = size_t{1} << 18;  // 512 KiB
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    char16_t* m_next = nullptr;
    size_t m_free = 0;
};

namespace {

constexpr size_t kFirstCapacity = 1024;  // slots; always a power of two

// The index stays at most three quarters full.
bool tooFull(size_t items, size_t capacity) { return items * 4 > capacity * 3; }

uint32_t finishHash(uint64_t h) {
    // Spreads every input bit over the high half, which is all the index keeps.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h >> 32);
}

}  // namespace

DictionaryStore::DictionaryStore()
    : m_arena(std::make_unique<Arena>()), m_slots(kFirstCapacity), m_mask(kFirstCapacity - 1) {}

DictionaryStore::~DictionaryStore() = default;

void DictionaryStore::AddWord(std::u16string_view text) { add(text, true); }

void DictionaryStore::AddText(std::u16string_view text, bool ignoreCase) { add(text, ignoreCase); }

uint32_t DictionaryStore::keyHash(std::u16string_view text) const {
    // FNV-1a over the code units, lower-cased when the index folds case: texts equal under
    // sameKey hash alike.
    uint64_t h = 1469598103934665603ull;
    if (m_foldCase) {
        for (char16_t c : text) h = (h ^ lowerUnit(c)) * 1099511628211ull;
    } else {
        for (char16_t c : text) h = (h ^ c) * 1099511628211ull;
    }
    return finishHash(h);
}

bool DictionaryStore::sameKey(const Item& item, std::u16string_view text) const {
    if (item.length != text.size()) return false;
    if (!m_foldCase) return std::equal(text.begin(), text.end(), item.text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t a = item.text[i];
        const char16_t b = text[i];
        if (a != b && lowerUnit(a) != lowerUnit(b)) return false;
    }
    return true;
}

int64_t DictionaryStore::find(std::u16string_view text, uint32_t hash, size_t& slot) const {
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (s.numberPlusOne == 0) {
            slot = i;
            return -1;
        }
        if (s.hash == hash && sameKey(m_items[s.numberPlusOne - 1], text)) {
            return static_cast<int64_t>(s.numberPlusOne) - 1;
        }
    }
}

void DictionaryStore::add(std::u16string_view text, bool foldCase) {
    if (m_indexStale || foldCase != m_foldCase) rebuildIndex(foldCase);
    const uint32_t hash = keyHash(text);
    size_t slot = 0;
    const int64_t found = find(text, hash, slot);
    if (found >= 0) {
        count(static_cast<size_t>(found));
        return;
    }
    const size_t number = m_items.size();
    m_items.push_back({copyToArena(text), static_cast<uint32_t>(text.size()), 0});
    m_totalLength += text.size();
    m_slots[slot] = {hash, static_cast<uint32_t>(number + 1)};
    count(number);
    if (tooFull(m_items.size() - m_front, m_slots.size())) growIndex();
}

const char16_t* DictionaryStore::copyToArena(std::u16string_view text) {
    // Item numbers and lengths are 32-bit in the index; no document comes near either limit,
    // and a store that would pass them is out of memory for the run's purposes.
    if (text.size() > std::numeric_limits<uint32_t>::max() ||
        m_items.size() >= std::numeric_limits<uint32_t>::max() - 1) {
        throw std::bad_alloc();
    }
    return m_arena->copy(text);
}

void DictionaryStore::count(size_t number) {
    uint32_t& total = m_items[number].count;
    if (total != std::numeric_limits<uint32_t>::max()) ++total;
    if (!m_countPerSource) return;
    if (m_sourceCounts.size() <= m_source) m_sourceCounts.resize(m_source + 1);
    std::vector<uint32_t>& counts = m_sourceCounts[m_source];
    if (counts.size() <= number) counts.resize(std::max(number + 1, counts.size() * 2));
    if (counts[number] != std::numeric_limits<uint32_t>::max()) ++counts[number];
}

void DictionaryStore::setSource(size_t source) {
    m_source = source;
    if (m_sourceCounts.size() <= source) m_sourceCounts.resize(source + 1);
}

void DictionaryStore::placeInIndex(uint32_t hash, size_t number) {
    size_t i = hash & m_mask;
    while (m_slots[i].numberPlusOne != 0) i = (i + 1) & m_mask;
    m_slots[i] = {hash, static_cast<uint32_t>(number + 1)};
}

void DictionaryStore::growIndex() {
    // The slot's hash alone places it again: growing never reads an item or its text.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.numberPlusOne != 0) placeInIndex(s.hash, s.numberPlusOne - 1);
    }
}

void DictionaryStore::rebuildIndex(bool foldCase) {
    // A run keeps one comparison throughout and never inserts after draining; this serves a
    // caller that does either. The index then answers for the new comparison over what is still
    // held. Items that are equal under the new comparison stay (they were distinct when they
    // came in).
    m_foldCase = foldCase;
    size_t capacity = kFirstCapacity;
    while (tooFull(size() + 1, capacity)) capacity *= 2;
    m_slots.assign(capacity, Slot{0, 0});
    m_mask = capacity - 1;
    for (size_t n = m_front; n < m_items.size(); ++n) {
        placeInIndex(keyHash(itemText(n)), n);
    }
    m_indexStale = false;
}

int32_t DictionaryStore::ItemCount() const {
    constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(size(), kMax));
}

std::u16string_view DictionaryStore::FirstItem() const {
    return m_front < m_items.size() ? itemText(m_front) : std::u16string_view();
}

void DictionaryStore::RemoveFirst() {
    if (m_front >= m_items.size()) return;
    // The result writer empties the whole store: the index goes at once, and is rebuilt from
    // what is left should an insert follow.
    if (!m_indexStale) {
        std::vector<Slot>().swap(m_slots);
        m_indexStale = true;
    }
    m_totalLength -= m_items[m_front].length;
    ++m_front;
}

void DictionaryStore::clear() {
    m_arena = std::make_unique<Arena>();
    std::vector<Item>().swap(m_items);
    m_front = 0;
    std::vector<std::vector<uint32_t>>().swap(m_sourceCounts);
    m_source = 0;
    m_totalLength = 0;
    rebuildIndex(m_foldCase);
}

std::u16string_view DictionaryStore::itemText(size_t number) const {
    const Item& item = m_items[number];
    return {item.text, item.length};
}

uint32_t DictionaryStore::occurrences(size_t number) const { return m_items[number].count; }

uint32_t DictionaryStore::sourceOccurrences(size_t number, size_t source) const {
    if (source >= m_sourceCounts.size()) return 0;
    const std::vector<uint32_t>& counts = m_sourceCounts[source];
    return number < counts.size() ? counts[number] : 0;
}

}  // namespace pipeline
