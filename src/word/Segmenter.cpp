/*
 * Makes no item cursor (null) and counts zero characters, whatever the Story.
 */
#include "word/Segmenter.h"

namespace word {

std::unique_ptr<ItemCursor> makeItemCursor(const Story&, Unit) { return nullptr; }

int64_t countCharacters(const Story&) { return 0; }

}  // namespace word
