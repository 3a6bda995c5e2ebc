#pragma once
// 8-bit text of Word binary documents: byte-to-UTF-16 tables for the code pages such text is
// stored in, built once from ICU's converters. A byte a code page leaves undefined maps to the
// code point of the same value, as Word itself reads such bytes.

#include <array>
#include <string_view>

namespace word {

using ByteTable = std::array<char16_t, 256>;

const ByteTable& cp1252Table();
const ByteTable& cp1251Table();

// Word 6/95 text is in the code page of its fonts' character set, whatever language the file
// claims. Per-run fonts are not tracked: when any font in the font table (`sttbfFfn`, the raw
// bytes of the table) declares the Cyrillic character set the whole text is read as CP1251,
// otherwise as CP1252.
const ByteTable& word6CodePage(std::string_view sttbfFfn);

}  // namespace word
