#pragma once
// Items of a Story: words, sentences or paragraphs in document order, and the character
// statistics. The cursor borrows the Story, which must outlive it.

#include <cstdint>
#include <memory>

#include "word/Contract.h"
#include "word/Story.h"
#include "word/segment/StoryCursor.h"

namespace word {

class WordEnds;

// `wordsAhead`: the word items' ends found beforehand for this Story (WordCursor::findEnds).
std::unique_ptr<StoryCursor> makeItemCursor(const Story& story, Unit unit,
                                           const WordEnds* wordsAhead = nullptr);

// Characters that are neither white space nor control marks.
int64_t countCharacters(const Story& story);

}  // namespace word
