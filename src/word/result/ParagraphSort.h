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

#include <unicode/coll.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/result/ResultModel.h"

namespace word {

// The collator of that order; null when ICU cannot make it.
std::unique_ptr<icu::Collator> makeSortCollator();

// Sorts `paragraphs` in place. False (and `paragraphs` unchanged) when the collator is not
// available or memory runs out.
bool sortParagraphs(ParagraphList& paragraphs);

// The collation keys of a list of texts, made one text after another while the list is still
// growing, so that most of a sort's work can be done before the sort (on another thread, by
// the caller's choice: one thread at a time may add, and the sort may read only once adding
// is over).
class CollationKeys {
  public:
    // The sort's entries are sorted `sortedRun` at a time as they come, leaving the sort the
    // merge of the runs.
    explicit CollationKeys(size_t sortedRun = size_t{1} << 19);
    ~CollationKeys();
    CollationKeys(const CollationKeys&) = delete;
    CollationKeys& operator=(const CollationKeys&) = delete;

    // Keys `text` as the next of the list. False when it cannot (the collator is not available,
    // memory runs out), and from then on for good: the keys are no longer usable.
    bool add(std::u16string_view text) noexcept;
    bool usable() const;
    // How many texts have been keyed.
    size_t size() const;

  private:
    friend bool sortParagraphs(ParagraphList& paragraphs, CollationKeys& keys);
    class Table;
    std::unique_ptr<Table> m_table;
};

// sortParagraphs with the paragraphs' keys made ahead: `keys` holds those of the paragraphs
// after the first, which is empty, and before the last, which is empty (the body "CR LF, item,
// CR LF, ..., item, CR LF" with its items keyed in order), and is used up. Keys that do not fit
// the list so (an item held a line end, and became two paragraphs) are passed over and the list
// keyed anew.
bool sortParagraphs(ParagraphList& paragraphs, CollationKeys& keys);

// The positions of `texts` in the same order (empty texts first, equal ones as they stand), for
// lists that carry more than their texts. Null when the collator is not available or memory
// runs out.
std::optional<std::vector<size_t>> collationOrder(const std::vector<std::u16string>& texts);

}  // namespace word
