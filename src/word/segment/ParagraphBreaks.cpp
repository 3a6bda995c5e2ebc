#include "word/segment/ParagraphBreaks.h"

#include <unicode/locid.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <limits>

#include "word/segment/CertainWordBreaks.h"

namespace word {
namespace {

// Each time ICU's iterator has to compute a boundary, it computes this many more after it
// (ICU 72) and hands them out for nothing. They are taken rather than recomputed by the
// shortcut, so that ICU stays in step and is not restarted after each of them. Only the
// speed depends on this number, never the boundaries.
constexpr int kIcuReadsAhead = 6;

}  // namespace

ParagraphBreaks::ParagraphBreaks(const Story& story, Kind kind)
    : m_story(story), m_shortcut(kind == Kind::Words) {
    UErrorCode status = U_ZERO_ERROR;
    // Root rules for words; Russian for sentences. Neither needs a dictionary for Russian
    // text, so the result does not depend on which locale data happens to be installed.
    std::unique_ptr<icu::BreakIterator> iterator(
        kind == Kind::Sentences
            ? icu::BreakIterator::createSentenceInstance(icu::Locale("ru"), status)
            : icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status)) m_iterator = std::move(iterator);
}

ParagraphBreaks::~ParagraphBreaks() {
    m_iterator.reset();
    if (m_textOpen) utext_close(&m_text);
}

bool ParagraphBreaks::reset(uint32_t begin, uint32_t end) {
    if (!m_iterator || begin > end || end > m_story.text.size() ||
        end - begin > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    m_end = end;
    m_boundary = begin;
    m_lastKind = kNotWord;
    m_icuInStep = false;
    // With the shortcut ICU is started only where it is needed.
    return m_shortcut || startIcuAt(begin);
}

// Points ICU at the rest of the paragraph from `offset`, a boundary.
bool ParagraphBreaks::startIcuAt(uint32_t offset) {
    UErrorCode status = U_ZERO_ERROR;
    // Reopening the same UText reuses it: no allocation.
    utext_openUChars(&m_text, reinterpret_cast<const UChar*>(m_story.text.data()) + offset,
                     static_cast<int64_t>(m_end - offset), &status);
    if (U_FAILURE(status)) return false;
    m_textOpen = true;
    m_iterator->setText(&m_text, status);
    if (U_FAILURE(status)) return false;
    m_iterator->first();
    m_icuBegin = offset;
    m_icuInStep = true;
    m_icuReadAhead = 0;
    return true;
}

bool ParagraphBreaks::skipSpacesTo(uint32_t to) {
    const bool icuHasIt = m_icuInStep && m_icuReadAhead > 0;
    const char16_t* text = m_story.text.data();
    if (!m_shortcut || icuHasIt || to <= m_boundary || to > m_end ||
        !std::all_of(text + m_boundary, text + to, [](char16_t c) { return c == u' '; }) ||
        !spacesEndAt(text, to, m_end)) {
        return false;
    }
    m_boundary = to;
    m_lastKind = kNotWord;
    m_icuInStep = false;
    return true;
}

bool ParagraphBreaks::advance() {
    if (m_boundary >= m_end) return false;
    const bool icuHasIt = m_icuInStep && m_icuReadAhead > 0;
    if (m_shortcut && !icuHasIt) {
        CertainSegment segment;
        if (certainWordSegment(m_story.text.data(), m_boundary, m_end, segment)) {
            m_boundary = segment.end;
            m_lastKind = segment.kind;
            m_icuInStep = false;
            return true;
        }
    }
    return advanceWithIcu();
}

bool ParagraphBreaks::advanceWithIcu() {
    if (!m_icuInStep && !startIcuAt(m_boundary)) return false;
    const int32_t boundary = m_iterator->next();
    if (boundary == icu::BreakIterator::DONE) return false;
    m_icuReadAhead = m_icuReadAhead > 0 ? m_icuReadAhead - 1 : kIcuReadsAhead;
    m_boundary = m_icuBegin + static_cast<uint32_t>(boundary);
    m_lastKind = m_iterator->getRuleStatus() >= UBRK_WORD_NONE_LIMIT ? kWord : kNotWord;
    return true;
}

}  // namespace word
