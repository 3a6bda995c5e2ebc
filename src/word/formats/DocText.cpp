#include "word/formats/DocText.h"

#include <algorithm>
#include <vector>

#include "word/StoryBuilder.h"

namespace word {
namespace {

constexpr char16_t kParagraphMark = 13;
constexpr char16_t kCellMark = 7;
constexpr char16_t kFieldBegin = 0x13;
constexpr char16_t kFieldSeparator = 0x14;
constexpr char16_t kFieldEnd = 0x15;

// Control characters that stay in the text: picture, note and comment references, tab, line,
// page and column breaks, non-breaking and optional hyphens. Others (8, drawn-object anchors,
// among them) are dropped.
bool keptControl(char16_t ch) {
    switch (ch) {
        case 1:
        case 2:
        case 5:
        case 9:
        case 11:
        case 12:
        case 14:
        case 30:
        case 31:
            return true;
        default:
            return false;
    }
}

class StoryWalker {
  public:
    explicit StoryWalker(const DocTextSource& source) : m_source(source) {}

    ReadResult run() {
        const std::vector<DocPiece>& pieces = m_source.pieces.pieces;
        // A story after the main text starts deep in the table; stories may be many.
        auto first = std::partition_point(pieces.begin(), pieces.end(), [&](const DocPiece& p) {
            return p.cpEnd < m_source.cpBegin;
        });
        for (auto it = first; it != pieces.end(); ++it) {
            const DocPiece& piece = *it;
            if (piece.cpStart >= m_source.ccpText) break;
            ReadStatus status = walkPiece(piece);
            if (!status.ok()) return ReadResult::fail(status.failure, status.detail);
            if (m_builder.overflowed()) break;
        }
        if (!m_paragraph.empty()) {
            m_builder.append(m_paragraph);
            m_builder.endParagraph();
        }
        if (m_builder.overflowed())
            return ReadResult::fail(ReadFailure::TooLarge, "document text too large");
        return ReadResult::ok(m_builder.finish());
    }

  private:
    ReadStatus walkPiece(const DocPiece& piece) {
        const uint32_t first = std::max(piece.cpStart, m_source.cpBegin);
        const uint64_t count = std::min(piece.cpEnd, m_source.ccpText) - first;
        const uint64_t width = piece.eightBit ? 1 : 2;
        const uint64_t fileOffset = piece.fileOffset + (first - piece.cpStart) * width;
        std::string_view doc = m_source.wordDocument;
        if (!fits(doc, fileOffset, count * width)) {
            return ReadStatus::fail(ReadFailure::Malformed,
                                    "text piece lies outside the document stream");
        }
        // Every character of a real document is stored once, so the text can never be longer
        // than the stream; only overlapping pieces make it so, and they could repeat the same
        // bytes without end.
        m_charactersRead += count;
        if (m_charactersRead > doc.size()) {
            return ReadStatus::fail(ReadFailure::Malformed, "text pieces overlap");
        }
        for (uint64_t k = 0; k < count; ++k) {
            const uint64_t at = fileOffset + k * width;
            m_cp = first + static_cast<uint32_t>(k);
            const uint16_t unit = piece.eightBit ? static_cast<uint8_t>(doc[at]) : u16At(doc, at);
            const char16_t ch =
                m_source.decoder.decode(static_cast<uint32_t>(at), unit, piece.eightBit);
            take(ch, static_cast<uint32_t>(at), piece);
        }
        return {};
    }

    // Field marks: where the file has a field table, it alone says which characters are
    // marks, as it does for a word processor; otherwise the characters themselves.
    static bool isFieldCharacter(char16_t ch) { return ch >= kFieldBegin && ch <= kFieldEnd; }

    void take(char16_t ch, uint32_t offset, const DocPiece& piece) {
        const DocFieldMarks& marks = m_source.fieldMarks;
        const char16_t mark = marks.loaded() ? marks.at(m_cp) : (isFieldCharacter(ch) ? ch : 0);
        if (mark != 0 && ch != kParagraphMark && ch != kCellMark) return fieldMark(mark);
        if (isFieldCharacter(ch)) return;
        switch (ch) {
            case kParagraphMark:
            case kCellMark:
                // Marks are kept even inside field codes so the paragraph and table structure
                // never depends on a field being well formed.
                endParagraph(ch, offset, piece);
                return;
            default:
                break;
        }
        if (m_hiddenFields > 0) return;
        if (ch < 0x20 && !keptControl(ch)) return;
        m_paragraph.push_back(ch);
    }

    void fieldMark(char16_t mark) {
        switch (mark) {
            case kFieldBegin:
                m_fields.push_back(false);
                ++m_hiddenFields;
                return;
            case kFieldSeparator:
                if (!m_fields.empty() && !m_fields.back()) {
                    m_fields.back() = true;
                    --m_hiddenFields;
                }
                return;
            default:
                if (!m_fields.empty()) {
                    if (!m_fields.back()) --m_hiddenFields;
                    m_fields.pop_back();
                }
                return;
        }
    }

    // A field's code never runs past its paragraph: a field still in its code at a paragraph
    // mark lost its separator and end, and shows nothing, with every field inside it.
    void closeFieldsInCode() {
        auto inCode = std::find(m_fields.begin(), m_fields.end(), false);
        m_fields.erase(inCode, m_fields.end());
        m_hiddenFields = 0;
    }

    void endParagraph(char16_t mark, uint32_t offset, const DocPiece& piece) {
        closeFieldsInCode();
        ParagraphTableProps props = m_source.paragraphProps.lookup(offset);
        DocParagraphProps::applyPrm(piece.prm, m_source.pieces.propertyBlocks, m_source.word6,
                                    props);
        uint32_t depth = std::min<uint32_t>(props.tableDepth(), kMaxNesting);
        if (mark == kCellMark && depth == 0) depth = 1;  // a cell mark is proof of a table
        // A drop cap's letters are shown at the start of the next paragraph, as part of it.
        if (mark == kParagraphMark && depth == 0 && props.dropCap) return;
        const bool rowEnd = mark == kCellMark ? props.rowEnd : (depth > 1 && props.innerRowEnd);
        const bool cellEnd = !rowEnd && (mark == kCellMark || (depth > 1 && props.innerCell));

        while (m_builder.tableDepth() < depth) m_builder.beginTable();
        while (m_builder.tableDepth() > depth) m_builder.endTable();
        m_builder.append(m_paragraph);
        m_paragraph.clear();
        if (rowEnd) {
            m_builder.endRow();
        } else if (cellEnd) {
            m_builder.endCell();
        } else {
            m_builder.endParagraph();
        }
    }

    const DocTextSource& m_source;
    StoryBuilder m_builder;
    std::u16string m_paragraph;
    std::vector<bool> m_fields;  // open fields, innermost last: true once past the separator
    size_t m_hiddenFields = 0;   // open fields still in their code
    uint64_t m_charactersRead = 0;
    uint32_t m_cp = 0;  // character position of the character being taken
};

}  // namespace

ReadResult buildDocStory(const DocTextSource& source) { return StoryWalker(source).run(); }

}  // namespace word
