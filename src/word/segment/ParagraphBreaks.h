#pragma once
// An ICU break iterator run over one paragraph's text at a time, straight on the Story's
// buffer (no copy). Boundaries come back as buffer offsets.
//
// Made once per cursor: creating an ICU iterator is costly, pointing it at the next paragraph
// is not. When ICU cannot start or take the text, ok() is false and the caller falls back.
//
// Words take a shortcut: where the text at the current boundary is a run whose end no word
// rule can move (letters and digits, spaces, a lone punctuation mark, each followed by a
// character that makes the break certain), the run's end is the next boundary and ICU is not
// asked. Anything else goes to ICU, started afresh at the current boundary; its forward rules
// look at nothing before the boundary they start from, so the boundaries are ICU's own.

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "word/Story.h"
#include "word/segment/CertainWordBreaks.h"

namespace word {

class ParagraphBreaks {
  public:
    // WordsIcuOnly: the same boundaries as Words without the shortcut, to check one against
    // the other.
    enum class Kind { Words, WordsIcuOnly, Sentences };

    ParagraphBreaks(const Story& story, Kind kind);
    ~ParagraphBreaks();
    ParagraphBreaks(const ParagraphBreaks&) = delete;
    ParagraphBreaks& operator=(const ParagraphBreaks&) = delete;

    bool ok() const { return m_iterator != nullptr; }
    // Points the iterator at the buffer range [begin, end); false when ICU refuses it.
    bool reset(uint32_t begin, uint32_t end);
    // The next boundary after the previous one, as a buffer offset; empty after the last.
    // (Inline, so that the optional never goes through memory: a function returning one does,
    // and reading it back stalls the processor on every boundary.)
    std::optional<uint32_t> next() {
        if (!advance()) return std::nullopt;
        return m_boundary;
    }
    // For words: moves past the spaces (U+0020 only, the caller has seen them) from the last
    // boundary to `to`, when the shortcut can tell that they are the next segment, without
    // reading them again. False, and nothing moved, otherwise: next() then finds them.
    bool skipSpacesTo(uint32_t to);
    // For words: whether the segment that ends at the last boundary is a word (letters,
    // digits, kana, ideographs) rather than spaces or punctuation.
    bool lastSegmentIsWord() const { return isWord(m_lastKind); }
    // Whether that segment is known to hold nothing but the letters and digits of Latin and
    // Russian (false whenever ICU found it).
    bool lastSegmentIsPlain() const { return isPlain(m_lastKind); }
    uint8_t lastSegmentKind() const { return m_lastKind; }

  private:
    bool startIcuAt(uint32_t offset);
    // Moves m_boundary to the next boundary; false after the last.
    bool advance();
    bool advanceWithIcu();

    const Story& m_story;
    std::unique_ptr<icu::BreakIterator> m_iterator;
    UText m_text = UTEXT_INITIALIZER;
    bool m_textOpen = false;
    bool m_shortcut = false;
    uint32_t m_end = 0;           // end of the paragraph
    uint32_t m_boundary = 0;      // the last boundary handed out
    uint8_t m_lastKind = kNotWord;  // a SegmentKind
    uint32_t m_icuBegin = 0;      // buffer offset of ICU's text start
    bool m_icuInStep = false;     // ICU's current boundary is m_boundary
    int m_icuReadAhead = 0;       // boundaries ICU has most likely found past its current one
};

}  // namespace word
