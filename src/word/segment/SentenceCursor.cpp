#include "word/segment/SentenceCursor.h"

namespace word {

SentenceCursor::SentenceCursor(const Story& story)
    : StoryCursor(story), m_breaks(story, ParagraphBreaks::Kind::Sentences) {}

bool SentenceCursor::advance() {
    for (;;) {
        if (m_inParagraph) {
            if (auto boundary = m_breaks.next(); boundary && *boundary < m_span.bodyEnd) {
                setItem(m_sentenceBegin, *boundary, m_span.tableDepth);
                m_sentenceBegin = *boundary;
                return true;
            }
            // The last sentence runs to the paragraph's end and takes its mark.
            m_inParagraph = false;
            setItem(m_sentenceBegin, m_span.end, m_span.tableDepth);
            return true;
        }
        if (!nextParagraph(m_span)) {
            clearItem();
            return false;
        }
        if (startParagraph()) continue;
        if (m_span.end > m_span.begin) {
            setItem(m_span.begin, m_span.end, m_span.tableDepth);
            return true;
        }
    }
}

// False when the paragraph is to be one item as it stands (no text, or ICU refused it).
bool SentenceCursor::startParagraph() {
    if (!m_span.hasBody() || !m_breaks.reset(m_span.begin, m_span.bodyEnd)) return false;
    m_sentenceBegin = m_span.begin;
    m_inParagraph = true;
    return true;
}

}  // namespace word
