// Keys of plain Russian words written without the collator: byte for byte the collator's own,
// for those words only, and not at all under a collator they do not fit.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "word/Utf.h"
#include "word/result/CyrillicKeys.h"
#include "word/result/ParagraphSort.h"

namespace word {
namespace {

// Asks the collator for the key in a 512-byte buffer and trims it to the length getSortKey
// reports; this is the reference each written key must equal.
std::vector<uint8_t> icuKey(const icu::Collator& collator, std::u16string_view text) {
    std::vector<uint8_t> key(512);
    const int32_t length = collator.getSortKey(text.data(), static_cast<int32_t>(text.size()),
                                               key.data(), static_cast<int32_t>(key.size()));
    key.resize(static_cast<size_t>(length));
    return key;
}

// write returns how many bytes it wrote into the room given, and an empty result means it wrote no
// key; room lets a test offer less than 512 bytes.
std::vector<uint8_t> writtenKey(const CyrillicKeys& keys, std::u16string_view text,
                                size_t room = 512) {
    std::vector<uint8_t> key(room);
    key.resize(keys.write(text, key.data(), key.size()));
    return key;
}

TEST(CyrillicKeys, AreTheCollatorsKeysOfPlainWords) {
    const std::unique_ptr<icu::Collator> collator = makeSortCollator();
    ASSERT_TRUE(collator);
    const CyrillicKeys keys(*collator);
    ASSERT_TRUE(keys.usable());
    std::mt19937 random(7);
    // Offsets 0 to 31 from а cover the 32 code points а through я; ё lies outside them, so every
    // word drawn is plain.
    std::uniform_int_distribution<int> letter(0, 31);
    std::uniform_int_distribution<size_t> length(1, 140);
    for (int i = 0; i < 20000; ++i) {
        std::u16string word(length(random), u'а');
        for (char16_t& c : word) c = static_cast<char16_t>(u'а' + letter(random));
        ASSERT_EQ(writtenKey(keys, word), icuKey(*collator, word)) << toUtf8(word);
    }
}

TEST(CyrillicKeys, LeaveEveryOtherTextToTheCollator) {
    const std::unique_ptr<icu::Collator> collator = makeSortCollator();
    ASSERT_TRUE(collator);
    const CyrillicKeys keys(*collator);
    // Each text has something beyond lower-case а–я: nothing at all, ё, a capital, a hyphen, a
    // digit, Latin letters, a space, a combining accent, or a lone Cyrillic letter outside that
    // range.
    for (const std::u16string_view text :
         {u"", u"ёж", u"ежё", u"Дом", u"домА", u"кто-то", u"дом2", u"house", u"до м", u"а\u0301",
          u"\u042F", u"\u0450", u"\u040F", u"\u0460"}) {
        EXPECT_TRUE(writtenKey(keys, text).empty()) << toUtf8(text);
    }
    // A key that does not fit is not written either.
    EXPECT_TRUE(writtenKey(keys, u"слово", 10).empty());
    // With 12 bytes of room the key comes out whole, so 10 bytes are too few for слово.
    EXPECT_EQ(writtenKey(keys, u"слово", 12), icuKey(*collator, u"слово"));
}

TEST(CyrillicKeys, WriteNothingForACollatorTheyDoNotFit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> primary(icu::Collator::createInstance(icu::Locale("ru"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    // At primary strength the collator is one CyrillicKeys does not fit, so usable() is false and
    // write declines even a plain word.
    primary->setStrength(icu::Collator::PRIMARY);
    const CyrillicKeys keys(*primary);
    EXPECT_FALSE(keys.usable());
    EXPECT_TRUE(writtenKey(keys, u"слово").empty());
}

}  // namespace
}  // namespace word
