#pragma once
// Words of a Story. ICU's word rules find the runs of letters and digits; on top of them:
// - every other character is an item of its own, together with any combining marks or
//   format characters that follow it (so emoji sequences and flags come apart); each
//   paragraph mark is an item, and a cell mark "\r\a" is one item;
// - inside a run only an apostrophe (' or U+2019) between letters and "." or "," between
//   digits stay ("don't", "3.14", "1,5"); ICU's other joiners ("a.b", "1;2", "1'000",
//   "foo_bar") are split, so every punctuation character is its own item;
// - runs joined by a hyphen (U+002D, U+2010, U+2011) with nothing between them are one item
//   ("кто-то", "1990-х", "Ростов-на-Дону"); a hyphen with a space on either side, or at the
//   start or end of a run, is its own item;
// - each item keeps the spaces (U+0020 only) that follow it; spaces at the start of a
//   paragraph are an item of their own. A non-breaking space (160) and the other Unicode
//   spaces are items of their own, never trailing spaces, because only U+0020 is trimmed
//   later: "слово\u00A0" would otherwise be a different word from "слово".
// Marks such as tab, line break, page break and the non-breaking (30) and optional (31)
// hyphens are items of their own, like any other character that is not a letter or digit.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "word/segment/ParagraphBreaks.h"
#include "word/segment/StoryCursor.h"

namespace word {

// The lengths of the word items inside a Story's first paragraphs (not the marks), in order,
// found beforehand so that a cursor made later only replays them and finds the rest itself:
// a byte an item, a length of 255 or more taking four more.
class WordEnds {
  public:
    explicit WordEnds(const Story& story);
    // Whether these are `story`'s (the very object they were found in).
    bool belongTo(const Story& story) const { return m_story == &story; }
    void add(uint32_t length);
    // The next length; 0 once they are used up.
    uint32_t next(size_t& at) const;

  private:
    static constexpr uint8_t kLong = 0xFF;
    const Story* m_story;
    std::vector<uint8_t> m_bytes;
};

class WordCursor final : public StoryCursor {
  public:
    // With `ahead` (found in this same Story by findEnds) the items it holds are replayed, not
    // found; ends found in another Story are passed over.
    // `breaks`: WordsIcuOnly finds the same items without the shortcut, to check one against the
    // other.
    explicit WordCursor(const Story& story, const WordEnds* ahead = nullptr,
                        ParagraphBreaks::Kind breaks = ParagraphBreaks::Kind::Words);
    bool ready() const { return m_breaks.ok(); }

    // The word items' ends of `story`'s paragraphs up to the first one before which
    // `enough` says so, for a cursor made later. Empty when ICU cannot start, or when
    // `abandoned` (asked every few thousand items) says so.
    static std::optional<WordEnds> findEnds(const Story& story,
                                            const std::function<bool()>& enough,
                                            const std::function<bool()>& abandoned);

  protected:
    bool advance() override;

  private:
    void startParagraph();
    uint32_t nextItemEnd(uint32_t begin);
    void stopReplaying(uint32_t from);
    uint32_t scanItem(uint32_t pos);
    uint32_t scanRun(uint32_t pos);
    uint32_t scanSingle(uint32_t pos) const;
    bool keepsJoiner(uint32_t pos, char32_t previous) const;
    bool startsRun(uint32_t pos) const;
    void reachSegment(uint32_t pos);
    char32_t codePointAt(uint32_t pos, uint32_t& after) const;

    ParagraphBreaks m_breaks;
    ParagraphSpan m_span;
    bool m_inParagraph = false;
    bool m_icuText = false;     // ICU took this paragraph's text
    uint32_t m_pos = 0;         // buffer offset where the next item starts
    uint32_t m_segmentEnd = 0;  // end of ICU's segment holding m_pos
    uint8_t m_segmentKind = kNotWord;  // plain: only letters and digits, a run goes to its end
    const WordEnds* m_ahead = nullptr;  // replayed while it fits the Story
    size_t m_aheadAt = 0;
    WordEnds* m_recording = nullptr;  // findEnds: every item's length goes here
    const std::function<bool()>* m_enough = nullptr;  // findEnds: asked before each paragraph
};

}  // namespace word
