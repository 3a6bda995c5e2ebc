/*
 * Turns each stored character of a Word binary document into UTF-16, keeping how the current run
 * reads so that consecutive offsets in one run skip the run search. decode asks readingAt for the
 * run at the byte offset, then chooses in a fixed order: control marks, a symbol inserted from a
 * symbol font, the run's own symbol font, then the version's text encoding. The double-byte
 * decoder for Far East text is made only when the first such unit appears.
 */
#include "word/formats/DocTextDecoder.h"

#include <string>

namespace word {
namespace {

constexpr uint16_t kFirstDoubleByteUnit = 0x3000;
// Used only when neither the default Far East font nor the document's language gives a multi-byte
// code page.
constexpr int kDefaultFarEastCodePage = 936;

bool isMultiByte(int codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361;
}

}  // namespace

// Only Word 6/95 files derive a code page from the font charsets; readingAt uses it only for those
// files.
DocTextDecoder::DocTextDecoder(const DocFib& fib, const DocFonts& fonts,
                               const DocCharacterProps& runs, DocDefaultFonts defaults)
    : m_fib(fib),
      m_fonts(fonts),
      m_runs(runs),
      m_defaults(defaults),
      m_fileCodePage(fib.word6 ? word6FileCodePage(fonts.charsets()) : 1252) {}

char16_t DocTextDecoder::decode(uint32_t offset, uint16_t unit, bool eightBit) {
    const RunReading& run = readingAt(offset);
    if (unit < 0x20) return unit;  // marks keep their meaning whatever the font
    // An inserted symbol replaces every character of its run, whatever the unit holds.
    if (run.inserted) return *run.inserted;
    if (run.symbolFont != SymbolFont::None) return symbolFontText(run.symbolFont, unit);
    // In Word 97 and later, 8-bit units go through the CP1252 table and UTF-16 units pass
    // unchanged.
    if (!m_fib.word6) return eightBit ? cp1252Table()[unit & 0xFF] : unit;
    if (!eightBit && unit >= kFirstDoubleByteUnit) return decodeDoubleByte(unit);
    return (*run.table)[unit & 0xFF];
}

SymbolFont DocTextDecoder::symbolFontOf(std::optional<uint16_t> ftc) const {
    const DocFont* font = ftc ? m_fonts.find(*ftc) : nullptr;
    return font ? symbolFontNamed(font->name, font->charset) : SymbolFont::None;
}

const DocTextDecoder::RunReading& DocTextDecoder::readingAt(uint32_t offset) {
    if (offset >= m_reading.start && offset < m_reading.end) return m_reading;
    const DocCharacterProps::Run* run = m_runs.find(offset);
    const CharacterRunProps props = run ? run->props : CharacterRunProps{};
    m_reading = {};
    // With no run found, the reading covers this one byte only, so the next offset searches again.
    m_reading.start = run ? run->fcStart : offset;
    m_reading.end = run ? run->fcEnd : offset + 1;

    // The run's font, or else the default Latin font, decides the symbol font and, in Word 6/95,
    // the charset.
    const std::optional<uint16_t> ftc = props.font ? props.font : m_defaults.latin;
    m_reading.symbolFont = symbolFontOf(ftc);
    if (props.symbolFont) {
        m_reading.inserted = symbolFontText(symbolFontOf(props.symbolFont), props.symbolCode);
    }
    if (m_fib.word6) {
        const DocFont* font = ftc ? m_fonts.find(*ftc) : nullptr;
        const std::optional<uint8_t> charset =
            font ? std::optional<uint8_t>(font->charset) : std::nullopt;
        const uint16_t language = props.language.value_or(m_fib.lid);
        m_reading.table = &byteTable(word6CodePage(charset, language, m_fib.mac, m_fileCodePage));
    }
    return m_reading;
}

int DocTextDecoder::farEastCodePage() const {
    const DocFont* font = m_defaults.farEast ? m_fonts.find(*m_defaults.farEast) : nullptr;
    if (font && isMultiByte(codePageOfCharset(font->charset)))
        return codePageOfCharset(font->charset);
    // A multi-byte charset on the Far East font wins; otherwise the language's code page is used
    // if it is multi-byte.
    const int byLanguage = codePageOfLanguage(m_fib.lid);
    return isMultiByte(byLanguage) ? byLanguage : kDefaultFarEastCodePage;
}

// The unit holds a lead byte above a trail byte. Where the pair is not one character of the
// code page, its first decoded character stands for it, as a word processor shows it.
char16_t DocTextDecoder::decodeDoubleByte(uint16_t unit) {
    if (!m_doubleByte) m_doubleByte.emplace(farEastCodePage());
    const char bytes[2] = {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    std::u16string out;
    m_doubleByte->decode(std::string_view(bytes, 2), out);
    // An empty decoder output becomes U+FFFD.
    return out.empty() ? u'\uFFFD' : out.front();
}

}  // namespace word
