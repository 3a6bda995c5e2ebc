#pragma once
// The collator's sort keys of lower-case Russian words, written without the collator.
//
// A word of the letters а to я alone (no ё, nothing else) has the simplest key there is: each
// letter's primary weight under the one lead byte of the Cyrillic letters, then the secondary
// and the tertiary levels, every weight of them the common one, each level written as the
// length of that run. Such words are most of a dictionary, and the collator takes ten times as
// long to key them. The letters' weights are the collator's own, read from it letter by letter;
// the whole key is then checked against the collator's for words of every length that matters
// to the layout. Should one differ (another ICU, other settings), nothing is written here and
// every key is the collator's.

#include <unicode/coll.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace word {

class CyrillicKeys {
  public:
    explicit CyrillicKeys(const icu::Collator& collator);

    bool usable() const { return m_usable; }
    // Writes the key of `text` (with its terminating 0) to `out`: its length, or 0 when `text`
    // is not a word of а to я only, is empty, or the key does not fit in `room`.
    size_t write(std::u16string_view text, uint8_t* out, size_t room) const;

  private:
    static constexpr char16_t kFirst = u'а';
    static constexpr size_t kLetters = 32;  // а to я

    bool learn(const icu::Collator& collator);
    bool agrees(const icu::Collator& collator, std::u16string_view text) const;

    bool m_usable = false;
    uint8_t m_lead = 0;
    std::array<uint8_t, kLetters> m_weights{};
};

}  // namespace word
