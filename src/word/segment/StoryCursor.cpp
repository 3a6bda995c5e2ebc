/*
 * Walks the Story's paragraphs and keeps the current item as a span of its buffer. nextParagraph()
 * clips each paragraph to the buffer and splits off its mark, and subclasses turn spans into items
 * through setItem(). setItem() also computes the item's end position, which leaves out the cell
 * marks before it. The accessors give nothing while there is no item or once the shared document
 * is closed.
 */
#include "word/segment/StoryCursor.h"

#include <algorithm>
#include <bit>

namespace word {

// Once the document is closed, advance() is never called again, so no subclass reads the Story
// after that.
bool StoryCursor::next() {
    if (m_closed && *m_closed) return false;
    return advance();
}

std::optional<int32_t> registerOptional(bool has, int32_t value) {
    static_assert(sizeof(std::optional<int32_t>) == sizeof(uint64_t));
    // The value goes in the low 32 bits and the flag in bit 32: has=true with value -1 gives
    // 0x1FFFFFFFF.
    const uint64_t bits = static_cast<uint32_t>(value) | uint64_t{has} << 32;
    return std::bit_cast<std::optional<int32_t>>(bits);
}

std::optional<std::u16string_view> StoryCursor::text() const {
    if (!has()) return std::nullopt;
    return std::u16string_view(m_story.text).substr(m_itemBegin, m_itemEnd - m_itemBegin);
}

std::optional<int32_t> StoryCursor::end() const {
    return registerOptional(has(), m_itemEndPosition);
}

std::optional<int32_t> StoryCursor::tableCount() const {
    return registerOptional(has(), m_itemDepth);
}

void StoryCursor::shareOwner(std::shared_ptr<const void> owner, const bool* closed) {
    m_owner = std::move(owner);
    m_closed = closed;
}

static uint32_t markLength(std::u16string_view text, uint32_t begin, uint32_t end) {
    // A "\r\a" cell mark counts 2 and a lone "\r" counts 1; the length checks keep an empty or
    // one-unit span from reading before begin.
    if (end - begin >= 2 && text[end - 2] == u'\r' && text[end - 1] == u'\a') return 2;
    if (end > begin && text[end - 1] == u'\r') return 1;
    return 0;
}

bool StoryCursor::nextParagraph(ParagraphSpan& span) {
    if (m_nextParagraph >= m_story.paragraphs.size()) return false;
    const StoryParagraph& p = m_story.paragraphs[m_nextParagraph++];
    const auto size = static_cast<uint32_t>(m_story.text.size());
    span.begin = std::min(p.begin, size);
    // Clamping end to at least begin keeps end - begin and bodyEnd from wrapping below zero.
    span.end = std::clamp(p.end, span.begin, size);
    span.bodyEnd = span.end - markLength(m_story.text, span.begin, span.end);
    span.tableDepth = p.tableDepth;
    return true;
}

void StoryCursor::setItem(uint32_t begin, uint32_t end, uint16_t tableDepth) {
    const auto& marks = m_story.cellMarkOffsets;
    if (end < m_itemEnd) {
        // Items only move forward in a well-formed Story; start the count again otherwise.
        m_cellMarksPassed =
            static_cast<size_t>(std::lower_bound(marks.begin(), marks.end(), end) - marks.begin());
    }
    // This counts marks strictly before end. For example, end 10 with cell marks at 3 and 7 gives
    // position 8.
    while (m_cellMarksPassed < marks.size() && marks[m_cellMarksPassed] < end) {
        ++m_cellMarksPassed;
    }
    m_hasItem = true;
    // The text was written on the reading thread: ask for what comes a few words on.
    __builtin_prefetch(m_story.text.data() + std::min<size_t>(end + 128, m_story.text.size()));
    m_itemBegin = begin;
    m_itemEnd = end;
    // Never below zero, even when a malformed Story lists the same cell mark twice.
    const int64_t position = int64_t{end} - static_cast<int64_t>(m_cellMarksPassed);
    m_itemEndPosition = static_cast<int32_t>(std::max<int64_t>(position, 0));
    m_itemDepth = tableDepth;
}

}  // namespace word
