#pragma once
// Walks the main story of a Word binary document piece by piece and maps it onto a Story:
// paragraph, cell and row marks with table depth, field results without field codes (a code
// left open at a paragraph mark ends there), and the
// special characters the engine keeps. Text after the main story (notes, headers, comments,
// text boxes) is read only when a source names its character positions (see DocStories).
//
// A piece whose bytes lie outside WordDocument makes the document Malformed; a Story over the
// builder's limit makes it TooLarge.

#include <cstdint>
#include <string_view>

#include "word/formats/DocFields.h"
#include "word/formats/DocParagraphProps.h"
#include "word/formats/DocPieceTable.h"
#include "word/formats/DocTextDecoder.h"
#include "word/formats/ReadResult.h"

namespace word {

struct DocTextSource {
    std::string_view wordDocument;
    const DocPieceTable& pieces;
    const DocParagraphProps& paragraphProps;
    DocTextDecoder& decoder;
    const DocFieldMarks& fieldMarks;  // not loaded: the characters 19-21 are the marks
    uint32_t ccpText = 0;             // one past the last character position read
    bool word6 = false;
    uint32_t cpBegin = 0;  // the first character position read
};

ReadResult buildDocStory(const DocTextSource& source);

}  // namespace word
