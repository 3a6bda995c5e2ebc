#pragma once
// 8-bit text of Word binary documents: byte-to-UTF-16 tables for the code pages such text is
// stored in, built once from ICU's converters. A byte a code page leaves undefined maps to the
// code point of the same value, as Word itself reads such bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace word {

using ByteTable = std::array<char16_t, 256>;

const ByteTable& cp1252Table();
const ByteTable& cp1251Table();

// The table of any single-byte code page; CP1252's for a multi-byte one or one ICU lacks.
// Safe to call from several threads.
const ByteTable& byteTable(int codePage);

// The code page of Word 6/95 text as a word processor chooses it: from the character set of
// the text's font (absent when the font is unknown), else from the text's language, else the
// file's own code page; in the Macintosh code page of the same script when the font's set is
// the Macintosh one or the file was written on a Macintosh.
int word6CodePage(std::optional<uint8_t> fontCharset, uint16_t language, bool mac,
                  int fileCodePage);

// A Word 6/95 file's own code page, for text whose font and language say nothing: the first
// code page other than CP1252 that a font of the file is in, else CP1252.
int word6FileCodePage(const std::vector<uint8_t>& fontCharsets);

}  // namespace word
