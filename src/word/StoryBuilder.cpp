#include "word/StoryBuilder.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "word/Utf.h"

namespace word {

bool StoryBuilder::room(size_t n) {
    if (m_story.text.size() + n > m_limit) {
        m_overflowed = true;
        return false;
    }
    return true;
}

void StoryBuilder::append(std::u16string_view text) {
    if (room(text.size())) m_story.text.append(text);
}

void StoryBuilder::append(char16_t ch) {
    if (room(1)) m_story.text.push_back(ch);
}

void StoryBuilder::reserve(size_t units) {
    try {
        m_story.text.reserve(std::min(units, m_limit));
    } catch (const std::bad_alloc&) {
        // Only a hint: the text grows as it comes.
    }
}

void StoryBuilder::appendUtf8(std::string_view text) {
    if (!room(text.size())) return;  // a UTF-8 byte never makes more than one UTF-16 unit
    appendUtf16(m_story.text, text);
}

void StoryBuilder::closeParagraph(bool cellMark) {
    // Marks count toward the limit too, or a file of nothing but line breaks could grow the
    // paragraph table without bound; past the limit the reader gives up on the document anyway.
    if (!room(cellMark ? 2 : 1)) return;
    if (m_story.paragraphs.size() >= m_paragraphLimit) {
        m_overflowed = true;
        return;
    }
    m_story.text.push_back(u'\r');
    if (cellMark) {
        m_story.cellMarkOffsets.push_back(static_cast<uint32_t>(m_story.text.size()));
        m_story.text.push_back(u'\a');
    }
    m_story.paragraphs.push_back({static_cast<uint32_t>(m_paragraphBegin),
                                  static_cast<uint32_t>(m_story.text.size()), m_depth});
    m_paragraphBegin = m_story.text.size();
}

void StoryBuilder::endParagraph() { closeParagraph(false); }

void StoryBuilder::endCell() { closeParagraph(m_depth > 0); }

void StoryBuilder::endRow() {
    if (paragraphOpen()) closeParagraph(false);
    closeParagraph(m_depth > 0);
}

Story StoryBuilder::finish() {
    m_limit = SIZE_MAX;  // the closing marks keep a refused Story well formed
    m_paragraphLimit = SIZE_MAX;
    if (paragraphOpen()) closeParagraph(false);
    m_depth = 0;
    if (m_story.paragraphs.empty() || m_story.paragraphs.back().tableDepth > 0) {
        closeParagraph(false);
    }
    m_paragraphBegin = 0;
    return std::move(m_story);
}

}  // namespace word
