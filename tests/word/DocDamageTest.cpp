// Damaged Word binary documents: every prefix of a good file, and byte-level corruption of one,
// must come back quickly as a Story or a failure with a reason, never a crash.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "word/CfbFixture.h"
#include "word/formats/Readers.h"

namespace {

using namespace testing_support;

// A document that uses every structure the reader follows: regular and mini streams, several
// pieces of both widths, paragraph property pages with a table, a field.
std::string richDocument() {
    std::u16string body;
    for (int i = 0; i < 40; ++i)
        body += u"Paragraph of some length, number " + std::u16string(1, u'A' + i % 26) + u"\r";
    Word97Doc d{{{u"Intro \x13 PAGE \x14"
                  u"1\x15 text\r",
                  true, 0},
                 {body, false, 0},
                 {u"A\aB\a\a", false, 0},
                 {u"Тот самый конец\r", false, 0}}};
    d.storageOrder = {3, 1, 0, 2};
    d.paragraphs = {
        {41, flagSprm(0x2416)}, {42, flagSprm(0x2416)}, {43, flagSprm(0x2416) + flagSprm(0x2417)}};
    return d.build().bytes;
}

TEST(DocDamage, EveryPrefixGivesAReason) {
    const std::string good = richDocument();
    const word::ReadResult full = word::readDoc(good);
    ASSERT_TRUE(full.story) << full.detail;
    for (size_t length = 0; length < good.size(); length += (length < 1024 ? 7 : 61)) {
        word::ReadResult r = word::readDoc(std::string_view(good).substr(0, length));
        if (r.story) {
            // Only padding after the last stream's data was cut off.
            EXPECT_EQ(r.story->text, full.story->text) << "prefix " << length;
        } else {
            EXPECT_NE(r.failure, word::ReadFailure::None) << "prefix " << length;
            EXPECT_FALSE(r.detail.empty()) << "prefix " << length;
        }
    }
}

TEST(DocDamage, CorruptedBytesNeverCrash) {
    const std::string good = richDocument();
    std::mt19937 random(20261213);
    std::uniform_int_distribution<size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> hits(1, 8);
    for (int round = 0; round < 1500; ++round) {
        std::string bad = good;
        for (int k = hits(random); k > 0; --k)
            bad[position(random)] = static_cast<char>(byte(random));
        word::ReadResult r = word::readDoc(bad);
        EXPECT_TRUE(r.story || !r.detail.empty()) << "round " << round;
    }
}

}  // namespace
