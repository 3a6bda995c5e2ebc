#include "word/segment/WordCursor.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace word {
namespace {

uint32_t generalCategoryMask(char32_t c) { return U_GET_GC_MASK(static_cast<UChar32>(c)); }

bool isLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c | 0x20) - U'a' < 26 || c - U'0' < 10;
    if (c >= 0x410 && c <= 0x44F) return true;  // А..я, the bulk of the text
    return (generalCategoryMask(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isLetter(char32_t c) { return (generalCategoryMask(c) & U_GC_L_MASK) != 0; }

bool isDigit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; }

// Combining marks and format characters (soft hyphen, joiners) belong to what precedes them.
bool isExtender(char32_t c) {
    if (c < 0xAD) return false;
    return (generalCategoryMask(c) & (U_GC_M_MASK | U_GC_CF_MASK)) != 0;
}

// Hyphens that join words, the non-breaking hyphen mark (30) and the optional hyphen mark (31):
// "кто-то" and a word hyphenated at a line end by the author stay one item.
bool isJoiningHyphen(char16_t c) {
    return c == u'-' || c == u'\u2010' || c == u'\u2011' || c == 30 || c == 31;
}

}  // namespace

WordEnds::WordEnds(const Story& story) : m_story(&story) {
    // Words with their spaces average six characters and more: room for that many is made
    // at once (pages never written take no memory), not grown by copying.
    m_bytes.reserve(story.text.size() / 5);
}

void WordEnds::add(uint32_t length) {
    if (length < kLong) {
        m_bytes.push_back(static_cast<uint8_t>(length));
        return;
    }
    m_bytes.push_back(kLong);
    for (int shift = 24; shift >= 0; shift -= 8) {
        m_bytes.push_back(static_cast<uint8_t>(length >> shift));
    }
}

uint32_t WordEnds::next(size_t& at) const {
    if (at >= m_bytes.size()) return 0;
    const uint8_t first = m_bytes[at++];
    if (first != kLong) return first;
    if (m_bytes.size() - at < 4) return 0;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | m_bytes[at++];
    return length;
}

WordCursor::WordCursor(const Story& story, const WordEnds* ahead, ParagraphBreaks::Kind breaks)
    : StoryCursor(story),
      m_breaks(story, breaks),
      m_ahead(ahead && ahead->belongTo(story) ? ahead : nullptr) {}

std::optional<WordEnds> WordCursor::findEnds(const Story& story,
                                             const std::function<bool()>& enough,
                                             const std::function<bool()>& abandoned) {
    WordCursor cursor(story);
    if (!cursor.ready()) return std::nullopt;
    WordEnds ends(story);
    cursor.m_recording = &ends;
    cursor.m_enough = &enough;
    for (uint32_t items = 0;; ++items) {
        if (items % 4096 == 0 && abandoned && abandoned()) return std::nullopt;
        if (!cursor.next()) return ends;
    }
}

bool WordCursor::advance() {
    for (;;) {
        if (m_inParagraph) {
            if (m_pos < m_span.bodyEnd) {
                const uint32_t begin = m_pos;
                m_pos = nextItemEnd(begin);
                setItem(begin, m_pos, m_span.tableDepth);
                return true;
            }
            m_inParagraph = false;
            if (m_span.hasMark()) {
                setItem(m_span.bodyEnd, m_span.end, m_span.tableDepth);
                return true;
            }
        }
        // A cursor that records stops between paragraphs, so that the one replaying the
        // record starts each paragraph it finds itself the way this one would.
        if ((m_enough && *m_enough && (*m_enough)()) || !nextParagraph(m_span)) {
            clearItem();
            return false;
        }
        startParagraph();
    }
}

void WordCursor::startParagraph() {
    m_pos = m_span.begin;
    m_segmentEnd = m_span.begin;
    m_segmentKind = kNotWord;
    m_icuText = !m_ahead && m_span.hasBody() && m_breaks.reset(m_span.begin, m_span.bodyEnd);
    m_inParagraph = true;
}

uint32_t WordCursor::nextItemEnd(uint32_t begin) {
    if (m_ahead) {
        const uint32_t length = m_ahead->next(m_aheadAt);
        if (length > 0 && length <= m_span.bodyEnd - begin) return begin + length;
        stopReplaying(begin);
    }
    const uint32_t end = scanItem(begin);
    if (m_recording) m_recording->add(end - begin);
    return end;
}

