#include "word/StoryBuilder.h"

#include <cstdint>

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

void StoryBuilder::appendUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
            len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
            char32_t v = b & (0x3F >> (len - 1));
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) {
                auto c = static_cast<unsigned char>(s[i + k]);
                ok = (c >> 6) == 0x2;
                v = (v << 6) | (c & 0x3F);
            }
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                len = 1;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append(static_cast<char16_t>(0xD800 + (cp >> 10)));
            append(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            append(static_cast<char16_t>(cp));
        }
        i += len;
    }
}

void StoryBuilder::closeParagraph(bool cellMark) {
    // Marks count toward the limit too, or a file of nothing but line breaks could grow the
    // paragraph table without bound; past the limit the reader gives up on the document anyway.
    if (!room(cellMark ? 2 : 1)) return;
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
    if (paragraphOpen()) closeParagraph(false);
    m_depth = 0;
    if (m_story.paragraphs.empty() || m_story.paragraphs.back().tableDepth > 0) {
        closeParagraph(false);
    }
    m_paragraphBegin = 0;
    return std::move(m_story);
}

}  // namespace word
