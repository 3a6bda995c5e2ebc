#pragma once
// The result document: paragraphs in memory, sorted with ICU, written as Office Open XML.
//
// The document follows the engine contract (word/Contract.h) with these particulars:
// - setText replaces everything, a table included; the text after the last line end is the
//   last paragraph, so a body ending in CR LF ends the document with an empty paragraph.
// - sortParagraphs sorts the paragraphs after the table (see ParagraphSort.h); an empty last
//   paragraph stays last.
// - addTableAtStart takes over an empty first paragraph as the cell's paragraph, so the body
//   "CR LF, item, CR LF, ..." gets the table in place of its empty first line.
// - insertSummary inserts at the start of the cell, or of the document when there is no table.
// - saveAs writes the format the name's extension asks for (ResultExports.h), a .docx package
//   for any other name; show always writes a .docx package.
// After close() every operation fails (false, or a Status that is not ok).

#include <memory>

#include "word/Contract.h"

namespace word {

// A new, empty result document (one empty paragraph). `opener` opens a shown document; empty:
// openWithDesktop (xdg-open). Null only when memory runs out.
std::unique_ptr<ResultDocument> createResultDocument(Opener opener);

}  // namespace word
