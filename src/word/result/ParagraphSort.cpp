#include "word/result/ParagraphSort.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "word/result/CyrillicKeys.h"
#include "word/result/InParallel.h"

namespace word {
namespace {

// Sort keys in large blocks, each ending with its 0 byte, so that a comparison is a strcmp and
// each key is computed once. Blocks never move: a key stays where it was made.
class SortKeys {
  public:
    // Keys of plain Russian words are written by `cyrillic` (made from the same collator as
    // the one add() is given) rather than by the collator.
    void writePlainWordsWith(const CyrillicKeys* cyrillic) {
        m_cyrillic = cyrillic && cyrillic->usable() ? cyrillic : nullptr;
    }

    // Keys `text` as the next one. May throw std::bad_alloc.
    bool add(const icu::Collator& collator, std::u16string_view text) {
        if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
        const int32_t length = static_cast<int32_t>(text.size());
        if (m_free < kLeastRoom) newBlock(kBlockBytes);
        if (m_cyrillic) {
            if (const size_t written = m_cyrillic->write(text, m_next, m_free)) {
                m_keys.push_back(reinterpret_cast<const char*>(m_next));
                m_next += written;
                m_free -= written;
                return true;
            }
        }
        int32_t needed = collator.getSortKey(text.data(), length, m_next, roomFor(m_free));
        if (needed <= 0) return false;
        if (static_cast<size_t>(needed) > m_free) {
            newBlock(std::max(kBlockBytes, static_cast<size_t>(needed)));
            needed = collator.getSortKey(text.data(), length, m_next, roomFor(m_free));
            if (needed <= 0 || static_cast<size_t>(needed) > m_free) return false;
        }
        m_keys.push_back(reinterpret_cast<const char*>(m_next));
        m_next += needed;
        m_free -= static_cast<size_t>(needed);
        return true;
    }

    // The keys of texts [begin, end). May throw std::bad_alloc.
    template <class Texts>
    bool build(const icu::Collator& collator, const Texts& texts, size_t begin, size_t end) {
        m_begin = begin;
        m_keys.reserve(end - begin);
        for (size_t i = begin; i < end; ++i) {
            if (!add(collator, texts[i])) return false;
        }
        return true;
    }

    const char* key(size_t index) const { return m_keys[index - m_begin]; }
    size_t size() const { return m_keys.size(); }

  private:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    // Below this much room a block is left for a new one rather than tried: a word's key takes
    // a few dozen bytes.
    static constexpr size_t kLeastRoom = 64;

    static int32_t roomFor(size_t free) {
        return static_cast<int32_t>(std::min(free, static_cast<size_t>(INT32_MAX)));
    }
    void newBlock(size_t bytes) {
        m_blocks.emplace_back(new uint8_t[bytes]);
        m_next = m_blocks.back().get();
        m_free = bytes;
    }

    const CyrillicKeys* m_cyrillic = nullptr;
    size_t m_begin = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;
    uint8_t* m_next = nullptr;
    size_t m_free = 0;
    std::vector<const char*> m_keys;
};

// Below this many texts a second thread costs more than it saves.
constexpr size_t kTwoThreadsFrom = 1 << 16;

// The keys of the first `count` texts; a large list is keyed in two halves on two threads,
// each with a collator of its own.
class KeyTable {
  public:
    template <class Texts>
    bool build(const icu::Collator& collator, const Texts& texts, size_t count) {
        std::unique_ptr<icu::Collator> own(count >= kTwoThreadsFrom ? collator.clone() : nullptr);
        m_split = own ? count / 2 : count;
        const CyrillicKeys cyrillic(collator);  // read only: both threads share it
        m_first.writePlainWordsWith(&cyrillic);
        m_second.writePlainWordsWith(&cyrillic);
        bool secondOk = true;
        bool firstOk = false;
        inParallel(
            [&] {
                if (m_split == count) return;
                try {
                    secondOk = m_second.build(*own, texts, m_split, count);
                } catch (const std::bad_alloc&) {
                    secondOk = false;
                }
            },
            [&] { firstOk = m_first.build(collator, texts, 0, m_split); });
        return firstOk && secondOk;
    }

