#pragma once
// The formatted disk pages ("FKP") of a Word binary document: 512-byte pages of WordDocument
// that map byte ranges of the text to paragraph or character properties, listed by a bin
// table ("PlcBte") in the table stream (in WordDocument for Word 6/95 files).
//
// forEachFkpPage() visits each page the bin table names once; page numbers outside the stream
// are skipped. forEachFkpRun() visits the runs of one page with the offset of their entry in
// the page's second array; runs whose range is empty or reversed are skipped, a page whose
// arrays do not fit is skipped whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace word {

constexpr size_t kFkpPageSize = 512;

using FkpPageVisitor = std::function<void(std::string_view page)>;
void forEachFkpPage(std::string_view wordDocument, std::string_view plcBte, bool word6,
                    const FkpPageVisitor& visit);

// `entrySize`: 1 for character pages; 13 (Word 97) or 7 (Word 6/95) for paragraph pages.
using FkpRunVisitor = std::function<void(uint32_t fcStart, uint32_t fcEnd, size_t entryAt)>;
void forEachFkpRun(std::string_view page, size_t entrySize, const FkpRunVisitor& visit);

}  // namespace word
