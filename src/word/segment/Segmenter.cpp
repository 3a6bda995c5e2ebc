#include "word/segment/Segmenter.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <new>

#include "word/segment/SentenceCursor.h"
#include "word/segment/StoryCursor.h"
#include "word/segment/WordCursor.h"

namespace word {
namespace {

// One item per paragraph, row-mark paragraphs included, each with its mark.
class ParagraphCursor final : public StoryCursor {
  public:
    using StoryCursor::StoryCursor;

  protected:
    bool advance() override {
        ParagraphSpan span;
        if (!nextParagraph(span)) {
            clearItem();
            return false;
        }
        setItem(span.begin, span.end, span.tableDepth);
        return true;
    }
};

template <typename Cursor, typename... Ahead>
std::unique_ptr<StoryCursor> makeIcuCursor(const Story& story, Ahead... ahead) {
    auto cursor = std::make_unique<Cursor>(story, ahead...);
    if (!cursor->ready()) return nullptr;
    return cursor;
}

// Control characters (the engine's marks among them) and white space, the non-breaking
// space included, are not counted.
bool isCountedCharacter(char32_t c) {
    if (c < 0x80) return c > 0x20 && c != 0x7F;
    if (c >= 0x400 && c <= 0x4FF) return true;  // Cyrillic, the bulk of the text
    const auto cp = static_cast<UChar32>(c);
    return u_charType(cp) != U_CONTROL_CHAR && !u_isUWhiteSpace(cp);
}

}  // namespace

std::unique_ptr<StoryCursor> makeItemCursor(const Story& story, Unit unit,
                                           const WordEnds* wordsAhead) {
    try {
        switch (unit) {
            case Unit::Paragraphs:
                return std::make_unique<ParagraphCursor>(story);
            case Unit::Sentences:
                return makeIcuCursor<SentenceCursor>(story);
            case Unit::Words:
                return makeIcuCursor<WordCursor>(story, wordsAhead);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the ICU iterator: the cursor cannot be had.
    }
    return nullptr;
}

namespace {

constexpr size_t kBlock = 64;

// Counts by the general rule over [i, end); a surrogate pair is one character, a lone
// surrogate one too. Moves `i` to `end`, or one past it to take the trail of a pair.
int64_t countEachCharacter(const char16_t* text, size_t size, size_t& i, size_t end) {
    int64_t count = 0;
    while (i < end) {
        UChar32 c = 0;
        U16_NEXT(text, i, size, c);
        if (isCountedCharacter(static_cast<char32_t>(c))) ++count;
    }
    return count;
}

// Characters every rule counts: visible ASCII; U+00A1 to U+167F (Latin, Greek, Cyrillic and
// more, no space or control among them); dashes, quotes and bullets (U+2010 to U+2027).
bool isPlainlyCounted(uint16_t c) {
    return static_cast<uint16_t>(c - 0x21) < 0x5E || static_cast<uint16_t>(c - 0xA1) < 0x15DF ||
           static_cast<uint16_t>(c - 0x2010) < 0x18;
}

// Of a block of kBlock units: how many are plainly counted, and whether the others are all
// spaces and controls below U+0021 (never counted). A loop of fixed length that the compiler
// turns into vector code.
unsigned countPlainBlock(const char16_t* text, bool& settled) {
    uint16_t plain = 0;
    uint16_t unsettled = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        const bool counted = isPlainlyCounted(text[i]);
        plain = static_cast<uint16_t>(plain + counted);
        unsettled = static_cast<uint16_t>(unsettled + (!counted && text[i] > 0x20));
    }
    settled = unsettled == 0;
    return plain;
}

}  // namespace

// The bulk of a Russian text is counted a block at a time; a block holding a character of
// another kind is counted character by character.
int64_t countCharacters(const Story& story) {
    const char16_t* text = story.text.data();
    const size_t size = story.text.size();
    int64_t count = 0;
    size_t i = 0;
    while (i + kBlock <= size) {
        bool settled = false;
        const unsigned plain = countPlainBlock(text + i, settled);
        if (settled) {
            count += plain;
            i += kBlock;
        } else {
            count += countEachCharacter(text, size, i, i + kBlock);
        }
    }
    return count + countEachCharacter(text, size, i, size);
}

}  // namespace word
