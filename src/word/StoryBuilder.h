#pragma once
// Builds a Story while a reader walks a document. Every format reader maps its markup onto
// these calls, so the Story rules (marks, table depth, the final paragraph) live in one place.
//
// Size: append() and the marks stop taking text once the buffer holds `limit` code units, and
// the marks once the Story holds `paragraphLimit` paragraphs, and set overflowed(); readers
// report such a document as too large. The defaults are the engine's limits per source: the
// text (2 bytes a unit), the paragraph table (12 bytes a paragraph) and the run's work on them
// stay within about a gigabyte, where a small compressed file could otherwise expand to fill
// the memory.

#include <cstddef>
#include <string_view>

#include "word/Story.h"

namespace word {

class StoryBuilder {
public:
    static constexpr size_t kDefaultLimit = size_t{1} << 27;  // code units, marks included
    static constexpr size_t kDefaultParagraphLimit = size_t{1} << 24;

    explicit StoryBuilder(size_t limit = kDefaultLimit,
                          size_t paragraphLimit = kDefaultParagraphLimit)
        : m_limit(limit), m_paragraphLimit(paragraphLimit) {}

    // Makes room for `units` code units (at most the limit) at once: a reader that knows an
    // upper bound of its text spares the copies of a growing buffer, and pages never written
    // cost no memory.
    void reserve(size_t units);

    void append(std::u16string_view text);
    void append(char16_t ch);
    // Converts UTF-8 and appends; invalid sequences become U+FFFD.
    void appendUtf8(std::string_view text);

    void endParagraph();  // 13
    void endCell();       // ends the cell's last paragraph with "\r\a"
    void endRow();        // a row-mark paragraph "\r\a"
    void beginTable() { ++m_depth; }
    void endTable() {
        if (m_depth > 0) --m_depth;
    }
    uint16_t tableDepth() const { return m_depth; }

    // Text of the paragraph being built so far (after its last mark).
    bool paragraphOpen() const { return m_story.text.size() > m_paragraphBegin; }
    size_t size() const { return m_story.text.size(); }
    bool overflowed() const { return m_overflowed; }

    // Closes an open paragraph, makes sure the Story ends with a paragraph outside any table
    // (as the engine's documents always do) and hands the Story over.
    Story finish();

private:
    void closeParagraph(bool cellMark);
    bool room(size_t n);

    Story m_story;
    size_t m_paragraphBegin = 0;
    uint16_t m_depth = 0;
    size_t m_limit;
    size_t m_paragraphLimit;
    bool m_overflowed = false;
};

}  // namespace word