// The record has ended (before a paragraph: `from` is its start), or does not fit (a Story
// changed since, which a document's never is): the items are found from `from` on.
void WordCursor::stopReplaying(uint32_t from) {
    m_ahead = nullptr;
    m_segmentEnd = from;
    m_segmentKind = kNotWord;
    m_icuText = m_breaks.reset(from, m_span.bodyEnd);
}

char32_t WordCursor::codePointAt(uint32_t pos, uint32_t& after) const {
    const char16_t* text = m_story.text.data();
    UChar32 c = 0;
    U16_NEXT(text, pos, m_span.bodyEnd, c);
    after = pos;
    return static_cast<char32_t>(c);
}

// Moves ICU forward to the segment that holds `pos`. Without ICU the whole paragraph is one
// segment and runs are found by character classes alone.
void WordCursor::reachSegment(uint32_t pos) {
    if (!m_icuText) {
        m_segmentEnd = m_span.bodyEnd;
        m_segmentKind = kWord;
        return;
    }
    while (m_segmentEnd <= pos) {
        const auto boundary = m_breaks.next();
        if (!boundary || *boundary <= m_segmentEnd) {
            m_segmentEnd = m_span.bodyEnd;
            m_segmentKind = kNotWord;
            return;
        }
        m_segmentEnd = *boundary;
        m_segmentKind = m_breaks.lastSegmentKind();
    }
}

uint32_t WordCursor::scanItem(uint32_t pos) {
    const std::u16string& text = m_story.text;
    uint32_t end = pos;
    if (text[pos] != u' ') {
        uint32_t after = 0;
        const char32_t first = codePointAt(pos, after);
        reachSegment(pos);
        end = isWord(m_segmentKind) && isLetterOrDigit(first) ? scanRun(pos) : scanSingle(pos);
    }
    const uint32_t spaces = end;
    while (end < m_span.bodyEnd && text[end] == u' ') ++end;
    // The spaces after a segment are the next segment: told so, ICU's stand-in need not find
    // them again.
    if (end > spaces && spaces == m_segmentEnd && m_icuText && m_breaks.skipSpacesTo(end)) {
        m_segmentEnd = end;
        m_segmentKind = kNotWord;
    }
    return end;
}

// A run of letters and digits inside ICU's word segments, carried over joining hyphens.
uint32_t WordCursor::scanRun(uint32_t pos) {
    for (;;) {
        reachSegment(pos);
        char32_t previous = 0;
        if (isPlain(m_segmentKind)) pos = m_segmentEnd;
        while (pos < m_segmentEnd) {
            uint32_t after = 0;
            const char32_t c = codePointAt(pos, after);
            if (isLetterOrDigit(c)) {
                previous = c;
            } else if (!isExtender(c) && !keepsJoiner(pos, previous)) {
                break;
            }
            pos = after;
        }
        if (pos + 1 < m_span.bodyEnd && isJoiningHyphen(m_story.text[pos]) && startsRun(pos + 1)) {
            ++pos;
            continue;
        }
        return pos;
    }
}

// One character with the combining marks and format characters after it.
uint32_t WordCursor::scanSingle(uint32_t pos) const {
    uint32_t end = 0;
    codePointAt(pos, end);
    while (end < m_span.bodyEnd) {
        uint32_t after = 0;
        if (!isExtender(codePointAt(end, after))) break;
        end = after;
    }
    return end;
}

bool WordCursor::keepsJoiner(uint32_t pos, char32_t previous) const {
    if (pos + 1 >= m_segmentEnd) return false;
    const char16_t joiner = m_story.text[pos];
    uint32_t after = 0;
    const char32_t following = codePointAt(pos + 1, after);
    if (joiner == u'\'' || joiner == u'\u2019') return isLetter(previous) && isLetter(following);
    if (joiner == u'.' || joiner == u',') return isDigit(previous) && isDigit(following);
    return false;
}

bool WordCursor::startsRun(uint32_t pos) const {
    uint32_t after = 0;
    return isLetterOrDigit(codePointAt(pos, after));
}

}  // namespace word
