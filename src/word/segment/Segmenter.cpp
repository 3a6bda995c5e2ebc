#include "word/segment/Segmenter.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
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

// A surrogate pair is one character; a lone surrogate counts as one too. Latin and Cyrillic,
// the bulk of the text, are looked up in a table.
int64_t countCharacters(const Story& story) {
    static constexpr char16_t kTabled = 0x500;
    static const auto counted = [] {
        std::array<uint8_t, kTabled> table{};
        for (char16_t c = 0; c < kTabled; ++c) table[c] = isCountedCharacter(c) ? 1 : 0;
        return table;
    }();
    const char16_t* text = story.text.data();
    const size_t size = story.text.size();
    int64_t count = 0;
    size_t i = 0;
    while (i < size) {
        if (text[i] < kTabled) {
            count += counted[text[i++]];
            continue;
        }
        UChar32 c = 0;
        U16_NEXT(text, i, size, c);
        if (isCountedCharacter(static_cast<char32_t>(c))) ++count;
    }
    return count;
}

}  // namespace word
