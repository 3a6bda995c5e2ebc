#pragma once
// An ICU break iterator run over one paragraph's text at a time, straight on the Story's
// buffer (no copy). Boundaries come back as buffer offsets.
//
// Made once per cursor: creating an ICU iterator is costly, pointing it at the next paragraph
// is not. When ICU cannot start or take the text, ok() is false and the caller falls back.

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "word/Story.h"

namespace word {

class ParagraphBreaks {
  public:
    enum class Kind { Words, Sentences };

    ParagraphBreaks(const Story& story, Kind kind);
    ~ParagraphBreaks();
    ParagraphBreaks(const ParagraphBreaks&) = delete;
    ParagraphBreaks& operator=(const ParagraphBreaks&) = delete;

    bool ok() const { return m_iterator != nullptr; }
    // Points the iterator at the buffer range [begin, end); false when ICU refuses it.
    bool reset(uint32_t begin, uint32_t end);
    // The next boundary after the previous one, as a buffer offset; empty after the last.
    std::optional<uint32_t> next();
    // For words: whether the segment that ends at the last boundary is a word (letters,
    // digits, kana, ideographs) rather than spaces or punctuation.
    bool lastSegmentIsWord() const;

  private:
    const Story& m_story;
    std::unique_ptr<icu::BreakIterator> m_iterator;
    UText m_text = UTEXT_INITIALIZER;
    uint32_t m_begin = 0;
    bool m_textOpen = false;
};

}  // namespace word
