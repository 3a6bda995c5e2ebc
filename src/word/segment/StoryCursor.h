#pragma once
// The common part of the item cursors over a Story: the walk over its paragraphs and the
// current item as a span of the Story's buffer.
//
// The Story is borrowed and must outlive the cursor, unless the cursor is given a share in
// what holds it (shareOwner); it then also runs dry once its document is closed. Paragraph spans are clipped to the buffer,
// so a malformed Story gives odd items but never reads outside it. text(), end() and
// tableCount() are empty before the first next() and after the last.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "word/Contract.h"
#include "word/Story.h"

namespace word {

// One paragraph as buffer offsets: [begin, bodyEnd) is its text, [bodyEnd, end) its mark
// ("\r", "\r\a", or nothing in a malformed Story).
// `value`, or nothing, as an optional made in a register. (GCC builds a returned
// std::optional<int32_t> on the stack a field at a time and reads it back whole, which stalls
// the processor: end() is asked at every item.) The layout it assumes is tested.
std::optional<int32_t> registerOptional(bool has, int32_t value);

struct ParagraphSpan {
    uint32_t begin = 0;
    uint32_t bodyEnd = 0;
    uint32_t end = 0;
    uint16_t tableDepth = 0;

    bool hasBody() const { return bodyEnd > begin; }
    bool hasMark() const { return end > bodyEnd; }
};

class StoryCursor : public ItemCursor {
  public:
    explicit StoryCursor(const Story& story) : m_story(story) {}

    bool next() final;
    std::optional<std::u16string_view> text() const final;
    std::optional<int32_t> end() const final;
    std::optional<int32_t> tableCount() const final;

    // Keeps `owner`, which holds the Story, alive as long as the cursor; once `*closed` is
    // set, the cursor gives nothing more.
    void shareOwner(std::shared_ptr<const void> owner, const bool* closed);

  protected:
    // Moves to the next item (setItem), or clears it after the last; false then.
    virtual bool advance() = 0;
    // Moves to the next paragraph; false when there is none left.
    bool nextParagraph(ParagraphSpan& span);
    void setItem(uint32_t begin, uint32_t end, uint16_t tableDepth);
    void clearItem() { m_hasItem = false; }

    const Story& m_story;

  private:
    bool has() const { return m_hasItem && !(m_closed && *m_closed); }

    std::shared_ptr<const void> m_owner;  // first in, last out: the Story outlives the rest
    const bool* m_closed = nullptr;
    size_t m_nextParagraph = 0;
    bool m_hasItem = false;
    uint32_t m_itemBegin = 0;
    uint32_t m_itemEnd = 0;
    int32_t m_itemEndPosition = 0;
    uint16_t m_itemDepth = 0;
    size_t m_cellMarksPassed = 0;  // cell marks before m_itemEnd
};

}  // namespace word
