// The dictionary order of the result's paragraphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ResultTestSupport.h"
#include "word/result/ParagraphSort.h"

namespace word {
namespace {

using Paragraphs = std::vector<std::u16string>;

struct SortCase {
    const char* name;
    Paragraphs given;
    Paragraphs sorted;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortParagraphs : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortParagraphs, GivesDictionaryOrder) {
    ParagraphList paragraphs = testing_support::listOf(GetParam().given);
    ASSERT_TRUE(sortParagraphs(paragraphs));
    EXPECT_EQ(testing_support::textsOf(paragraphs), GetParam().sorted);
}

const std::u16string kLong(300, u'я');

const SortCase kSortCases[] = {
        SortCase{"CaseDecidesOnlyBetweenOtherwiseEqualTexts",
                 {u"ДОМ", u"дома", u"Дом", u"дом", u"ДОМА"},
                 {u"дом", u"Дом", u"ДОМ", u"дома", u"ДОМА"}},
        SortCase{"YoIsAVariantOfYe",
                 {u"ель", u"Ёж", u"ёж", u"еж", u"ёлка"},
                 {u"еж", u"ёж", u"Ёж", u"ёлка", u"ель"}},
        SortCase{"DigitsThenLatinThenCyrillic",
                 {u"zebra", u"яблоко", u"xiv", u"Apple", u"7", u"tilde", u"apple", u"Арбуз"},
                 {u"7", u"apple", u"Apple", u"tilde", u"xiv", u"zebra", u"Арбуз", u"яблоко"}},
        SortCase{"DigitsFirstComparedAsCharacters",
                 {u"слово", u"2", u"10", u"1990-х"},
                 {u"10", u"1990-х", u"2", u"слово"}},
        SortCase{"EmptyParagraphsFirstClosingOneStaysLast",
                 {u"б", u"", u"а", u"", u""},
                 {u"", u"", u"а", u"б", u""}},
        SortCase{"LoneClosingParagraphStays", {u"б", u"а", u""}, {u"а", u"б", u""}},
        SortCase{"EqualTextsKeepTheirOrder",
                 // A soft hyphen (U+00AD) and C0 controls are ignored by the collation.
                 {u"ко\u00ADт", u"кот", u"к\u00ADот", u"кот\x01", u"кит"},
                 {u"кит", u"ко\u00ADт", u"кот", u"к\u00ADот", u"кот\x01"}},
        SortCase{"LongTexts", {kLong + u"б", kLong + u"а"}, {kLong + u"а", kLong + u"б"}},
        SortCase{"NothingToSort", {u""}, {u""}}};

const auto caseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Cases, SortParagraphs, ::testing::ValuesIn(kSortCases), caseName);

// The keys of `texts`, made one after another as a run makes them while it reads, with the
// sort's entries sorted `sortedRun` at a time.
std::unique_ptr<CollationKeys> keysOf(const Paragraphs& texts, size_t sortedRun = 1 << 19) {
    auto keys = std::make_unique<CollationKeys>(sortedRun);
    for (const std::u16string& text : texts) EXPECT_TRUE(keys->add(text));
    return keys;
}

// The body a run gives the document: CR LF, then each item followed by CR LF.
std::u16string bodyOf(const Paragraphs& items) {
    std::u16string body = u"\r\n";
    for (const std::u16string& item : items) body += item + u"\r\n";
    return body;
}

// Keys made ahead sort a run's body exactly as keying its paragraphs at the sort does.
class SortByKeysMadeAhead : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortByKeysMadeAhead, GivesTheSameOrder) {
    const Paragraphs& items = GetParam().given;
    ParagraphList keyedAtTheSort = ParagraphList::split(bodyOf(items));
    ASSERT_TRUE(sortParagraphs(keyedAtTheSort));
    // Entries sorted all at the end, and in runs of two merged at the end.
    for (const size_t sortedRun : {size_t{1} << 19, size_t{2}}) {
        ParagraphList keyed = ParagraphList::split(bodyOf(items));
        ASSERT_TRUE(sortParagraphs(keyed, *keysOf(items, sortedRun)));
        EXPECT_EQ(testing_support::textsOf(keyed), testing_support::textsOf(keyedAtTheSort))
            << "runs of " << sortedRun;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SortByKeysMadeAhead, ::testing::ValuesIn(kSortCases), caseName);

TEST(SortByKeysMadeAheadThatDoNotFit, KeysTheParagraphsAnew) {
    // An item holding a line end is two paragraphs of the body: the keys made of the items no
    // longer stand for the paragraphs, and the sort must not take them.
    struct Mismatch {
        const char* name;
        Paragraphs items;
        Paragraphs keyed;
    };
    const Mismatch cases[] = {
        {"ItemWithLineEnd", {u"ж\r\nв", u"б", u"а"}, {u"ж\r\nв", u"б", u"а"}},
        {"ItemWithLoneCarriageReturn", {u"в\rг", u"б", u"а"}, {u"в\rг", u"б", u"а"}},
        {"KeysOfFewerItems", {u"в", u"б", u"а"}, {u"в", u"б"}},
    };
    for (const Mismatch& c : cases) {
        ParagraphList list = ParagraphList::split(bodyOf(c.items));
        ParagraphList expected = list;
        ASSERT_TRUE(sortParagraphs(expected));
        ASSERT_TRUE(sortParagraphs(list, *keysOf(c.keyed)));
        EXPECT_EQ(testing_support::textsOf(list), testing_support::textsOf(expected)) << c.name;
    }
}

TEST(SortParagraphsAtScale, EqualTextsStayInOriginalOrder) {
    // Words in mixed case, each repeated with a tag of ignorable U+0001 characters that makes
    // the copies distinguishable but equal for the collation: the sort must group the words in
    // dictionary order and leave the copies of each word in the order they came.
    const std::vector<std::u16string> dictionaryOrder = {u"арбуз", u"вода", u"Вода", u"ВОДА",
                                                         u"Еж",    u"ёж",   u"ёлка", u"ель"};
    const auto wordOf = [](const std::u16string& p) { return p.substr(0, p.find(u'\x01')); };
    const auto rank = [&](const std::u16string& p) {
        return std::find(dictionaryOrder.begin(), dictionaryOrder.end(), wordOf(p)) -
               dictionaryOrder.begin();
    };
    // A large list is keyed and sorted in two halves on two threads, then merged.
    for (const size_t size : {size_t{800}, size_t{100'000}}) {
        Paragraphs paragraphs;
        for (size_t i = 0; i < size; ++i) {
            const std::u16string& word = dictionaryOrder[(i * 5) % dictionaryOrder.size()];
            paragraphs.push_back(word + std::u16string(1 + i % 7, u'\x01'));
        }
        Paragraphs expected = paragraphs;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const auto& a, const auto& b) { return rank(a) < rank(b); });

        ParagraphList list = testing_support::listOf(paragraphs);
        ASSERT_TRUE(sortParagraphs(list));
        EXPECT_EQ(testing_support::textsOf(list), expected) << size << " paragraphs";

        // The same with the keys made ahead, as for a run's body, their entries sorted in runs
        // (of unequal lengths, the last one shorter) and merged.
        ParagraphList body = ParagraphList::split(bodyOf(paragraphs));
        ASSERT_TRUE(sortParagraphs(body, *keysOf(paragraphs, 30'000)));
        expected.insert(expected.begin(), u"");
        expected.push_back(u"");
        EXPECT_EQ(testing_support::textsOf(body), expected) << size << " paragraphs, keyed ahead";
    }
}

TEST(SortByKeysMadeAheadAtScale, RunsMergeIntoDictionaryOrder) {
    // Words drawn unevenly, and differently in the later items: the runs sorted while adding
    // hold unlike shares of each word, so each merge must find where to cut them. Copies of a
    // word, told apart by ignorable U+0001 tags, must stay in the order they came.
    const std::vector<std::u16string> dictionaryOrder = {u"арбуз", u"вода", u"Вода", u"ВОДА",
                                                         u"Еж",    u"ёж",   u"ёлка", u"ель"};
    Paragraphs items;
    std::vector<std::pair<size_t, size_t>> rankAndPlace;
    uint32_t random = 12345;
    for (size_t i = 0; i < 100'000; ++i) {
        random = random * 1103515245 + 12345;
        size_t rank = std::min<size_t>((random >> 16) % 12, 7);
        if (i > 70'000) rank %= 3;
        items.push_back(dictionaryOrder[rank] + std::u16string(1 + i % 7, u'\x01'));
        rankAndPlace.emplace_back(rank, i);
    }
    std::sort(rankAndPlace.begin(), rankAndPlace.end());
    Paragraphs expected{u""};
    for (const auto& [rank, place] : rankAndPlace) expected.push_back(items[place]);
    expected.push_back(u"");

    for (const size_t sortedRun : {size_t{23'456}, size_t{1} << 19}) {
        ParagraphList body = ParagraphList::split(bodyOf(items));
        ASSERT_TRUE(sortParagraphs(body, *keysOf(items, sortedRun)));
        EXPECT_EQ(testing_support::textsOf(body), expected) << "runs of " << sortedRun;
    }
}

}  // namespace
}  // namespace word
