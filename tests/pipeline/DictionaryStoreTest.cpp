// The store's key rules: what counts as the same item, which form is kept, and the drain.

#include <gtest/gtest.h>

#include "pipeline/DictionaryStore.h"
#include "pipeline/TextRules.h"

namespace {

// How a row feeds the store: AddWord, or AddText with its case flag false or true.
enum class Insert { Word, Text, TextIgnoringCase };

struct StoreCase {
    const char* name;
    Insert insert;
    std::vector<std::u16string> added;
    std::vector<std::u16string> held;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class DictionaryStoreCases : public ::testing::TestWithParam<StoreCase> {};

// Takes and removes the front item once for each item counted at the start, so the result is in
// store order and the store ends empty.
std::vector<std::u16string> drain(pipeline::DictionaryStore& store) {
    std::vector<std::u16string> items;
    const int32_t n = store.ItemCount();
    for (int32_t i = 0; i < n; ++i) {
        items.emplace_back(store.FirstItem());
        store.RemoveFirst();
    }
    return items;
}

TEST_P(DictionaryStoreCases, KeepsFirstFormOfEachKey) {
    const StoreCase& c = GetParam();
    pipeline::DictionaryStore store;
    for (const std::u16string& text : c.added) {
        switch (c.insert) {
            case Insert::Word:
                store.AddWord(text);
                break;
            case Insert::Text:
                store.AddText(text, false);
                break;
            case Insert::TextIgnoringCase:
                store.AddText(text, true);
                break;
        }
    }
    EXPECT_EQ(drain(store), c.held);
    EXPECT_EQ(store.ItemCount(), 0);
}

// AddWord folds case whatever the options, Ё and Latin letters included, yet Ё and Е stay
// different keys. AddText compares exactly unless told to ignore case, and inner spaces and a
// final stop always count. Each key keeps its first form, in order of first appearance.
INSTANTIATE_TEST_SUITE_P(
    Keys, DictionaryStoreCases,
    ::testing::Values(
        StoreCase{
            "WordsIgnoreCaseWhateverTheOptions", Insert::Word, {u"Дом", u"дом", u"ДОМ"}, {u"Дом"}},
        StoreCase{"WordsLowerCasedArriveOnce", Insert::Word, {u"дом", u"дом"}, {u"дом"}},
        StoreCase{"WordsYoFolds", Insert::Word, {u"Ёж", u"ёж", u"ЁЖ"}, {u"Ёж"}},
        StoreCase{"WordsYoIsNotYe", Insert::Word, {u"ёж", u"еж"}, {u"ёж", u"еж"}},
        StoreCase{"WordsLatinFolds", Insert::Word, {u"Word", u"WORD", u"word"}, {u"Word"}},
        StoreCase{"NumbersAreKeysNotPositions",
                  Insert::Word,
                  {u"1990", u"2024", u"1990", u"1"},
                  {u"1990", u"2024", u"1"}},
        StoreCase{"WordsInOrderOfFirstAppearance",
                  Insert::Word,
                  {u"в", u"б", u"а", u"Б"},
                  {u"в", u"б", u"а"}},
        StoreCase{"SentencesExactByDefault",
                  Insert::Text,
                  {u"Это дом.", u"это дом."},
                  {u"Это дом.", u"это дом."}},
        StoreCase{"SentencesFoldWithIgnoreCase",
                  Insert::TextIgnoringCase,
                  {u"Это дом.", u"это дом.", u"ЭТО ДОМ."},
                  {u"Это дом."}},
        StoreCase{"InnerSpaceMatters",
                  Insert::Text,
                  {u"Это  дом.", u"Это дом."},
                  {u"Это  дом.", u"Это дом."}},
        StoreCase{"FinalStopMatters",
                  Insert::TextIgnoringCase,
                  {u"Это дом", u"Это дом."},
                  {u"Это дом", u"Это дом."}},
        StoreCase{"ExactDuplicateDropped",
                  Insert::Text,
                  {u"Абзац один", u"Абзац один"},
                  {u"Абзац один"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryStore, SurvivesGrowthAndInterleavedDrain) {
    // Views in the index must stay valid as the store grows far past small-string sizes.
    pipeline::DictionaryStore store;
    // 5000 distinct words, then their upper-case forms; every second form is refused, so the count
    // stays 5000.
    for (int i = 0; i < 5000; ++i) store.AddWord(pipeline::toUtf16("слово" + std::to_string(i)));
    for (int i = 0; i < 5000; ++i) store.AddWord(pipeline::toUtf16("СЛОВО" + std::to_string(i)));
    EXPECT_EQ(store.ItemCount(), 5000);
    // The front is still the first word added, so growth keeps insertion order.
    EXPECT_EQ(store.FirstItem(), u"слово0");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"слово1");
    EXPECT_EQ(store.ItemCount(), 4999);
}

void addLowerCaseWord(pipeline::DictionaryStore& store, std::u16string_view text) {
    // The lower-case path takes the hash from lowerCaseWordHash, prefetches with it, then adds the
    // word with that same hash. The text passed in must already be lower case.
    const uint32_t hash = store.lowerCaseWordHash(text);
    store.prefetchItem(hash);
    store.AddLowerCaseWord(text, hash);
}

// A word the run lower-cased already is looked up without folding it again: it must meet the
// same word added in any case, whatever its length (the key is hashed in pieces of four).
TEST(DictionaryStore, LowerCaseWordsMeetTheirOtherForms) {
    pipeline::DictionaryStore store;
    const std::u16string upper = u"АБВГДЕЖЗИЙКЛ";
    const std::u16string lower = u"абвгдежзийкл";
    // Lengths 1 to 12 cross several multiples of four. Each key is added in upper case by AddWord
    // and as lower case through the hashed path, and the second loop adds the lower form both
    // ways.
    for (size_t length = 1; length <= upper.size(); ++length) {
        store.AddWord(upper.substr(0, length));
        addLowerCaseWord(store, lower.substr(0, length));
    }
    for (size_t length = 1; length <= upper.size(); ++length) {
        store.AddWord(lower.substr(0, length));
        addLowerCaseWord(store, lower.substr(0, length));
    }
    ASSERT_EQ(store.ItemCount(), static_cast<int32_t>(upper.size()));
    for (size_t n = 0; n < upper.size(); ++n) {
        EXPECT_EQ(store.itemText(n), upper.substr(0, n + 1));
        // Four additions per key (upper by AddWord, lower hashed, lower by AddWord, lower hashed)
        // leave one item, in its first upper-case form, with 4 occurrences.
        EXPECT_EQ(store.occurrences(n), 4u);
    }
    // The other order: a key that first arrives on the lower-case path must still meet a
    // mixed-case AddWord, so only one item is added.
    addLowerCaseWord(store, u"кот");
    store.AddWord(u"КоТ");
    EXPECT_EQ(store.ItemCount(), static_cast<int32_t>(upper.size()) + 1);
}

// The one-pass copy gives the lower-cased text and the very hash the store gives that text, at
// every length around the hash's four-unit steps, with letters beyond the units' own rule too.
TEST(DictionaryStore, LowerCaseCopyHashesAsTheStoreDoes) {
    pipeline::DictionaryStore store;
    // The letters include escapes outside plain Cyrillic and Latin, one of them a surrogate pair.
    // Every start and length is tried, empty included, so some slices cut that pair in half.
    const std::u16string letters = u"ДоМ-Zx9ЁѢ\u0130\U00010400\u212Aя";
    // The target starts with unrelated, longer text, so lowerCaseCopy must replace it rather than
    // append.
    std::u16string copy = u"что-то длинное до";
    for (size_t from = 0; from < letters.size(); ++from) {
        for (size_t length = 0; from + length <= letters.size(); ++length) {
            const std::u16string_view text = std::u16string_view(letters).substr(from, length);
            const uint32_t hash = pipeline::DictionaryStore::lowerCaseCopy(copy, text);
            std::u16string expected;
            pipeline::assignLowerCase(expected, text);
            ASSERT_EQ(copy, expected) << from << "+" << length;
            // The returned hash must equal lowerCaseWordHash of the copied text, so it can go
            // straight to AddLowerCaseWord.
            EXPECT_EQ(hash, store.lowerCaseWordHash(copy)) << from << "+" << length;
        }
    }
}

TEST(DictionaryStore, InsertAfterPartialDrainSeesOnlyWhatIsLeft) {
    pipeline::DictionaryStore store;
    store.AddWord(u"дом");
    store.AddWord(u"кот");
    store.AddWord(u"лес");
    store.RemoveFirst();
    store.AddWord(u"КОТ");  // still held: refused
    store.AddWord(u"Дом");  // removed: comes in again, at the end
    // Lookup ignoring case finds the held "лес", so this is refused too.
    store.AddText(u"Лес", true);
    ASSERT_EQ(store.ItemCount(), 3);
    EXPECT_EQ(store.FirstItem(), u"кот");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"лес");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"Дом");
    store.RemoveFirst();
    EXPECT_EQ(store.ItemCount(), 0);
    // Once everything is drained, the first key's text can be added again.
    store.AddText(u"дом", false);
    EXPECT_EQ(store.ItemCount(), 1);
}

TEST(DictionaryStore, ViewsOutliveTheDrainAndTheGrowth) {
    // Texts live in blocks that never move: a view taken early reads the same after a hundred
    // thousand more inserts (long ones among them, and one too long to share a block) and
    // after the drain.
    pipeline::DictionaryStore store;
    store.AddWord(u"первое");
    const std::u16string_view first = store.FirstItem();
    const std::u16string longText(300000, u'ж');
    const std::u16string hugeText(2500000, u'щ');
    for (int i = 0; i < 100000; ++i) {
        store.AddWord(pipeline::toUtf16("w" + std::to_string(i)));
        // Long texts come at i = 0, 25000, 50000 and 75000, each unique through its suffix. The
        // huge text comes at i = 1, 40001 and 80001 and is held once.
        if (i % 25000 == 0) store.AddWord(longText + pipeline::toUtf16(std::to_string(i)));
        if (i % 40000 == 1) store.AddWord(hugeText);
    }
    // 1 first word + 100000 short words + 4 long texts + 1 huge text = 100006.
    ASSERT_EQ(store.ItemCount(), 100006);
    // Items run "первое", w0, the first long text, w1, then the huge text at index 4, met three
    // times.
    EXPECT_EQ(store.occurrences(4), 3u);  // the huge text, found again in its own block
    EXPECT_EQ(drain(store).size(), 100006u);
    EXPECT_EQ(first, u"первое");
    // Index 2 is the long text plus the suffix "0", one unit longer.
    EXPECT_EQ(store.itemText(2).size(), longText.size() + 1);
    EXPECT_EQ(store.itemText(4), hugeText);
    EXPECT_EQ(store.itemText(5), u"w2");
    EXPECT_EQ(store.itemText(100005), u"w99999");
    EXPECT_EQ(store.occurrences(100005), 1u);
    // After the drain, totalLength is 0, yet drained items can still be read by number.
    EXPECT_EQ(store.totalLength(), 0u);
}

TEST(DictionaryStore, CountsEveryOccurrenceInFirstAppearanceOrder) {
    pipeline::DictionaryStore store;
    // Per-source counting is switched on before any word is added, and setSource picks the source
    // that each later addition is charged to.
    store.countPerSource(true);
    store.setSource(0);
    for (const char16_t* word : {u"Дом", u"кот", u"ДОМ", u"дом"}) store.AddWord(word);
    store.setSource(2);  // source 1 did not open
    for (const char16_t* word : {u"лес", u"КОТ", u"Дом"}) store.AddWord(word);

    ASSERT_EQ(store.itemsMet(), 3u);
    struct Expected {
        std::u16string_view text;
        uint32_t total;
        uint32_t perSource[3];
    };
    // "Дом" is met three times in source 0 and once in source 2, for a total of 4; "кот" once in
    // each, and "лес" once in source 2.
    const Expected expected[] = {{u"Дом", 4, {3, 0, 1}}, {u"кот", 2, {1, 0, 1}}, {u"лес", 1, {0, 0, 1}}};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(store.itemText(n), expected[n].text);
        EXPECT_EQ(store.occurrences(n), expected[n].total);
        for (size_t source = 0; source < 3; ++source) {
            EXPECT_EQ(store.sourceOccurrences(n, source), expected[n].perSource[source]) << source;
        }
        // A source number never used gives 0 rather than failing.
        EXPECT_EQ(store.sourceOccurrences(n, 7), 0u);
    }
    // Drained items keep their numbers and counts.
    drain(store);
    // Draining all three items leaves frontNumber at 3, while each item's counts stay readable.
    EXPECT_EQ(store.frontNumber(), 3u);
    EXPECT_EQ(store.occurrences(0), 4u);
}

// Without countPerSource(true), setSource affects no per-source count. Totals still count both
// case forms of the sentence, and sourceOccurrences gives 0.
TEST(DictionaryStore, WithoutPerSourceCountingOnlyTotalsAreKept) {
    pipeline::DictionaryStore store;
    store.setSource(1);
    store.AddText(u"Это дом.", true);
    store.AddText(u"ЭТО ДОМ.", true);
    EXPECT_FALSE(store.countsPerSource());
    EXPECT_EQ(store.occurrences(0), 2u);
    EXPECT_EQ(store.sourceOccurrences(0, 1), 0u);
}

TEST(DictionaryStore, ManyKeysStayDistinctThroughIndexGrowth) {
    // Keys that differ in one unit anywhere, and the same keys in upper case, across several
    // doublings of the index: every first form is kept once, in order.
    pipeline::DictionaryStore store;
    std::vector<std::u16string> expected;
    for (int i = 0; i < 20000; ++i) {
        std::u16string key = u"абвгдежз";
        // Position i % 8 gets one of 32 letters, chosen by (i / 8) % 32, and the key ends with i /
        // 256. Some keys repeat, so `expected` takes only keys that grew the store. For example, i
        // = 8 gives "ббвгдежз0".
        key[static_cast<size_t>(i % 8)] = static_cast<char16_t>(u'а' + (i / 8) % 32);
        key += pipeline::toUtf16(std::to_string(i / 256));
        const size_t before = store.size();
        store.AddWord(key);
        if (store.size() > before) expected.push_back(key);
        std::u16string upper = key;
        for (char16_t& c : upper) {
            // Subtracting 0x20 moves а..я to А..Я; the digits stay as they are.
            if (c >= u'а' && c <= u'я') c = static_cast<char16_t>(c - 0x20);
        }
        // The upper-case form is always refused, leaving the count unchanged.
        store.AddWord(upper);
    }
    EXPECT_EQ(store.size(), expected.size());
    EXPECT_EQ(drain(store), expected);
}

TEST(DictionaryStore, ClearForgetsEverythingAndStartsAgain) {
    pipeline::DictionaryStore store;
    store.countPerSource(true);
    store.AddText(u"Абзац один", false);
    store.AddText(u"Абзац два", false);
    store.RemoveFirst();
    // clear forgets held and drained items, numbers and lengths, so first-form order starts again
    // from nothing.
    store.clear();
    EXPECT_EQ(store.ItemCount(), 0);
    EXPECT_EQ(store.itemsMet(), 0u);
    EXPECT_EQ(store.totalLength(), 0u);
    store.AddText(u"Абзац два", false);
    store.AddText(u"Абзац один", false);
    store.AddText(u"Абзац два", false);
    EXPECT_EQ(drain(store), (std::vector<std::u16string>{u"Абзац два", u"Абзац один"}));
    EXPECT_EQ(store.occurrences(0), 2u);
    // Per-source counting is still on after clear, and with no setSource call both additions land
    // on source 0.
    EXPECT_EQ(store.sourceOccurrences(0, 0), 2u);
}

TEST(DictionaryStore, SecondStoreStartsEmpty) {
    pipeline::DictionaryStore first;
    first.AddWord(u"дом");
    pipeline::DictionaryStore second;
    EXPECT_EQ(second.ItemCount(), 0);
    // On an empty store, FirstItem gives an empty text and RemoveFirst changes nothing.
    EXPECT_EQ(second.FirstItem(), u"");
    second.RemoveFirst();  // harmless on an empty store
    EXPECT_EQ(second.ItemCount(), 0);
}

}  // namespace
