/*
 * Keeps paragraph texts in one growing buffer with a span per paragraph. split, push_back and
 * insertBeforeFirst add text only at the buffer's end, while eraseFirst and reorder rearrange
 * spans alone, so earlier offsets stay valid. addTableAtStart uses these operations to move an
 * empty first body paragraph into the table's cell.
 */
#include "word/result/ResultModel.h"

#include <algorithm>

namespace word {

ParagraphList::ParagraphList(std::initializer_list<std::u16string_view> texts) {
    for (std::u16string_view text : texts) push_back(text);
}

ParagraphList ParagraphList::split(std::u16string text) {
    ParagraphList list;
    list.m_text = std::move(text);
    const std::u16string_view view = list.m_text;
    // Sized once: a dictionary's body has millions of lines, each ending in LF or CR LF.
    list.m_spans.reserve(static_cast<size_t>(std::count(view.begin(), view.end(), u'\n')) + 1);
    size_t start = 0;
    // Example: "a\r\nb\n" gives spans {0,1}, {3,1} and {5,0}. The CR LF counts as one line end,
    // and the trailing LF leaves an empty last paragraph.
    for (size_t i = 0; i < view.size(); ++i) {
        const char16_t c = view[i];
        if (c != u'\r' && c != u'\n') continue;
        list.m_spans.push_back({start, i - start});
        if (c == u'\r' && i + 1 < view.size() && view[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    list.m_spans.push_back({start, view.size() - start});
    return list;
}

ParagraphList::Span ParagraphList::append(std::u16string_view text) {
    const Span span{m_text.size(), text.size()};
    m_text.append(text);
    return span;
}

void ParagraphList::push_back(std::u16string_view text) { m_spans.push_back(append(text)); }

void ParagraphList::eraseFirst() {
    // Only the span is dropped; its text stays in the buffer, which keeps the other spans' offsets
    // valid.
    if (!m_spans.empty()) m_spans.erase(m_spans.begin());
}

void ParagraphList::insertBeforeFirst(std::u16string_view text) {
    if (m_spans.empty()) {
        *this = split(std::u16string(text));
        return;
    }
    const ParagraphList lines = split(std::u16string(text));
    std::vector<Span> spans;
    spans.reserve(lines.size() - 1 + m_spans.size());
    for (size_t i = 0; i + 1 < lines.size(); ++i) spans.push_back(append(lines[i]));
    // The old first paragraph is copied into joined before append grows the buffer, because
    // front() points into m_text and a reallocation would leave it dangling. Example: list ["x"]
    // with text "a\nb" becomes ["a", "bx"].
    std::u16string joined(lines.back());
    joined += front();
    spans.push_back(append(joined));
    spans.insert(spans.end(), m_spans.begin() + 1, m_spans.end());
    m_spans.swap(spans);
}

void ParagraphList::reorder(const std::vector<uint32_t>& positions) {
    std::vector<Span> spans;
    spans.reserve(positions.size());
    for (const uint32_t position : positions) spans.push_back(m_spans[position]);
    m_spans.swap(spans);
}

// Compares the paragraph texts in order, not the buffers, so lists built differently with the same
// paragraphs are equal.
bool operator==(const ParagraphList& a, const ParagraphList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool addTableAtStart(ResultModel& model) {
    if (model.hasTable) return false;
    model.hasTable = true;
    model.cellParagraphs = ParagraphList{u""};
    if (!model.paragraphs.empty() && model.paragraphs.front().empty()) {
        model.paragraphs.eraseFirst();
    }
    return true;
}

}  // namespace word
