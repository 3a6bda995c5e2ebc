#include "word/Story.h"

#include <algorithm>

namespace word {

int32_t Story::positionAt(uint32_t offset) const {
    auto marksBefore = std::lower_bound(cellMarkOffsets.begin(), cellMarkOffsets.end(), offset) -
                       cellMarkOffsets.begin();
    return static_cast<int32_t>(offset - marksBefore);
}

}  // namespace word
