#pragma once
// Sorting the result's paragraphs in Russian dictionary order.
//
// Order: empty paragraphs first (in their original order); then the others by ICU's collator
// for "ru" with letter case deciding only between texts that are otherwise equal, lower case
// first ("дом" < "Дом" < "ДОМ" < "дома"); ё follows е as a variant of it ("еж" < "ёж" <
// "ель"); Cyrillic before Latin; digits before letters, compared as characters ("10" < "2").
// Texts the collator finds equal keep their original order (the sort is stable).
//
// The final paragraph, when empty, stays last: it is the document's closing paragraph, the one a
// body ending in a line end leaves behind, and it is not moved to the top with the others.

#include <optional>
#include <string>
#include <vector>

#include "word/result/ResultModel.h"

namespace word {

// Sorts `paragraphs` in place. False (and `paragraphs` unchanged) when the collator is not
// available or memory runs out.
bool sortParagraphs(ParagraphList& paragraphs);

// The positions of `texts` in the same order (empty texts first, equal ones as they stand), for
// lists that carry more than their texts. Null when the collator is not available or memory
// runs out.
std::optional<std::vector<size_t>> collationOrder(const std::vector<std::u16string>& texts);

}  // namespace word
