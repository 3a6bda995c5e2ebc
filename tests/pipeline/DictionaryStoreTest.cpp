// The store's key rules: what counts as the same item, which form is kept, and the drain.

#include <gtest/gtest.h>

#include "pipeline/DictionaryStore.h"
#include "pipeline/TextRules.h"

namespace {

enum class Insert { Word, Text, TextIgnoringCase };

struct StoreCase {
    const char* name;
    Insert insert;
    std::vector<std::u16string> added;
    std::vector<std::u16string> held;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class DictionaryStoreCases : public ::testing::TestWithParam<StoreCase> {};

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
    for (int i = 0; i < 5000; ++i) store.AddWord(pipeline::toUtf16("слово" + std::to_string(i)));
    for (int i = 0; i < 5000; ++i) store.AddWord(pipeline::toUtf16("СЛОВО" + std::to_string(i)));
    EXPECT_EQ(store.ItemCount(), 5000);
    EXPECT_EQ(store.FirstItem(), u"слово0");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"слово1");
    EXPECT_EQ(store.ItemCount(), 4999);
}

TEST(DictionaryStore, InsertAfterPartialDrainSeesOnlyWhatIsLeft) {
    pipeline::DictionaryStore store;
    store.AddWord(u"дом");
    store.AddWord(u"кот");
    store.AddWord(u"лес");
    store.RemoveFirst();
    store.AddWord(u"КОТ");  // still held: refused
    store.AddWord(u"Дом");  // removed: comes in again, at the end
    store.AddText(u"Лес", true);
    ASSERT_EQ(store.ItemCount(), 3);
    EXPECT_EQ(store.FirstItem(), u"кот");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"лес");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"Дом");
    store.RemoveFirst();
    EXPECT_EQ(store.ItemCount(), 0);
    store.AddText(u"дом", false);
    EXPECT_EQ(store.ItemCount(), 1);
}

TEST(DictionaryStore, SecondStoreStartsEmpty) {
    pipeline::DictionaryStore first;
    first.AddWord(u"дом");
    pipeline::DictionaryStore second;
    EXPECT_EQ(second.ItemCount(), 0);
    EXPECT_EQ(second.FirstItem(), u"");
    second.RemoveFirst();  // harmless on an empty store
    EXPECT_EQ(second.ItemCount(), 0);
}

}  // namespace