    const char* key(size_t index) const {
        return index < m_split ? m_first.key(index) : m_second.key(index);
    }

  private:
    SortKeys m_first;
    SortKeys m_second;
    size_t m_split = 0;
};

// What the sort moves around: the first sixteen bytes of a paragraph's key, read as two
// big-endian numbers, beside the paragraph's index. Most comparisons are settled by the prefix
// alone, without a visit to the key buffer, which for a large dictionary is far out of cache
// (words sharing their first four or five letters share the first eight bytes).
struct SortEntry {
    uint64_t prefix = 0;
    uint64_t prefix2 = 0;
    uint32_t index = 0;
    bool empty = false;
};

// The first eight bytes of `key` as one big-endian number, zero past the key's end as strcmp
// sees them; `ended` tells whether the key's terminating 0 is among them.
uint64_t keyPrefix(const char* key, bool& ended) {
    uint64_t prefix = 0;
    size_t i = 0;
    for (; i < 8 && key[i] != 0; ++i) prefix = prefix << 8 | static_cast<uint8_t>(key[i]);
    ended = i < 8;
    return i == 0 ? 0 : prefix << (8 * (8 - i));
}

SortEntry entryFor(const char* key, size_t index, bool empty) {
    SortEntry entry{0, 0, static_cast<uint32_t>(index), empty};
    bool ended = false;
    entry.prefix = keyPrefix(key, ended);
    if (!ended) entry.prefix2 = keyPrefix(key + 8, ended);
    return entry;
}

// entryLess for entries with equal prefixes: the rest of the keys, then the original order.
template <class Keys>
[[gnu::noinline]] bool equalPrefixesLess(const Keys& keys, const SortEntry& a,
                                         const SortEntry& b) {
    // Equal prefixes holding a key's terminating 0 are equal keys.
    if ((a.prefix & 0xFF) != 0 && (a.prefix2 & 0xFF) != 0) {
        const int order = std::strcmp(keys.key(a.index) + 16, keys.key(b.index) + 16);
        if (order != 0) return order < 0;
    }
    return a.index < b.index;
}

// Empty texts first, then the order of strcmp over the whole keys, then the original order:
// a strict total order, so an unstable sort gives the stable result. The prefixes settle
// nearly every comparison, in line in the sort's loop.
template <class Keys>
inline bool entryLess(const Keys& keys, const SortEntry& a, const SortEntry& b) {
    if (a.empty != b.empty) return a.empty;
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    return equalPrefixesLess(keys, a, b);
}

// Merges the sorted [a, a + aCount) and [b, b + bCount) into `out`: on two threads when they
// are large, each merging the entries on its side of one cut through both.
template <class Less>
void mergeInto(const SortEntry* a, size_t aCount, const SortEntry* b, size_t bCount,
               SortEntry* out, const Less& less) {
    if (aCount + bCount < kTwoThreadsFrom) {
        std::merge(a, a + aCount, b, b + bCount, out, less);
        return;
    }
    // The order is total: everything before the cut is less than a[aCut], the rest is not.
    const size_t aCut = aCount / 2;
    const size_t bCut = static_cast<size_t>(std::lower_bound(b, b + bCount, a[aCut], less) - b);
    inParallel(
        [&] { std::merge(a + aCut, a + aCount, b + bCut, b + bCount, out + aCut + bCut, less); },
        [&] { std::merge(a, a + aCut, b, b + bCut, out, less); });
}

// Merges the sorted runs of `entries`, which start at `starts` (ascending, the first at 0), into
// one, a pair of runs at a time. May throw std::bad_alloc.
template <class Less>
void mergeRuns(std::vector<SortEntry>& entries, std::vector<size_t> starts, const Less& less) {
    if (starts.size() < 2) return;
    std::vector<SortEntry> buffer(entries.size());
    SortEntry* from = entries.data();
    SortEntry* to = buffer.data();
    while (starts.size() > 1) {
        const auto endOf = [&](size_t run) {
            return run + 1 < starts.size() ? starts[run + 1] : entries.size();
        };
        std::vector<size_t> merged;
        for (size_t run = 0; run < starts.size(); run += 2) {
            merged.push_back(starts[run]);
            if (run + 1 < starts.size()) {
                mergeInto(from + starts[run], starts[run + 1] - starts[run], from + starts[run + 1],
                          endOf(run + 1) - starts[run + 1], to + starts[run], less);
            } else {
                std::copy(from + starts[run], from + endOf(run), to + starts[run]);
            }
        }
        starts.swap(merged);
        std::swap(from, to);
    }
    if (from == buffer.data()) entries.swap(buffer);
}

// Sorts entries [begin, end): a large range in two halves at once, to be merged later; the
// second half's start is then added to `starts`.
template <class Less>
void sortRange(std::vector<SortEntry>& entries, size_t begin, size_t end,
               std::vector<size_t>& starts, const Less& less) {
    const auto at = [&](size_t i) { return entries.begin() + static_cast<std::ptrdiff_t>(i); };
    if (end - begin < kTwoThreadsFrom) {
        std::sort(at(begin), at(end), less);
        return;
    }
    const size_t middle = begin + (end - begin) / 2;
    inParallel([&] { std::sort(at(middle), at(end), less); },
               [&] { std::sort(at(begin), at(middle), less); });
    starts.push_back(middle);
}

// The first `count` texts in collation order, by their `keys`; may throw std::bad_alloc.
template <class Keys, class Texts>
std::vector<SortEntry> sortedByKeys(const Keys& keys, const Texts& texts, size_t count) {
    std::vector<SortEntry> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = entryFor(keys.key(i), i, texts[i].empty());
    const auto less = [&](const SortEntry& a, const SortEntry& b) { return entryLess(keys, a, b); };
    std::vector<size_t> starts{0};
    sortRange(order, 0, count, starts, less);
    mergeRuns(order, std::move(starts), less);
    return order;
}

// The first `count` texts in collation order; may throw std::bad_alloc.
template <class Texts>
std::optional<std::vector<SortEntry>> sortedEntries(const Texts& texts, size_t count) {
    const std::unique_ptr<icu::Collator> collator = makeSortCollator();
    if (!collator) return std::nullopt;
    if (count > UINT32_MAX) return std::nullopt;
    KeyTable keys;
    if (!keys.build(*collator, texts, count)) return std::nullopt;
    return sortedByKeys(keys, texts, count);
}

// Puts the first `count` paragraphs in `order`; the rest stay where they are.
void reorderFirst(ParagraphList& paragraphs, const std::vector<SortEntry>& order) {
    std::vector<uint32_t> positions;
    positions.reserve(paragraphs.size());
    for (const SortEntry& entry : order) positions.push_back(entry.index);
    for (size_t i = order.size(); i < paragraphs.size(); ++i) {
        positions.push_back(static_cast<uint32_t>(i));
    }
    paragraphs.reorder(positions);
}

// The keys made ahead, as the keys of a list whose first text is the empty one before them.
class KeysAfterEmptyFirst {
  public:
    explicit KeysAfterEmptyFirst(const SortKeys& keys) : m_keys(keys) {}
    const char* key(size_t index) const { return index == 0 ? "" : m_keys.key(index - 1); }

