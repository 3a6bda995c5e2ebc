/*
 * Builds a table of character runs from a Word document's character property pages and answers
 * which run holds a given text byte. load() clears any earlier runs, has forEachFkpPage hand each
 * page to loadPage(), and then sorts the runs. loadPage() walks a page's runs with forEachFkpRun,
 * and forEachSprm decodes each run's property list into its props. find() relies on that sort, so
 * it gives useful answers only after load().
 */
#include "word/formats/DocCharacterProps.h"

#include <algorithm>

#include "word/formats/DocBytes.h"
#include "word/formats/DocFkp.h"
#include "word/formats/DocSprm.h"

namespace word {
namespace {

constexpr uint16_t kFont = 0x4A4F;       // sprmCRgFtc0: the font of Latin text
constexpr uint16_t kLanguage = 0x486D;   // sprmCRgLid0_80
constexpr uint16_t kLanguage2 = 0x4873;  // sprmCRgLid0
constexpr uint16_t kSymbol = 0x6A09;     // sprmCSymbol: font, then the character's code
constexpr uint8_t kWord6Font = 93;
constexpr uint8_t kWord6Symbol = 74;     // a length byte, the font, a 1-byte code
constexpr uint8_t kWord6Language = 97;

void applySymbol(std::string_view operand, bool word6, CharacterRunProps& props) {
    // Word 6/95 operands start with a length byte, so the font is at 1 and the code is the single
    // byte at 3; in Word 97 the font is at 0 and the 2-byte code at 2.
    auto font = readU16(operand, word6 ? 1 : 0);
    const std::optional<uint16_t> code =
        word6 ? std::optional<uint16_t>(readU8(operand, 3)) : readU16(operand, 2);
    // A cut-short operand leaves both symbol fields unset rather than half set.
    if (!font || !code) return;
    props.symbolFont = *font;
    props.symbolCode = static_cast<char16_t>(*code);
}

void apply(uint16_t sprm, std::string_view operand, bool word6, CharacterRunProps& props) {
    // The symbol operand is not one 16-bit value, so it is decoded apart before the generic
    // readU16.
    if (word6 ? sprm == kWord6Symbol : sprm == kSymbol) return applySymbol(operand, word6, props);
    auto value = readU16(operand, 0);
    if (!value) return;
    if (word6 ? sprm == kWord6Font : sprm == kFont) props.font = *value;
    // Both Word 97 language codes write the same field, so whichever comes later in the list wins.
    if (word6 ? sprm == kWord6Language : (sprm == kLanguage || sprm == kLanguage2))
        props.language = *value;
}

// The property list of a character page entry: a length byte, then the list.
std::string_view pageChpx(std::string_view page, size_t entryAt) {
    // The entry byte counts 2-byte words: a byte of 0x30 puts the list at offset 96, and 0 means
    // the run sets nothing.
    const size_t offset = 2 * size_t{static_cast<uint8_t>(page[entryAt])};
    if (offset == 0 || offset >= kFkpPageSize - 1) return {};
    const size_t size = static_cast<uint8_t>(page[offset]);
    // The length is capped so the list never reaches the page's last byte: offset 500 with a size
    // of 20 gives min(20, 511 - 501) = 10 bytes.
    return page.substr(offset + 1, std::min(size, kFkpPageSize - 1 - (offset + 1)));
}

}  // namespace

void DocCharacterProps::load(std::string_view wordDocument, std::string_view plc, bool word6) {
    m_runs.clear();
    forEachFkpPage(wordDocument, plc, word6,
                   [&](std::string_view page) { loadPage(page, word6); });
    // Pages arrive in bin table order, not text order, and find()'s binary search needs runs
    // ordered by fcStart.
    std::sort(m_runs.begin(), m_runs.end(),
              [](const Run& a, const Run& b) { return a.fcStart < b.fcStart; });
}

void DocCharacterProps::loadPage(std::string_view page, bool word6) {
    // An entry size of 1 matches character pages, whose second array holds one offset byte per
    // run.
    forEachFkpRun(page, 1, [&](uint32_t fcStart, uint32_t fcEnd, size_t entryAt) {
        Run run{fcStart, fcEnd, {}};
        forEachSprm(pageChpx(page, entryAt), word6,
                    [&](uint16_t sprm, std::string_view operand) {
                        apply(sprm, operand, word6, run.props);
                    });
        m_runs.push_back(run);
    });
}

// upper_bound finds the first run starting after `offset`, and the one before it is the last that
// starts at or before it. With runs [100,200) and [300,400), offset 250 lands on the first, and
// 250 >= 200 gives null.
const DocCharacterProps::Run* DocCharacterProps::find(uint32_t offset) const {
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                               [](uint32_t fc, const Run& r) { return fc < r.fcStart; });
    if (it == m_runs.begin()) return nullptr;
    --it;
    return offset < it->fcEnd ? &*it : nullptr;
}

}  // namespace word
