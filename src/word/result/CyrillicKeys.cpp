#include "word/result/CyrillicKeys.h"

#include <unicode/coll.h>

#include <algorithm>
#include <string>

namespace word {
namespace {

// The key's layout past the primary weights: a level separator before the secondary and
// before the tertiary level, and on each level one run of common weights, written as its
// length less one: kCommonMiddle for every whole kCommonMaxCount, then kCommonLow plus the
// rest.
constexpr uint8_t kSeparator = 0x01;
constexpr uint8_t kCommonLow = 0x05;
constexpr uint8_t kCommonMiddle = 0x25;
constexpr size_t kCommonMaxCount = 0x21;

// Long enough for every run length to have been written with two middle bytes.
constexpr size_t kLongestProbe = 3 * kCommonMaxCount + 2;

}  // namespace

CyrillicKeys::CyrillicKeys(const icu::Collator& collator) {
    m_usable = learn(collator);
    if (!m_usable) return;
    // Every pair of letters, and words of every length up to past two middle bytes.
    std::u16string word(2, kFirst);
    for (size_t a = 0; a < kLetters && m_usable; ++a) {
        for (size_t b = 0; b < kLetters && m_usable; ++b) {
            word[0] = static_cast<char16_t>(kFirst + a);
            word[1] = static_cast<char16_t>(kFirst + b);
            m_usable = agrees(collator, word);
        }
    }
    word.clear();
    for (size_t length = 1; length <= kLongestProbe && m_usable; ++length) {
        word.push_back(static_cast<char16_t>(kFirst + (length * 7) % kLetters));
        m_usable = agrees(collator, word);
    }
}

// Each letter alone: its lead byte (the same for all), its weight, and common weights after.
bool CyrillicKeys::learn(const icu::Collator& collator) {
    for (size_t i = 0; i < kLetters; ++i) {
        const auto letter = static_cast<char16_t>(kFirst + i);
        uint8_t key[16];
        const int32_t length = collator.getSortKey(&letter, 1, key, sizeof key);
        const uint8_t expected[] = {key[0], key[1], kSeparator, kCommonLow, kSeparator, kCommonLow, 0};
        if (length != static_cast<int32_t>(sizeof expected)) return false;
        if (!std::equal(expected, expected + sizeof expected, key)) return false;
        if (key[1] == 0 || (i > 0 && key[0] != m_lead)) return false;
        m_lead = key[0];
        m_weights[i] = key[1];
    }
    m_usable = true;  // for write() while the probes run
    return true;
}

bool CyrillicKeys::agrees(const icu::Collator& collator, std::u16string_view text) const {
    uint8_t mine[256];
    uint8_t icu[256];
    const size_t length = write(text, mine, sizeof mine);
    const int32_t icuLength = collator.getSortKey(text.data(), static_cast<int32_t>(text.size()),
                                                  icu, sizeof icu);
    return length > 0 && icuLength == static_cast<int32_t>(length) &&
           std::equal(mine, mine + length, icu);
}

size_t CyrillicKeys::write(std::u16string_view text, uint8_t* out, size_t room) const {
    if (!m_usable || text.empty()) return 0;
    const size_t runBytes = 1 + (text.size() - 1) / kCommonMaxCount;
    const size_t length = 1 + text.size() + 2 * (1 + runBytes) + 1;
    if (length > room) return 0;
    uint8_t* at = out;
    *at++ = m_lead;
    for (const char16_t c : text) {
        const auto letter = static_cast<size_t>(static_cast<char16_t>(c - kFirst));
        if (letter >= kLetters) return 0;
        *at++ = m_weights[letter];
    }
    for (int level = 0; level < 2; ++level) {
        *at++ = kSeparator;
        size_t rest = text.size() - 1;
        for (; rest >= kCommonMaxCount; rest -= kCommonMaxCount) *at++ = kCommonMiddle;
        *at++ = static_cast<uint8_t>(kCommonLow + rest);
    }
    *at = 0;
    return length;
}

}  // namespace word
