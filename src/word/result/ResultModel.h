#pragma once
// The result document in memory: an optional one-cell table at the very start, then the body
// paragraphs. Paragraph texts are UTF-16 without their paragraph marks; they may hold the
// engine's in-text control characters (tab 9, line break 11, ...), which the writer maps.
//
// A document always has at least one paragraph in its table cell; the body may be empty after a
// table took over its only paragraph (the writer then closes the document with an empty one).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "word/Contract.h"

namespace word {

struct ResultModel {
    bool hasTable = false;
    std::vector<std::u16string> cellParagraphs;  // the table's cell, when hasTable
    std::vector<std::u16string> paragraphs;      // the body after the table
    std::optional<CountTable> counts;            // the items with their counts, after the table
};

// Splits `text` into paragraphs: every CR LF, lone CR or lone LF ends one, and whatever follows
// the last line end is the final paragraph, so a text ending in a line end gives a final empty
// paragraph and an empty text gives one empty paragraph (a document always has one).
std::vector<std::u16string> splitParagraphs(std::u16string_view text);

// Inserts `text` before the first of `paragraphs` the way typing it at the start would: its
// line ends become paragraph ends and its last line joins the paragraph that was first. An
// empty list is treated as one empty paragraph.
void insertBeforeFirst(std::vector<std::u16string>& paragraphs, std::u16string_view text);

// Puts a one-cell table before everything. An empty first paragraph is taken over by the
// table (it becomes the cell's paragraph), so a body that starts with a line end gets the table
// in place of its empty first line; otherwise the cell starts with one empty paragraph. False
// when there already is a table.
bool addTableAtStart(ResultModel& model);

}  // namespace word
