#pragma once
// Word segments whose end ICU's word rules cannot move, found from character classes alone.
//
// From a boundary, a run of letters and digits, a run of spaces or a lone punctuation mark
// ends for certain when the character after it is one no rule joins to it: a space or other
// mark after letters, anything but a space or a combining/format character after spaces, and
// so on. "." "," and apostrophes between two letters or two digits join them into one run
// ("т.е", "3,14", "don't"), so after such a mark the character past it decides. The classes
// come from ICU's own Word_Break property, except where ICU's rules depart from it (":" joins
// nothing; "@", a letter to ICU, is left to it). Characters with rules or exceptions of their
// own (kana, ideographs, Hebrew, flags, emoji, underscores, scripts segmented by dictionary,
// combining and format characters, surrogates) are never decided here.

#include <cstdint>

namespace word {

// What a segment holds, in one byte: kWord, letters or digits as ICU's rule status would say;
// kPlain too, nothing but the letters and digits of Latin and Russian. (Two flags apart are
// written a byte at a time and then copied as one two-byte piece, and reading that back
// stalls the processor at every segment.)
enum SegmentKind : uint8_t { kNotWord = 0, kWord = 1, kPlainWord = 3 };
inline bool isWord(uint8_t kind) { return (kind & kWord) != 0; }
inline bool isPlain(uint8_t kind) { return kind == kPlainWord; }

struct CertainSegment {
    uint32_t end = 0;  // offset of the next boundary
    uint8_t kind = kNotWord;
};

// The segment of `text` that starts at boundary `begin` and ends no later than `end` (the end
// of the text ICU is given), when its end is certain; false when only ICU can tell.
bool certainWordSegment(const char16_t* text, uint32_t begin, uint32_t end,
                        CertainSegment& segment);

// Whether a run of spaces that reaches `pos` (before `end`) ends there for certain: what
// follows is no space and nothing a space could hold on to.
bool spacesEndAt(const char16_t* text, uint32_t pos, uint32_t end);

}  // namespace word
