// Collation keys made on a second thread while the items are stored: they must sort the result
// exactly as keys made at the sort do, however the items were handed over.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pipeline/DictionaryStore.h"
#include "pipeline/KeysAhead.h"
#include "word/result/ParagraphSort.h"
#include "word/result/ResultModel.h"

namespace {

using pipeline::DictionaryStore;
using pipeline::KeysAhead;

// `count` distinct words in mixed case, some with ё or digits, each met again in another case
// (the store keeps the first form met).
std::vector<std::u16string> wordsWithRepeats(size_t count) {
    static const std::u16string kLetters = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    std::vector<std::u16string> words;
    for (size_t i = 0; i < count; ++i) {
        std::u16string word;
        for (size_t n = i + kLetters.size(); n > 0; n /= kLetters.size()) {
            word += kLetters[n % kLetters.size()];
        }
        if (i % 7 == 0) word = u"19" + word;
        std::u16string upper = word;
        for (char16_t& c : upper) c = c == u'ё' ? u'Ё' : (c >= u'а' && c <= u'я' ? c - 0x20 : c);
        words.push_back(i % 3 == 0 ? upper : word);
        if (i % 2 == 0) words.push_back(i % 3 == 0 ? word : upper);
    }
    return words;
}

std::vector<std::u16string> textsOf(const word::ParagraphList& list) {
    return {list.begin(), list.end()};
}

struct AheadCase {
    const char* name;
    size_t distinctWords;
};

void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class KeysAheadCases : public ::testing::TestWithParam<AheadCase> {};

TEST_P(KeysAheadCases, SortTheBodyAsKeysMadeAtTheSortDo) {
    DictionaryStore store;
    std::unique_ptr<word::CollationKeys> keys;
    {
        KeysAhead ahead;
        for (const std::u16string& word : wordsWithRepeats(GetParam().distinctWords)) {
            store.AddWord(word);
            ahead.catchUp(store);
        }
        keys = ahead.finish(store);
    }
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->size(), store.itemsMet());
    ASSERT_EQ(store.itemsMet(), GetParam().distinctWords);

    std::u16string body = u"\r\n";
    for (size_t n = 0; n < store.itemsMet(); ++n) body.append(store.itemText(n)).append(u"\r\n");
    word::ParagraphList byKeysAhead = word::ParagraphList::split(body);
    word::ParagraphList keyedAtTheSort = byKeysAhead;
    ASSERT_TRUE(word::sortParagraphs(byKeysAhead, *keys));
    ASSERT_TRUE(word::sortParagraphs(keyedAtTheSort));
    EXPECT_EQ(textsOf(byKeysAhead), textsOf(keyedAtTheSort));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KeysAheadCases,
    ::testing::Values(AheadCase{"NoItems", 0},
                      // Keyed by finish alone: too few for a hand-over.
                      AheadCase{"FewerThanOneHandOver", 300},
                      // Keyed on the second thread in batches, the rest by finish; sorted in
                      // halves on two threads.
                      AheadCase{"ManyHandOversAndARest", 70'001}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
