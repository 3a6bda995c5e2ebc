#include "pipeline/DictionaryStore.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "pipeline/TextRules.h"

namespace pipeline {

// An item: its number and count, and its text right after them.
struct DictionaryStore::Record {
    uint32_t number;
    uint32_t count;
    uint32_t length;

    const char16_t* text() const { return reinterpret_cast<const char16_t*>(this + 1); }
    std::u16string_view view() const { return {text(), length}; }
};

// Records one after another in blocks that are never moved or freed before the whole. A record
// is found by a 32-bit position: the block's number in the high bits, the record's offset in
// the block (in 4-byte units) in the low ones.
class DictionaryStore::Records {
  public:
    // Throws std::bad_alloc when the text is too long to record or the positions run out.
    uint32_t add(uint32_t number, std::u16string_view text) {
        const size_t units = unitsFor(text.size());
        uint32_t position = 0;
        if (units > kLargestBlock / 4) {
            // A long text gets a block of its own, so the current block's free end is kept.
            position = newBlock(units) << kOffsetBits;
        } else {
            if (units > m_free) startBlock(units);
            position = (m_current << kOffsetBits) | static_cast<uint32_t>(m_used);
            m_used += units;
            m_free -= units;
        }
        auto* record = new (at(position)) Record{number, 0, static_cast<uint32_t>(text.size())};
        std::memcpy(record + 1, text.data(), text.size() * sizeof(char16_t));
        return position;
    }

    Record* at(uint32_t position) const {
        return reinterpret_cast<Record*>(m_blocks[position >> kOffsetBits].get() +
                                         (position & kOffsetMask));
    }

  private:
    using Unit = uint32_t;
    static_assert(sizeof(Record) % sizeof(Unit) == 0 && alignof(Record) <= alignof(Unit));
    static constexpr uint32_t kOffsetBits = 22;
    static constexpr uint32_t kOffsetMask = (uint32_t{1} << kOffsetBits) - 1;
    static constexpr size_t kFirstBlock = size_t{1} << 14;            // 64 KiB
    static constexpr size_t kLargestBlock = size_t{1} << kOffsetBits;  // 16 MiB
    static constexpr size_t kMaxBlocks = size_t{1} << (32 - kOffsetBits);

    static size_t unitsFor(size_t length) {
        if (length > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
        return (sizeof(Record) + length * sizeof(char16_t) + sizeof(Unit) - 1) / sizeof(Unit);
    }

    // Blocks grow with the store, so a small run takes little memory and a large one few
    // allocations.
    void startBlock(size_t units) {
        const size_t size = std::max(units, std::min(kLargestBlock, m_nextSize));
        m_nextSize = std::min(kLargestBlock, m_nextSize * 2);
        m_current = newBlock(size);
        m_used = 0;
        m_free = size;
    }

    uint32_t newBlock(size_t units) {
        if (m_blocks.size() >= kMaxBlocks) throw std::bad_alloc();
        m_blocks.emplace_back(new Unit[units]);
        return static_cast<uint32_t>(m_blocks.size() - 1);
    }

    std::vector<std::unique_ptr<Unit[]>> m_blocks;
    uint32_t m_current = 0;
    size_t m_used = 0;
    size_t m_free = 0;
    size_t m_nextSize = kFirstBlock;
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
    : m_records(std::make_unique<Records>()), m_slots(kFirstCapacity), m_mask(kFirstCapacity - 1) {}

DictionaryStore::~DictionaryStore() = default;

void DictionaryStore::AddWord(std::u16string_view text) { add(text, true); }

uint32_t DictionaryStore::lowerCaseWordHash(std::u16string_view text) {
    const uint32_t hash = keyHash(text, true);
    prefetchSlot(hash);
    return hash;
}

void DictionaryStore::prefetchSlot(uint32_t hash) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & m_mask]);
}

void DictionaryStore::prefetchItem(uint32_t hash) const {
    if (m_slots.empty() || m_indexStale) return;
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (s.positionPlusOne == 0) return;
        if (s.hash == hash) {
            __builtin_prefetch(m_records->at(s.positionPlusOne - 1));
            return;
        }
    }
}

void DictionaryStore::AddLowerCaseWord(std::u16string_view text, uint32_t hash) {
    addHashed(text, true, hash);
}

void DictionaryStore::AddText(std::u16string_view text, bool ignoreCase) {
    add(text, ignoreCase);
}

namespace {

// Up to four code units from `at` as one number, lower-cased when `fold` says so.
template <bool fold>
uint64_t unitsAt(std::u16string_view text, size_t at, size_t count) {
    uint64_t chunk = 0;
    for (size_t k = 0; k < count; ++k) {
        const char16_t c = fold ? lowerUnit(text[at + k]) : text[at + k];
        chunk |= uint64_t{c} << (16 * k);
    }
    return chunk;
}

// The hash is made four code units at a time: these are its steps.
uint64_t startHash(size_t size) { return 0x9E3779B97F4A7C15ull ^ size; }

uint64_t mixFour(uint64_t h, uint64_t units) {
    h = (h ^ units) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 29);
}

uint32_t endHash(uint64_t h, uint64_t lastUnits) {
    return finishHash((h ^ lastUnits) * 0xc4ceb9fe1a85ec53ull);
}

// Texts equal under sameKey hash alike.
template <bool fold>
uint32_t hashOf(std::u16string_view text) {
    uint64_t h = startHash(text.size());
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) h = mixFour(h, unitsAt<fold>(text, i, 4));
    return endHash(h, unitsAt<fold>(text, i, text.size() - i));
}

}  // namespace

