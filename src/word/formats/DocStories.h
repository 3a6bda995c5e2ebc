#pragma once
// The stories of a Word binary document besides its main text. They follow the main text in the
// same character positions, each as long as the FIB says: footnotes, headers and footers
// (with the note separators first), macros, comments, endnotes, text boxes, header text boxes.
// Each is read by the main text's walker over its own range.

#include <cstdint>
#include <string_view>
#include <vector>

#include "word/OpenOptions.h"
#include "word/formats/DocFib.h"
#include "word/formats/DocText.h"
#include "word/formats/ReadResult.h"

namespace word {

struct DocStoryRange {
    DocumentPart part;
    uint32_t cpBegin = 0;
    uint32_t cpEnd = 0;  // one past the last character position
};

// The ranges of the stories `parts` asks for, in the order the parts stand in the Story
// (notes: footnotes then endnotes; text boxes: the main text's, then the headers'). `plcfHdd`
// (the bytes of the header stories' table, empty when there is none) tells where the note
// separators at the start of the header stories end; they are not headers and are left out.
std::vector<DocStoryRange> docStoryRanges(const DocFib& fib, DocumentParts parts,
                                          std::string_view plcfHdd);

// `main` followed by each non-empty story of `parts`, read from `source` (whose range is
// ignored). A story that cannot be read makes the document fail as the main text would.
ReadResult addDocStories(Story main, const DocTextSource& source, const DocFib& fib,
                         DocumentParts parts, std::string_view plcfHdd);

}  // namespace word
