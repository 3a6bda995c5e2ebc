#pragma once
// The piece table of a Word binary document: which bytes of the WordDocument stream hold each
// run of character positions, and the property blocks ("prm" targets) the pieces refer to.
//
// parseClx() accepts only a well-formed table: character positions ascending, every structure
// inside the stream; anything else is Malformed (or Truncated when the stream ends early).
// The returned views borrow from the stream passed in.

#include <cstdint>
#include <string_view>
#include <vector>

#include "word/formats/DocBytes.h"
#include "word/formats/DocFib.h"

namespace word {

struct DocPiece {
    uint32_t cpStart = 0;
    uint32_t cpEnd = 0;       // one past the last character position
    uint32_t fileOffset = 0;  // byte offset in WordDocument of the piece's first character
    bool eightBit = false;    // one byte per character, else UTF-16LE
    uint16_t prm = 0;         // property modifier applied to the piece's text
};

struct DocPieceTable {
    std::vector<DocPiece> pieces;  // in character position order (their bytes may be in any order)
    std::vector<std::string_view> propertyBlocks;  // grpprls, indexed by a complex prm
};

// `stream` holds the Clx (the table stream; WordDocument in Word 6/95 files). With
// `plainOffsets` (Word 6/95 outside its Far East editions) every piece is 8-bit and its offset
// is used as is; otherwise bit 30 of the offset marks 8-bit text stored at half the offset.
ReadStatus parseClx(std::string_view stream, FcLcb clx, bool plainOffsets, DocPieceTable& out);

// A table of one 8-bit piece, for files whose text is stored in one run from `fcMin`.
DocPieceTable singlePieceTable(uint32_t fcMin, uint32_t ccpText);

}  // namespace word
