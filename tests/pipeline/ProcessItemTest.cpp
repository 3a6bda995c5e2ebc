// The item pipeline over a table of raw item texts: what reaches the store, in which form.

#include <gtest/gtest.h>

#include <random>

#include "FakeEngine.h"
#include "pipeline/ProcessItem.h"

using pipeline::BuildMode;
using testing_support::FakeCursor;
using testing_support::FakeItem;

namespace {

// One row of the item table. raw is the text as the fake engine returns it, and stored is the form
// expected in the store. The four chk flags are copied one for one into RunOptions. exceptions is
// the text handed to ExceptionList. tables and tablesFail go into the fake item's third and sixth
// fields; the table rows use 1 and 2, and a failing test.
struct ItemCase {
    const char* name;
    BuildMode mode;
    std::u16string raw;
    std::optional<std::u16string> stored;  // nullopt: dropped
    bool chkReg = false;
    bool chkNum = false;
    bool chkTbl = false;
    bool chkExc = false;
    std::u16string exceptions = {};  // the list text, CR LF separated
    int32_t tables = 0;
    bool tablesFail = false;
};

// Lets gtest name a failing row by its case name instead of dumping the struct's bytes.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

// Exception list text with one entry for each mode the rows use: a capitalised word, a sentence
// with its full stop, and a paragraph. With chkReg a word is lowered to москва before the lookup,
// so the capitalised entry no longer matches and the word is kept. Without chkReg the trimmed
// Москва matches it and is dropped.
const std::u16string kList = u"\r\nМосква\r\nЭто пример.\r\nСодержание\r\n";

// The rows use positional initialisers in ItemCase's field order. Any trailing field a row leaves
// out keeps its default: flags off, an empty exception list, no tables and a table test that
// succeeds.
std::vector<ItemCase> itemCases() {
    const auto W = BuildMode::Words;
    const auto S = BuildMode::Sentences;
    const auto P = BuildMode::Paragraphs;
    std::vector<ItemCase> cases = {
        {"WordTooShort", W, u"и ", std::nullopt},
        {"WordOfTwo", W, u"на ", u"на"},
        {"WordTrimmedOfSpacesOnly", W, u"  дом  ", u"дом"},
        {"WordKeepsTab", W, u"\tдом ", std::nullopt},  // tab (9) first: below 48
        {"WordOpeningParenthesis", W, u"(дом", std::nullopt},
        {"WordGuillemet", W, u"«дом", u"«дом"},
        {"WordColon", W, u":дом", std::nullopt},
        {"WordQuestionMark", W, u"?!", std::nullopt},
        {"WordCommercialAt", W, u"@дом", std::nullopt},
        {"WordBracket", W, u"[дом", u"[дом"},
        {"WordUnderscore", W, u"_дом", u"_дом"},
        {"WordTilde", W, u"~дом", u"~дом"},
        {"WordAccentedLatinTakesBaseLetter", W, u"éa", u"éa"},
        {"WordLowerCasedWithReg", W, u"МОСКВА ", u"москва", true},
        {"WordYoLowerCased", W, u"ЁЖ", u"ёж", true},
        {"WordKeepsCaseWithoutReg", W, u"Москва", u"Москва"},
        {"NumberDropped", W, u"1990 ", std::nullopt, false, true},
        {"NumberWithLetterInsideDropped", W, u"2x2", std::nullopt, false, true},
        {"NumberWithSuffixKept", W, u"1990-х", u"1990-х", false, true},
        {"LetterThenDigitKept", W, u"x86", u"x86", false, true},
        {"NumberKeptWithoutNumRule", W, u"1990", u"1990"},
        {"NumberEndingInNineDropped", W, u"2019", std::nullopt, false, true},
        {"NumberStartingWithZeroDropped", W, u"007", std::nullopt, false, true},
        {"WordStartingWithZeroKept", W, u"007", u"007"},
        {"WordStartingWithNineKept", W, u"9мм", u"9мм", false, true},
        {"WordSlashDropped", W, u"/дом", std::nullopt},  // 47, just below the digits
        {"ExceptionMatchesLowerCasedWord", W, u"Москва", std::nullopt, true, false, false, false,
         u"\r\nмосква\r\n"},
        {"ExceptionInOtherCaseNeverMatches", W, u"Москва", u"москва", true, false, false, false,
         kList},
        {"ExceptionMatchesWithoutReg", W, u"Москва ", std::nullopt, false, false, false, false,
         kList},
        {"ExceptionsOffWithExc", W, u"Москва ", u"Москва", false, false, false, true, kList},
        {"ExceptionNeedsWholeLine", W, u"Моск", u"Моск", false, false, false, false, kList},
        {"InTableDroppedWithTbl", W, u"дом", std::nullopt, false, false, true, false, {}, 1},
        {"NestedTableDroppedWithTbl", W, u"дом", std::nullopt, false, false, true, false, {}, 2},
        {"InTableKeptWithoutTbl", W, u"дом", u"дом", false, false, false, false, {}, 1},
        {"FailedTableTestDrops", W, u"дом", std::nullopt, false, false, true, false, {}, 0, true},
        {"SentenceOfThreeDropped", S, u"Да.", std::nullopt},
        {"SentenceOfFourKept", S, u"Нет.", u"Нет."},
        {"SentenceMarkStripped", S, u"Конец.\r", u"Конец."},
        {"SentenceKeepsCaseWithReg", S, u"Это пример. ", std::nullopt, true, false, false, false,
         kList},
        {"SentenceExceptionIsCaseExact", S, u"это пример. ", u"это пример.", true, false, false,
         false, kList},
        {"ParagraphTabStripped", P, u"\tТекст\r", u"Текст"},
        {"ParagraphLineBreaksCountForLength", P, u"\v\vab\r", u"ab"},
        {"ParagraphUncoveredSpacesStay", P, u"\v  ab\r", u"  ab"},
        {"ParagraphCellMark", P, u"Ячейка\r\a", u"Ячейка"},
        {"ParagraphRowMarkDropped", P, u"\r\a", std::nullopt},
        {"ParagraphOfControlsOnlyDropped", P, u"\f\f\f\f\r", std::nullopt},
        {"ParagraphException", P, u"Содержание\r", std::nullopt, false, false, false, false, kList},
        {"ParagraphEmptyDropped", P, u"", std::nullopt},
        {"ParagraphSpaceUncoveredAtEndStays", P, u"Текст \v\r", u"Текст "},
    };
    return cases;
}

class ProcessItemCases : public ::testing::TestWithParam<ItemCase> {};

// Each row runs one item through a fresh pipeline. ProcessItem may keep a text held in the
// pipeline instead of storing it at once, so StoreHeldItems must run before the store is read.
// Without that call, a kept item could still show a count of 0.
TEST_P(ProcessItemCases, StoresOrDrops) {
    const ItemCase& c = GetParam();
    pipeline::RunOptions options;
    options.mode = c.mode;
    options.chkReg = c.chkReg;
    options.chkNum = c.chkNum;
    options.chkTbl = c.chkTbl;
    options.chkExc = c.chkExc;
    // Most rows pass an empty text here, which gives a list with nothing to match.
    const pipeline::ExceptionList exceptions(c.exceptions);
    pipeline::DictionaryStore store;
    pipeline::ItemPipeline pipeline{options, exceptions, store};

    const std::vector<FakeItem> items = {{c.raw, 1, c.tables, false, false, c.tablesFail}};
    FakeCursor cursor(items);
    // The cursor must be moved onto its one item before ProcessItem reads it.
    ASSERT_TRUE(cursor.next());
    pipeline::ProcessItem(cursor, pipeline);
    pipeline::StoreHeldItems(pipeline);

    if (c.stored) {
        ASSERT_EQ(store.ItemCount(), 1);
        EXPECT_EQ(store.FirstItem(), *c.stored);
    } else {
        // gtest evaluates the streamed message only when the expectation fails, that is only when
        // the store holds something. So FirstItem is never read from an empty store.
        EXPECT_EQ(store.ItemCount(), 0) << "kept as " << pipeline::toUtf8(store.FirstItem());
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ProcessItemCases, ::testing::ValuesIn(itemCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fourth field of the fake item, set here, makes its text unreadable. Nothing may reach the
// store, even though the text itself is a valid three-letter word.
TEST(ProcessItem, TextThatCannotBeReadIsDropped) {
    pipeline::RunOptions options;
    const pipeline::ExceptionList none;
    pipeline::DictionaryStore store;
    pipeline::ItemPipeline pipeline{options, none, store};
    const std::vector<FakeItem> items = {{u"дом", 1, 0, true}};
    FakeCursor cursor(items);
    ASSERT_TRUE(cursor.next());
    pipeline::ProcessItem(cursor, pipeline);
    EXPECT_EQ(store.ItemCount(), 0);
}

// Words held back in the pipeline's buffers, stored at any moment as the run does: the store
// ends as it would had each word been stored at once, short words and long ones alike.
TEST(ProcessItem, HeldWordsReachTheStoreInOrderWhateverTheFlushes) {
    // The words mix case pairs, ё against Ё, one-letter words that both sides skip, and long
    // words. This lets the held buffers see texts of very different lengths one after another.
    const std::vector<std::u16string> vocabulary = {
        u"Дом", u"дом", u"КИТ", u"ёж", u"Ёж", u"слоноподобный", u"СЛОНОПОДОБНЫЙ", u"a",
        u"Переосвидетельствование", u"xyz", u"кот", u"Кот", u"котёнок"};
    // The fixed seed gives the same 500-item sequence on every run, so a failure can be repeated.
    std::mt19937 random(1213);
    std::vector<FakeItem> items;
    for (int i = 0; i < 500; ++i) items.push_back({vocabulary[random() % vocabulary.size()], i});
    // With 1, every item is followed by a store. With 1000, more than the 500 items, nothing is
    // stored until the call after the loop.
    for (int flushEvery : {1, 2, 3, 7, 10, 1000}) {
        pipeline::RunOptions options;
        const pipeline::ExceptionList none;
        pipeline::DictionaryStore store;
        pipeline::DictionaryStore expected;
        pipeline::ItemPipeline pipeline{options, none, store};
        FakeCursor cursor(items);
        // n counts items from 1. With flushEvery 3, held words are stored after items 3, 6, 9 and
        // so on.
        for (int n = 1; cursor.next(); ++n) {
            pipeline::ProcessItem(cursor, pipeline);
            if (n % flushEvery == 0) pipeline::StoreHeldItems(pipeline);
            // expected is built straight from the cursor's text. It skips texts shorter than 2,
            // lowers the rest with the store's own lowerCaseCopy and its hash, and adds them at
            // once. The pipeline must end with the same first-met order and the same counts.
            const std::u16string text(*cursor.text());
            if (text.size() < 2) continue;
            std::u16string lower;
            const uint32_t hash = pipeline::DictionaryStore::lowerCaseCopy(lower, text);
            expected.AddLowerCaseWord(lower, hash);
        }
        pipeline::StoreHeldItems(pipeline);
        // The counts are compared first, so the index loop below never reads past the end of
        // either store.
        ASSERT_EQ(store.itemsMet(), expected.itemsMet()) << flushEvery;
        for (size_t i = 0; i < store.itemsMet(); ++i) {
            EXPECT_EQ(store.itemText(i), expected.itemText(i)) << flushEvery;
            EXPECT_EQ(store.occurrences(i), expected.occurrences(i)) << flushEvery;
        }
    }
}

TEST(ProcessItem, BufferReuseDoesNotLeakIntoTheStore) {
    // The lower-cased text lives in the pipeline's buffers, and a word is stored some items late:
    // the store must get each word once, in order, as it was.
    pipeline::RunOptions options;
    const pipeline::ExceptionList none;
    pipeline::DictionaryStore store;
    pipeline::ItemPipeline pipeline{options, none, store};
    // ДОМ and Дом fold to one entry counted twice, and КОТЁНОК lowers to котёнок with its ё. That
    // leaves three distinct entries from four items.
    const std::vector<FakeItem> items = {{u"ДОМ", 1}, {u"КОТЁНОК", 2}, {u"Дом", 3}, {u"кит", 4}};
    FakeCursor cursor(items);
    while (cursor.next()) {
        pipeline::ProcessItem(cursor, pipeline);
        // A positive holding after every item shows the pipeline keeps at least one word back
        // instead of storing it straight away.
        EXPECT_GT(pipeline.holding, 0);
    }
    EXPECT_LT(store.ItemCount(), 3);  // "кит" at least is held back
    pipeline::StoreHeldItems(pipeline);
    // A second call with nothing held must add nothing, so the count stays at 3.
    pipeline::StoreHeldItems(pipeline);  // nothing held any more
    ASSERT_EQ(store.ItemCount(), 3);
    EXPECT_EQ(store.occurrences(0), 2u);
    EXPECT_EQ(store.itemText(2), u"кит");
    EXPECT_EQ(store.occurrences(2), 1u);
    // The entry keeps the lowered form, not the ДОМ met first. RemoveFirst then exposes the second
    // entry, which shows the entries come in first-met order.
    EXPECT_EQ(store.FirstItem(), u"дом");
    store.RemoveFirst();
    EXPECT_EQ(store.FirstItem(), u"котёнок");
}

}  // namespace