  private:
    const SortKeys& m_keys;
};

// entryLess as a function object.
template <class Keys>
struct EntryOrder {
    Keys keys;
    bool operator()(const SortEntry& a, const SortEntry& b) const { return entryLess(keys, a, b); }
};

}  // namespace

std::unique_ptr<icu::Collator> makeSortCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale("ru"), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    // Tertiary keys compare base letters first, then accents, and case only after both: the
    // case-insensitive order with case as the final tie-break.
    collator->setStrength(icu::Collator::TERTIARY);
    collator->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
    // The Russian rules move Cyrillic ahead of every other script; the word processor's sort
    // keeps the common order: digits, then Latin, then Cyrillic.
    const int32_t noReordering = UCOL_REORDER_CODE_NONE;
    collator->setReorderCodes(&noReordering, 1, status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

// The keys, and the sort's entries for the paragraphs they stand for (the empty one before the
// items first, then one per item), sorted a run at a time as they come: the sort that needs them
// is left with the last run and the merge.
class CollationKeys::Table {
  public:
    explicit Table(size_t sortedRun)
        : m_collator(makeSortCollator()), m_run(std::max<size_t>(sortedRun, 1)),
          m_usable(m_collator != nullptr) {
        m_entries.push_back(SortEntry{0, 0, 0, true});
        if (m_collator) {
            m_cyrillic.emplace(*m_collator);
            m_keys.writePlainWordsWith(&*m_cyrillic);
        }
    }

    bool add(std::u16string_view text) {
        if (!m_usable) return false;
        try {
            m_usable = m_keys.size() < UINT32_MAX - 1 && m_keys.add(*m_collator, text);
            if (m_usable) addEntry(text.empty());
        } catch (const std::bad_alloc&) {
            m_usable = false;
        }
        return m_usable;
    }
    bool usable() const { return m_usable; }
    size_t size() const { return m_keys.size(); }

    // The entries in collation order, which uses them up. May throw std::bad_alloc.
    std::vector<SortEntry> takeOrder() {
        std::vector<size_t> starts = m_runStarts;
        if (starts.back() == m_entries.size()) {
            starts.pop_back();
        } else {
            sortRange(m_entries, starts.back(), m_entries.size(), starts, less());
        }
        mergeRuns(m_entries, std::move(starts), less());
        m_usable = false;
        return std::move(m_entries);
    }

  private:
    EntryOrder<KeysAfterEmptyFirst> less() const {
        return EntryOrder<KeysAfterEmptyFirst>{KeysAfterEmptyFirst(m_keys)};
    }

    void addEntry(bool empty) {
        const size_t index = m_keys.size();  // the paragraph's number: the empty one is 0
        m_entries.push_back(entryFor(m_keys.key(index - 1), index, empty));
        const size_t start = m_runStarts.back();
        if (m_entries.size() - start < m_run) return;
        const auto at = [&](size_t i) { return m_entries.begin() + static_cast<std::ptrdiff_t>(i); };
        std::sort(at(start), m_entries.end(), less());
        m_runStarts.push_back(m_entries.size());
    }

    std::unique_ptr<icu::Collator> m_collator;
    std::optional<CyrillicKeys> m_cyrillic;
    size_t m_run;
    SortKeys m_keys;
    std::vector<SortEntry> m_entries;
    std::vector<size_t> m_runStarts{0};  // of the sorted runs, then of the entries not sorted yet
    bool m_usable;
};

CollationKeys::CollationKeys(size_t sortedRun) : m_table(std::make_unique<Table>(sortedRun)) {}
CollationKeys::~CollationKeys() = default;
bool CollationKeys::add(std::u16string_view text) noexcept { return m_table->add(text); }
bool CollationKeys::usable() const { return m_table->usable(); }
size_t CollationKeys::size() const { return m_table->size(); }

std::optional<std::vector<size_t>> collationOrder(const std::vector<std::u16string>& texts) {
    try {
        std::vector<size_t> positions;
        if (texts.size() < 2) {
            for (size_t i = 0; i < texts.size(); ++i) positions.push_back(i);
            return positions;
        }
        const std::optional<std::vector<SortEntry>> order = sortedEntries(texts, texts.size());
        if (!order) return std::nullopt;
        positions.reserve(order->size());
        for (const SortEntry& entry : *order) positions.push_back(entry.index);
        return positions;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool sortParagraphs(ParagraphList& paragraphs) {
    const bool keepClosingLast = paragraphs.size() > 1 && paragraphs.back().empty();
    const size_t count = paragraphs.size() - (keepClosingLast ? 1 : 0);
    if (count < 2) return true;
    try {
        const std::optional<std::vector<SortEntry>> order = sortedEntries(paragraphs, count);
        if (!order) return false;
        reorderFirst(paragraphs, *order);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool sortParagraphs(ParagraphList& paragraphs, CollationKeys& keys) {
    const bool fits = keys.usable() && paragraphs.size() == keys.size() + 2 &&
                      paragraphs.front().empty() && paragraphs.back().empty();
    if (!fits) return sortParagraphs(paragraphs);
    try {
        // The closing paragraph stays last.
        reorderFirst(paragraphs, keys.m_table->takeOrder());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace word
