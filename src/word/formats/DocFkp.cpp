/*
 * Walks the formatted disk pages named by a bin table and the runs inside each 512-byte page.
 * forEachFkpPage hands each whole page to the visitor, and forEachFkpRun expects such a full page,
 * since it reads the run count from the last byte.
 */
#include "word/formats/DocFkp.h"

#include <vector>

#include "word/formats/DocBytes.h"

namespace word {

void forEachFkpPage(std::string_view wordDocument, std::string_view plc, bool word6,
                    const FkpPageVisitor& visit) {
    if (plc.size() < 4) return;
    const size_t pnSize = word6 ? 2 : 4;
    // The bin table holds n+1 offsets and then n page numbers, 2 bytes each in Word 6/95 and 4 in
    // Word 97.
    const size_t n = (plc.size() - 4) / (4 + pnSize);
    // Only whole pages count, so a partial page at the stream's end is never visited.
    const size_t pages = wordDocument.size() / kFkpPageSize;
    std::vector<bool> seen(pages, false);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 4 * (n + 1) + pnSize * i;
        // Only the low 22 bits of a Word 97 entry are the page number.
        uint32_t pn = word6 ? u16At(plc, at) : (u32At(plc, at) & 0x3FFFFF);
        // Marking pages as seen keeps a repeated page number from adding its runs twice.
        if (pn >= pages || seen[pn]) continue;
        seen[pn] = true;
        visit(wordDocument.substr(size_t{pn} * kFkpPageSize, kFkpPageSize));
    }
}

void forEachFkpRun(std::string_view page, size_t entrySize, const FkpRunVisitor& visit) {
    const size_t runs = static_cast<uint8_t>(page[kFkpPageSize - 1]);
    const size_t entriesAt = 4 * (runs + 1);
    // For character pages, 101 runs take 4 * 102 + 101 = 509 bytes and fit; 102 runs take 514, and
    // the page is skipped.
    if (entriesAt + entrySize * runs > kFkpPageSize - 1) return;
    for (size_t i = 0; i < runs; ++i) {
        const uint32_t fcStart = u32At(page, 4 * i);
        const uint32_t fcEnd = u32At(page, 4 * (i + 1));
        if (fcEnd <= fcStart) continue;
        visit(fcStart, fcEnd, entriesAt + entrySize * i);
    }
}

}  // namespace word
