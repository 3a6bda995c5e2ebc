/*
 * Maps buffer offsets to engine positions, and joins Stories by shifting each added paragraph and
 * cell mark by the earlier text's length.
 */
#include "word/Story.h"

#include <algorithm>

namespace word {

// lower_bound counts only marks below the offset; marks at 5 and 12 with offset 12 give 12 - 1 =
// 11.
int32_t Story::positionAt(uint32_t offset) const {
    auto marksBefore = std::lower_bound(cellMarkOffsets.begin(), cellMarkOffsets.end(), offset) -
                       cellMarkOffsets.begin();
    return static_cast<int32_t>(offset - marksBefore);
}

bool appendStory(Story& story, const Story& part, size_t limit) {
    const size_t base = story.text.size();
    // Tested in this order so that limit minus the part's size cannot wrap.
    if (part.text.size() > limit || base > limit - part.text.size()) return false;
    const auto shift = static_cast<uint32_t>(base);
    story.text += part.text;
    for (StoryParagraph p : part.paragraphs) {
        p.begin += shift;
        p.end += shift;
        story.paragraphs.push_back(p);
    }
    for (uint32_t mark : part.cellMarkOffsets) story.cellMarkOffsets.push_back(mark + shift);
    return true;
}

}  // namespace word
