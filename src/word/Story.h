#pragma once
// The main text of one document as the engine sees it: one UTF-16 buffer holding every
// character with the engine's control marks, plus the paragraph spans over it.
//
// Marks in the buffer: 13 ends a paragraph; the last paragraph of a table cell ends with the
// pair 13, 7 ("\r\a"), and every table row ends with a row-mark paragraph whose text is "\r\a".
// Such a pair is one position: positions count characters as the engine reports them, so the
// buffer offset of a character and its position differ by the number of cell marks before it.
// Inside text: 9 tab, 11 line break, 12 page/section break, 14 column break, 30 non-breaking
// hyphen, 31 optional hyphen, 160 non-breaking space, 2 note reference, 5 comment reference,
// 1 inline picture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace word {

struct StoryParagraph {
    uint32_t begin = 0;       // buffer offset of the first character
    uint32_t end = 0;         // buffer offset one past the mark
    uint16_t tableDepth = 0;  // 0 outside tables; 1 in a table; more in nested tables
};

struct Story {
    std::u16string text;
    std::vector<StoryParagraph> paragraphs;
    std::vector<uint32_t> cellMarkOffsets;  // ascending buffer offsets of the 7 of each "\r\a"

    // Engine position of the character boundary at buffer offset `offset`.
    int32_t positionAt(uint32_t offset) const;
    // The engine's Content.End: the Story's length in positions.
    int32_t end() const { return positionAt(static_cast<uint32_t>(text.size())); }
    std::u16string_view paragraphText(const StoryParagraph& p) const {
        return std::u16string_view(text).substr(p.begin, p.end - p.begin);
    }
};

// Puts `part` (a whole Story: it ends outside any table) after `story`, its paragraphs, table
// depths and cell marks moved along, so the Story rules hold for the sum. Nothing is appended
// and false comes back when the sum would hold more than `limit` code units.
bool appendStory(Story& story, const Story& part, size_t limit);

}  // namespace word
