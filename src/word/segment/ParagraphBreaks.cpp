#include "word/segment/ParagraphBreaks.h"

#include <unicode/locid.h>
#include <unicode/ubrk.h>

namespace word {

ParagraphBreaks::ParagraphBreaks(const Story& story, Kind kind) : m_story(story) {
    UErrorCode status = U_ZERO_ERROR;
    // Root rules for words; Russian for sentences. Neither needs a dictionary for Russian
    // text, so the result does not depend on which locale data happens to be installed.
    std::unique_ptr<icu::BreakIterator> iterator(
        kind == Kind::Words
            ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
            : icu::BreakIterator::createSentenceInstance(icu::Locale("ru"), status));
    if (U_SUCCESS(status)) m_iterator = std::move(iterator);
}

ParagraphBreaks::~ParagraphBreaks() {
    m_iterator.reset();
    if (m_textOpen) utext_close(&m_text);
}

bool ParagraphBreaks::reset(uint32_t begin, uint32_t end) {
    if (!m_iterator || begin > end || end > m_story.text.size()) return false;
    UErrorCode status = U_ZERO_ERROR;
    // Reopening the same UText reuses it: no allocation per paragraph.
    utext_openUChars(&m_text, reinterpret_cast<const UChar*>(m_story.text.data()) + begin,
                     static_cast<int64_t>(end - begin), &status);
    if (U_FAILURE(status)) return false;
    m_textOpen = true;
    m_iterator->setText(&m_text, status);
    if (U_FAILURE(status)) return false;
    m_begin = begin;
    m_iterator->first();
    return true;
}

std::optional<uint32_t> ParagraphBreaks::next() {
    const int32_t boundary = m_iterator->next();
    if (boundary == icu::BreakIterator::DONE) return std::nullopt;
    return m_begin + static_cast<uint32_t>(boundary);
}

bool ParagraphBreaks::lastSegmentIsWord() const {
    return m_iterator->getRuleStatus() >= UBRK_WORD_NONE_LIMIT;
}

}  // namespace word
