#pragma once
// The File Information Block at the start of a Word binary document's WordDocument stream:
// which layout the file uses (Word 6/95 or Word 97 and later), its flags, the main text's
// length and where the structures this reader needs are kept.
//
// parseFib() checks every field offset against the stream; an unknown signature is Malformed,
// a stream too short for a field this reader needs is Truncated.

#include <array>
#include <cstdint>
#include <string_view>

#include "word/formats/DocBytes.h"

namespace word {

struct FcLcb {
    uint32_t fc = 0;   // byte offset in the stream holding the structure
    uint32_t lcb = 0;  // its length in bytes
};

struct DocFib {
    bool word6 = false;    // Word 6/95 layout: 8-bit text, 1-byte sprms, no table stream
    bool farEast = false;  // Far East edition of Word 6/95: pieces may hold UTF-16 text
    uint16_t nFib = 0;
    bool complex = false;  // text is described by a piece table (fast-saved)
    bool encrypted = false;
    bool obfuscated = false;  // XOR "encryption"
    bool useTable1 = false;   // "1Table" holds the tables, else "0Table"
    bool mac = false;         // saved on a Macintosh: 8-bit text in the Mac code pages
    uint16_t lid = 0;         // the document's language
    uint32_t fcMin = 0;       // start of the text when there is no piece table
    uint32_t ccpText = 0;     // characters in the main story
    // Characters in each story that follows the main text in the same character positions, in
    // the order they are stored: footnotes, headers and footers, macros, comments, endnotes,
    // text boxes, header text boxes. All 0 when the FIB is too short to say.
    std::array<uint32_t, 7> ccpStories{};
    FcLcb clx;          // piece table with its property blocks
    FcLcb stsh;         // style sheet
    FcLcb plcfHdd;      // where each header, footer and note separator story starts
    FcLcb plcfBteChpx;  // character property pages
    FcLcb plcfBtePapx;  // paragraph property pages
    FcLcb sttbfFfn;     // font table
    FcLcb plcfFldMom;   // field marks of the main text
};

ReadStatus parseFib(std::string_view wordDocument, DocFib& fib);

}  // namespace word