uint32_t DictionaryStore::lowerCaseCopy(std::u16string& out, std::u16string_view text) {
    out.resize(text.size());
    char16_t* to = out.data();
    uint64_t h = startHash(text.size());
    uint64_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (U16_IS_SURROGATE(c)) {
            // Rare: lower-cased by the general rule, which may change characters beyond the
            // units, then hashed anew.
            assignLowerCase(out, text);
            return hashOf<false>(out);
        }
        to[i] = lowerUnit(c);
        units |= uint64_t{to[i]} << (16 * (i % 4));
        if (i % 4 == 3) {
            h = mixFour(h, units);
            units = 0;
        }
    }
    return endHash(h, units);
}

uint32_t DictionaryStore::keyHash(std::u16string_view text, bool folded) const {
    return m_foldCase && !folded ? hashOf<true>(text) : hashOf<false>(text);
}

bool DictionaryStore::sameKey(const Record& record, std::u16string_view text) const {
    if (record.length != text.size()) return false;
    const char16_t* stored = record.text();
    if (!m_foldCase) return std::equal(text.begin(), text.end(), stored);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t a = stored[i];
        const char16_t b = text[i];
        if (a != b && lowerUnit(a) != lowerUnit(b)) return false;
    }
    return true;
}

DictionaryStore::Record* DictionaryStore::find(std::u16string_view text, uint32_t hash,
                                               size_t& slot) const {
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (s.positionPlusOne == 0) {
            slot = i;
            return nullptr;
        }
        if (s.hash != hash) continue;
        Record* candidate = m_records->at(s.positionPlusOne - 1);
        if (sameKey(*candidate, text)) return candidate;
    }
}

void DictionaryStore::add(std::u16string_view text, bool foldCase) {
    if (m_indexStale || foldCase != m_foldCase) rebuildIndex(foldCase);
    addHashed(text, foldCase, keyHash(text));
}

// The hash of a folded text is the same whether the index folds case or not.
void DictionaryStore::addHashed(std::u16string_view text, bool foldCase, uint32_t hash) {
    if (m_indexStale || foldCase != m_foldCase) rebuildIndex(foldCase);
    size_t slot = 0;
    if (Record* found = find(text, hash, slot)) {
        count(*found);
        return;
    }
    // Item numbers are 32-bit in the records; a store that would pass them is out of memory
    // for the run's purposes.
    if (m_positions.size() >= std::numeric_limits<uint32_t>::max() - 1) throw std::bad_alloc();
    const auto number = static_cast<uint32_t>(m_positions.size());
    // Should the number not fit in, the record is left unreachable: the store is unchanged.
    const uint32_t position = m_records->add(number, text);
    m_positions.push_back(position);
    m_totalLength += text.size();
    m_slots[slot] = {hash, position + 1};
    count(*m_records->at(position));
    if (tooFull(size(), m_slots.size())) growIndex();
}

void DictionaryStore::count(Record& record) {
    if (record.count != std::numeric_limits<uint32_t>::max()) ++record.count;
    if (!m_countPerSource) return;
    const size_t number = record.number;
    if (m_sourceCounts.size() <= m_source) m_sourceCounts.resize(m_source + 1);
    std::vector<uint32_t>& counts = m_sourceCounts[m_source];
    if (counts.size() <= number) counts.resize(std::max(number + 1, counts.size() * 2));
    if (counts[number] != std::numeric_limits<uint32_t>::max()) ++counts[number];
}

void DictionaryStore::setSource(size_t source) {
    m_source = source;
    if (m_sourceCounts.size() <= source) m_sourceCounts.resize(source + 1);
}

void DictionaryStore::placeInIndex(uint32_t hash, uint32_t position) {
    size_t i = hash & m_mask;
    while (m_slots[i].positionPlusOne != 0) i = (i + 1) & m_mask;
    m_slots[i] = {hash, position + 1};
}

void DictionaryStore::growIndex() {
    // The slot's hash alone places it again: growing never reads an item or its text.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& s : old) {
        if (s.positionPlusOne != 0) placeInIndex(s.hash, s.positionPlusOne - 1);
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
    for (size_t n = m_front; n < m_positions.size(); ++n) {
        placeInIndex(keyHash(itemText(n)), m_positions[n]);
    }
    m_indexStale = false;
}

int32_t DictionaryStore::ItemCount() const {
    constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(size(), kMax));
}

std::u16string_view DictionaryStore::FirstItem() const {
    return m_front < m_positions.size() ? itemText(m_front) : std::u16string_view();
}

void DictionaryStore::RemoveFirst() {
    if (m_front >= m_positions.size()) return;
    // The result writer empties the whole store: the index goes at once, and is rebuilt from
    // what is left should an insert follow.
    if (!m_indexStale) {
        std::vector<Slot>().swap(m_slots);
        m_indexStale = true;
    }
    m_totalLength -= record(m_front).length;
    ++m_front;
}

void DictionaryStore::clear() {
    m_records = std::make_unique<Records>();
    std::vector<uint32_t>().swap(m_positions);
    m_front = 0;
    std::vector<std::vector<uint32_t>>().swap(m_sourceCounts);
    m_source = 0;
    m_totalLength = 0;
    rebuildIndex(m_foldCase);
}

const DictionaryStore::Record& DictionaryStore::record(size_t number) const {
    return *m_records->at(m_positions[number]);
}

std::u16string_view DictionaryStore::itemText(size_t number) const {
    return record(number).view();
}

uint32_t DictionaryStore::occurrences(size_t number) const { return record(number).count; }

uint32_t DictionaryStore::sourceOccurrences(size_t number, size_t source) const {
    if (source >= m_sourceCounts.size()) return 0;
    const std::vector<uint32_t>& counts = m_sourceCounts[source];
    return number < counts.size() ? counts[number] : 0;
}

}  // namespace pipeline
