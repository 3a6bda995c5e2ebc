// RTF to Story. The reader keeps the main text: destinations that hold anything else (font and
// style tables, document info, pictures, headers and footers, notes, comments, shapes, field
// instructions, list labels, and any starred destination it does not know) are passed over.
// Fields give their result; a picture in the main text is one mark 1. Notes, headers and
// footers, comments and the text of shapes can be read too, each into a part of its own that
// follows the main text.
//
// Leniency: groups still open at the end count as closed, a surplus "}" ends the document, and
// unknown control words are ignored. Failures: no "{\rtf" at the start -> NotThisFormat; groups
// or tables nested deeper than kMaxNesting -> Malformed; \binN longer than the rest -> Truncated;
// a Story over the size limit -> TooLarge.

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "word/StoryBuilder.h"
#include "word/Utf.h"
#include "word/formats/CodePage.h"
#include "word/formats/PartStories.h"
#include "word/formats/Readers.h"
#include "word/formats/RtfTokenizer.h"
#include "word/formats/SymbolFonts.h"

namespace word {

namespace {

constexpr int kSymbolCharset = 2;
constexpr int kSymbolCodePage = -2;  // symbol fonts: their bytes are codes in the font
constexpr size_t kMaxFonts = 4096;
constexpr size_t kMaxOpenFields = 64;
constexpr size_t kMaxInstruction = 256;
constexpr size_t kMaxDecoders = 32;

// How a group's text is treated.
enum class Destination {
    Text,              // main text (or a destination whose text is kept, like \fldrslt)
    Skipped,           // text and marks dropped
    FontTable,         // dropped, but \f, \fcharset, \cpg and the names define the fonts
    Upr,               // dropped, except its \ud part
    FieldInstruction,  // dropped, but kept aside: a field's instruction
};

struct GroupState {
    Destination destination = Destination::Text;
    bool skipOuter = false;        // for Upr: whether the group around it was dropped
    int unicodeSkip = 1;           // \ucN: bytes standing in for each \uN
    int font = -1;                 // -1: the default font
    bool inTable = false;          // \intbl
    int nestLevel = 0;             // \itapN
    StoryBuilder* part = nullptr;  // where the group's text goes when not in the main text
    bool partStart = false;        // the group holds one whole note, header, comment or shape text

    bool dropped() const { return destination != Destination::Text; }
    int tableDepth() const { return std::max(nestLevel, inTable ? 1 : 0); }
};

enum class Action {
    SkipDestination,
    FontTable,
    Upr,
    UnicodeAlternative,
    Field,
    FieldInstruction,
    Keep
};

// Destinations whose content is not main text. A starred destination not listed anywhere is
// skipped too; these are the ones writers also emit without the star.
// clang-format off
constexpr std::string_view kSkippedDestinations[] = {
    "colortbl", "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
    "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate",
    "atnref", "atntime", "atnicn", "atnparent", "atrfstart", "atrfend", "listtable",
    "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
    "datastore", "latentstyles", "pgdsctbl", "shp", "shpgrp", "shpinst", "shprslt", "shptxt",
    "nonshppict", "nonesttables", "listtext", "pntext", "pntxta", "pntxtb", "pn",
    "pnseclvl", "bkmkstart", "bkmkend", "xe", "tc", "tcn", "txe", "rxe", "template", "revtbl",
    "filetbl", "userprops", "docvar", "private", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
    "aftnsepc", "aftncn", "objdata", "objclass", "objname", "objtime", "objalias", "objsect",
    "objitem", "objtopic", "oleclsid", "datafield", "background", "sp", "sn", "sv", "protusertbl",
    "passwordhash", "wgrffmtfilter", "htmltag", "mhtmltag", "do", "fchars", "lchars", "defchp",
    "defpap", "pgptbl", "title", "subject", "author", "operator", "keywords", "doccomm", "comment",
    "company", "manager", "category", "hlinkbase", "blipuid", "picprop", "listpicture", "falt",
    "panose", "fname", "leveltext", "levelnumbers", "ffdeftext", "ffformat", "ffhelptext",
    "ffstattext", "ffentrymcr", "ffexitmcr", "ffname", "ffl"
};
// clang-format on

// Known destinations whose content counts: field results, picture wrappers, nested table
// properties (they carry \nestrow) and object results.
// clang-format off
constexpr std::string_view kKeptDestinations[] = {
    "fldrslt", "shppict", "nesttableprops", "result", "object"
};
// clang-format on

const std::unordered_map<std::string_view, Action>& destinationActions() {
    static const std::unordered_map<std::string_view, Action> table = [] {
        std::unordered_map<std::string_view, Action> t;
        for (const std::string_view name : kSkippedDestinations)
            t.emplace(name, Action::SkipDestination);
        for (const std::string_view name : kKeptDestinations) t.emplace(name, Action::Keep);
        t.emplace("fonttbl", Action::FontTable);
        t.emplace("field", Action::Field);
        t.emplace("fldinst", Action::FieldInstruction);
        t.emplace("upr", Action::Upr);
        t.emplace("ud", Action::UnicodeAlternative);
        return t;
    }();
    return table;
}

// Destinations that hold a document part, when that part is read.
constexpr std::pair<std::string_view, DocumentPart> kPartDestinations[] = {
    {"footnote", DocumentPart::Notes},         {"header", DocumentPart::Headers},
    {"headerl", DocumentPart::Headers}, {"headerr", DocumentPart::Headers},
    {"headerf", DocumentPart::Headers}, {"footer", DocumentPart::Headers},
    {"footerl", DocumentPart::Headers}, {"footerr", DocumentPart::Headers},
    {"footerf", DocumentPart::Headers}, {"annotation", DocumentPart::Comments},
    {"shptxt", DocumentPart::TextBoxes},
};

std::optional<DocumentPart> partOfDestination(std::string_view word) {
    for (const auto& [name, part] : kPartDestinations) {
        if (name == word) return part;
    }
    return std::nullopt;
}

// Font character sets and their code pages. ANSI (0) means Western whatever the document's
// code page; DEFAULT (1) and sets not listed fall back to the document's code page.
int codePageOfFontCharset(int charset) {
    return charset == kSymbolCharset ? kSymbolCodePage : codePageOfCharset(charset);
}

class RtfReader {
  public:
    RtfReader(std::string_view bytes, size_t start, const TextCaps& caps, DocumentParts parts)
        : m_tokens(bytes, start),
          m_builder(caps.maxUnits),
          m_parts(parts),
          m_maxParagraphs(caps.maxParagraphs) {}

    ReadResult read();

  private:
    bool handleToken(const RtfToken& token);
    bool openGroup();
    bool closeGroup();
    void handleControlWord(const RtfToken& token);
    void handleControlSymbol(char symbol);
    void handleText(std::string_view run);
    void endField();
    void collectFontName(std::string_view run);
    int currentFont() const;
    SymbolFont symbolFont(int font) const;
    void handleByte(unsigned char byte);
    bool startDestination(std::string_view word);
    bool startPart(std::string_view word);
    void handleFontTableWord(const RtfToken& token);
    void handleMainTextWord(const RtfToken& token);

    bool consumeUnicodeSkip();
    int currentCodePage() const;
    CodePageDecoder& decoder(int codePage);
    void flushBytes();

    void syncTableDepth(int wanted);
    void appendChar(char16_t ch);
    void endParagraph();
    void endCell(int minimumDepth);
    void endRow(int minimumDepth);

    GroupState& state() { return m_groups.back(); }
    const GroupState& state() const { return m_groups.back(); }
    StoryBuilder& builder() { return state().part ? *state().part : m_builder; }

    RtfTokenizer m_tokens;
    StoryBuilder m_builder;
    PartStories m_parts;
    std::vector<GroupState> m_groups{GroupState{}};
    bool m_starred = false;     // the previous token was \*
    bool m_groupStart = false;  // nothing yet in the current group
    int m_pendingSkip = 0;      // bytes still to drop after \uN
    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    int m_fontEntry = -1;  // the font being defined in the font table
    std::map<int, int> m_fontCodePages;
    std::map<int, std::string> m_fontNames;  // as the font table spells them, up to the ";"
    struct OpenField {
        size_t groupDepth = 0;     // of the \field group
        std::string instruction;   // its \fldinst text
        uint64_t charsBefore = 0;  // text appended before it
    };
    std::vector<OpenField> m_fields;
    uint64_t m_charsAppended = 0;
    std::map<int, CodePageDecoder> m_decoders;
    std::string m_pendingBytes;  // \'hh and high bytes not yet decoded
    int m_pendingCodePage = 0;
    SymbolFont m_pendingSymbolFont = SymbolFont::None;
    ReadFailure m_failure = ReadFailure::None;
    std::string m_failureDetail;
    size_t m_paragraphs = 0;
    size_t m_maxParagraphs;
    bool m_done = false;
};

ReadResult RtfReader::read() {
    while (!m_done && m_failure == ReadFailure::None) {
        const RtfToken token = m_tokens.next();
        if (token.kind == RtfToken::Kind::End) break;
        if (!handleToken(token)) break;
        if (m_builder.overflowed() || builder().overflowed()) {
            return ReadResult::fail(ReadFailure::TooLarge, "text over the size limit");
        }
        if (m_paragraphs > m_maxParagraphs) {
            return ReadResult::fail(ReadFailure::TooLarge, "too many paragraphs");
        }
    }
    if (m_failure != ReadFailure::None) return ReadResult::fail(m_failure, m_failureDetail);
    flushBytes();
    syncTableDepth(state().tableDepth());
    if (m_builder.overflowed()) {
        return ReadResult::fail(ReadFailure::TooLarge, "text over the size limit");
    }
    return m_parts.finish(m_builder.finish());
}

bool RtfReader::handleToken(const RtfToken& token) {
    using Kind = RtfToken::Kind;
    if (token.kind != Kind::Byte && token.kind != Kind::Text) flushBytes();
    const bool groupStart = m_groupStart;
    m_groupStart = false;
    const bool starred = m_starred;
    m_starred = false;
    switch (token.kind) {
        case Kind::GroupStart:
            m_pendingSkip = 0;
            return openGroup();
        case Kind::GroupEnd:
            m_pendingSkip = 0;
            return closeGroup();
        case Kind::Byte:
            handleByte(token.byte);
            return true;
        case Kind::Text:
            handleText(token.word);
            return true;
        case Kind::ControlSymbol:
            if (token.symbol == '*') {
                // Only a group's first word can be a destination; elsewhere \* means nothing.
                m_starred = groupStart;
                m_groupStart = groupStart;
                return true;
            }
            if (consumeUnicodeSkip()) return true;
            handleControlSymbol(token.symbol);
            return true;
        case Kind::ControlWord:
            if (token.word == "bin") {
                // Binary data counts as one character when it stands in for a \uN.
                consumeUnicodeSkip();
                const size_t length = token.param > 0 ? static_cast<size_t>(token.param) : 0;
                if (!m_tokens.skipBytes(length)) {
                    m_failure = ReadFailure::Truncated;
                    m_failureDetail = "\\bin data runs past the end";
                    return false;
                }
                return true;
            }
            if (consumeUnicodeSkip()) return true;
            if (startDestination(token.word) || !starred) {
                handleControlWord(token);
            } else {
                // An unknown starred destination: its whole group is not for us.
                state().destination = Destination::Skipped;
            }
            return true;
        case Kind::End:
            return false;
    }
    return true;
}

bool RtfReader::openGroup() {
    if (m_groups.size() > static_cast<size_t>(kMaxNesting)) {
        m_failure = ReadFailure::Malformed;
        m_failureDetail = "groups nested too deeply";
        return false;
    }
    m_groups.push_back(state());
    state().partStart = false;  // only the group that opened the part ends it
    m_groupStart = true;
    return true;
}

bool RtfReader::closeGroup() {
    // The first group is the document; a "}" that closes it ends the document.
    if (m_groups.size() <= 2) {
        m_done = true;
        return false;
    }
    if (!m_fields.empty() && m_fields.back().groupDepth == m_groups.size()) endField();
    // A note or header may end without \par; its last paragraph ends with its group.
    if (state().partStart && builder().paragraphOpen()) endParagraph();
    m_groups.pop_back();
    return true;
}

// Applies a destination word to the current group. True when the word is a destination this
// reader knows (so a preceding \* does not make it skipped).
bool RtfReader::startDestination(std::string_view word) {
    if (startPart(word)) return true;
    const auto& actions = destinationActions();
    const auto found = actions.find(word);
    if (found == actions.end()) return word == "pict";
    GroupState& group = state();
    switch (found->second) {
        case Action::SkipDestination:
            group.destination = Destination::Skipped;
            break;
        case Action::FontTable:
            group.destination = Destination::FontTable;
            break;
        case Action::Field:
            if (!group.dropped() && m_fields.size() < kMaxOpenFields)
                m_fields.push_back({m_groups.size(), {}, m_charsAppended});
            break;
        case Action::FieldInstruction:
            group.destination = Destination::FieldInstruction;
            break;
        case Action::Upr:
            group.skipOuter = group.dropped();
            group.destination = Destination::Upr;
            break;
        case Action::UnicodeAlternative:
            if (m_groups.size() >= 2 &&
                m_groups[m_groups.size() - 2].destination == Destination::Upr) {
                group.destination = m_groups[m_groups.size() - 2].skipOuter ? Destination::Skipped
                                                                            : Destination::Text;
            }
            break;
        case Action::Keep:
            break;
    }
    return true;
}

// A part read on its own starts outside any table. Notes, headers and comments count where the
// text around them counts; a shape's text stands inside shape groups that are otherwise skipped.
bool RtfReader::startPart(std::string_view word) {
    const std::optional<DocumentPart> part = partOfDestination(word);
    if (!part || !m_parts.wants(*part)) return false;
    const bool outerDropped = m_groups.size() >= 2 && m_groups[m_groups.size() - 2].dropped();
    if (outerDropped && *part != DocumentPart::TextBoxes) return false;
    GroupState& group = state();
    group = GroupState{.unicodeSkip = group.unicodeSkip, .font = group.font};
    group.part = &m_parts.builder(*part);
    group.partStart = true;
    return true;
}

void RtfReader::handleControlWord(const RtfToken& token) {
    const std::string_view w = token.word;
    // Properties that matter in every destination.
    if (w == "uc") {
        state().unicodeSkip = token.hasParam ? std::max(0, token.param) : 1;
        return;
    }
    if (w == "ansicpg" && token.hasParam) {
        if (token.param > 0) m_documentCodePage = token.param;
        return;
    }
    if (w == "ansi") {
        m_documentCodePage = 1252;
        return;
    }
    if (w == "mac") {
        m_documentCodePage = 10000;
        return;
    }
    if (w == "pc") {
        m_documentCodePage = 437;
        return;
    }
    if (w == "pca") {
        m_documentCodePage = 850;
        return;
    }
    if (w == "deff" && token.hasParam) {
        m_defaultFont = token.param;
        return;
    }

    switch (state().destination) {
        case Destination::FontTable:
            handleFontTableWord(token);
            return;
        case Destination::Skipped:
        case Destination::Upr:
        case Destination::FieldInstruction:
            return;
        case Destination::Text:
            handleMainTextWord(token);
            return;
    }
}

void RtfReader::handleFontTableWord(const RtfToken& token) {
    if (!token.hasParam) return;
    if (token.word == "f") {
        m_fontEntry = token.param;
        return;
    }
    if (m_fontEntry < 0) return;
    if (m_fontCodePages.size() >= kMaxFonts && !m_fontCodePages.count(m_fontEntry)) return;
    if (token.word == "fcharset") {
        m_fontCodePages[m_fontEntry] = codePageOfFontCharset(token.param);
    } else if (token.word == "cpg" && token.param > 0) {
        m_fontCodePages[m_fontEntry] = token.param;
    }
}

void RtfReader::handleMainTextWord(const RtfToken& token) {
    const std::string_view w = token.word;
    GroupState& group = state();
    struct Special {
        std::string_view word;
        char16_t ch;
    };
    static constexpr Special kSpecials[] = {
        {"tab", u'\t'},           {"line", u'\v'},          {"page", u'\f'},
        {"column", u'\x0E'},      {"emdash", u'\u2014'},    {"endash", u'\u2013'},
        {"emspace", u'\u2003'},   {"enspace", u'\u2002'},   {"qmspace", u'\u2005'},
        {"bullet", u'\u2022'},    {"lquote", u'\u2018'},    {"rquote", u'\u2019'},
        {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'},
        {"zwnj", u'\u200C'},      {"ltrmark", u'\u200E'},   {"rtlmark", u'\u200F'},
        {"chftn", u'\x02'},       {"chatn", u'\x05'},
    };
    for (const Special& s : kSpecials) {
        if (w == s.word) {
            appendChar(s.ch);
            return;
        }
    }
    if (w == "u") {
        if (!token.hasParam) return;
        const auto unit =
            static_cast<char16_t>(token.param < 0 ? token.param + 65536 : token.param);
        const char16_t shown = symbolFontText(symbolFont(currentFont()), unit);
        if (shown != 0) appendChar(shown);
        m_pendingSkip = group.unicodeSkip;
    } else if (w == "par") {
        endParagraph();
    } else if (w == "sect") {
        appendChar(u'\f');
        endParagraph();
    } else if (w == "cell") {
        endCell(1);
    } else if (w == "nestcell") {
        endCell(2);
    } else if (w == "row") {
        endRow(1);
    } else if (w == "nestrow") {
        endRow(2);
    } else if (w == "intbl") {
        group.inTable = !token.hasParam || token.param != 0;
    } else if (w == "itap") {
        const int level = token.hasParam ? std::max(0, token.param) : 1;
        if (level > kMaxNesting) {
            m_failure = ReadFailure::Malformed;
            m_failureDetail = "tables nested too deeply";
            return;
        }
        group.nestLevel = level;
    } else if (w == "pard") {
        group.inTable = false;
        group.nestLevel = 0;
    } else if (w == "f" && token.hasParam) {
        group.font = token.param;
    } else if (w == "plain") {
        group.font = -1;
    } else if (w == "pict") {
        // An inline picture is one character; its data is not text.
        appendChar(u'\x01');
        group.destination = Destination::Skipped;
    }
}

void RtfReader::handleControlSymbol(char symbol) {
    if (state().dropped()) return;
    switch (symbol) {
        case '~':
            appendChar(u'\u00A0');
            break;
        case '-':
            appendChar(u'\x1F');
            break;
        case '_':
            appendChar(u'\x1E');
            break;
        case '{':
        case '}':
        case '\\':
            appendChar(static_cast<char16_t>(symbol));
            break;
        case '\n':
        case '\r':
            endParagraph();
            break;
        case '\t':
            appendChar(u'\t');
            break;
        default:
            break;  // \: \| and unknown symbols carry no text
    }
}

void RtfReader::collectFontName(std::string_view run) {
    constexpr size_t kMaxName = 64;
    if (m_fontEntry < 0 || (m_fontNames.size() >= kMaxFonts && !m_fontNames.count(m_fontEntry)))
        return;
    std::string& name = m_fontNames[m_fontEntry];
    if (name.find(';') != std::string::npos) return;
    name.append(run.substr(0, kMaxName - std::min(kMaxName, name.size())));
}

// A SYMBOL field whose result is empty, as word processors write it, shows its character:
// SYMBOL code [\f "font"] ...
void RtfReader::endField() {
    const OpenField field = std::move(m_fields.back());
    m_fields.pop_back();
    if (m_charsAppended != field.charsBefore) return;  // the result shows it already
    std::string_view instruction = field.instruction;
    while (!instruction.empty() && instruction.front() == ' ') instruction.remove_prefix(1);
    if (!instruction.starts_with("SYMBOL ")) return;
    instruction.remove_prefix(7);
    while (!instruction.empty() && instruction.front() == ' ') instruction.remove_prefix(1);
    const bool hex = instruction.starts_with("0x") || instruction.starts_with("0X");
    if (hex) instruction.remove_prefix(2);
    unsigned code = 0;
    auto [end, error] = std::from_chars(instruction.data(), instruction.data() + instruction.size(),
                                        code, hex ? 16 : 10);
    if (error != std::errc() || code < 0x20 || code > 0xFFFF) return;
    std::string_view rest(end, static_cast<size_t>(instruction.data() + instruction.size() - end));
    const size_t open = rest.find('"');
    const size_t close = open == std::string_view::npos ? open : rest.find('"', open + 1);
    const SymbolFont font = close == std::string_view::npos
                                ? SymbolFont::None
                                : symbolFontNamed(toUtf16(rest.substr(open + 1, close - open - 1)));
    const char16_t shown = symbolFontText(font, static_cast<char16_t>(code));
    if (shown != 0) appendChar(shown);
}

void RtfReader::handleText(std::string_view run) {
    if (state().destination == Destination::FontTable) return collectFontName(run);
    if (state().destination == Destination::FieldInstruction) {
        if (!m_fields.empty() && m_fields.back().instruction.size() < kMaxInstruction)
            m_fields.back().instruction.append(run.substr(0, kMaxInstruction));
        return;
    }
    if (state().dropped()) return;
    const int codePage = currentCodePage();
    // A symbol font's codes below 0x80 are its own signs too, not ASCII.
    const bool multiByte = codePage == kSymbolCodePage || decoder(codePage).multiByte();
    for (const char c : run) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n') continue;  // line ends in RTF source mean nothing
        if (consumeUnicodeSkip()) continue;
        if (byte >= 0x80 || (multiByte && byte >= 0x20)) {
            handleByte(byte);
        } else if (byte == '\t') {
            flushBytes();
            appendChar(u'\t');
        } else if (byte >= 0x20) {
            flushBytes();
            appendChar(static_cast<char16_t>(byte));
        }
    }
}

void RtfReader::handleByte(unsigned char byte) {
    if (state().dropped()) return;
    if (consumeUnicodeSkip()) return;
    const int codePage = currentCodePage();
    const SymbolFont font =
        codePage == kSymbolCodePage ? symbolFont(currentFont()) : SymbolFont::None;
    if (!m_pendingBytes.empty() && (codePage != m_pendingCodePage || font != m_pendingSymbolFont))
        flushBytes();
    m_pendingCodePage = codePage;
    m_pendingSymbolFont = font;
    m_pendingBytes.push_back(static_cast<char>(byte));
}

bool RtfReader::consumeUnicodeSkip() {
    if (m_pendingSkip <= 0) return false;
    --m_pendingSkip;
    return true;
}

int RtfReader::currentFont() const { return state().font >= 0 ? state().font : m_defaultFont; }

SymbolFont RtfReader::symbolFont(int font) const {
    const auto code = m_fontCodePages.find(font);
    const bool symbolSet = code != m_fontCodePages.end() && code->second == kSymbolCodePage;
    const auto name = m_fontNames.find(font);
    if (name == m_fontNames.end()) return symbolSet ? SymbolFont::Picture : SymbolFont::None;
    const std::string_view spelled =
        std::string_view(name->second).substr(0, name->second.find(';'));
    return symbolFontNamed(toUtf16(spelled), symbolSet ? kSymbolCharset : -1);
}

int RtfReader::currentCodePage() const {
    const int font = currentFont();
    if (symbolFont(font) != SymbolFont::None) return kSymbolCodePage;
    const auto found = m_fontCodePages.find(font);
    if (found != m_fontCodePages.end() && found->second != 0) return found->second;
    return m_documentCodePage;
}

CodePageDecoder& RtfReader::decoder(int codePage) {
    auto found = m_decoders.find(codePage);
    if (found == m_decoders.end()) {
        // A document switching among ever more code pages is not worth a converter for each.
        if (m_decoders.size() >= kMaxDecoders && codePage != 1252) return decoder(1252);
        found = m_decoders.emplace(codePage, CodePageDecoder(codePage)).first;
    }
    return found->second;
}

void RtfReader::flushBytes() {
    if (m_pendingBytes.empty()) return;
    std::u16string decoded;
    if (m_pendingCodePage == kSymbolCodePage) {
        for (const char c : m_pendingBytes) {
            const auto code = static_cast<char16_t>(static_cast<unsigned char>(c));
            const char16_t shown = symbolFontText(m_pendingSymbolFont, code);
            if (shown != 0) decoded.push_back(shown);
        }
    } else {
        decoder(m_pendingCodePage).decode(m_pendingBytes, decoded);
    }
    m_pendingBytes.clear();
    for (const char16_t ch : decoded) appendChar(ch);
}

// Table membership is a paragraph property: it counts where the paragraph's mark is, whatever
// it was when the paragraph's text began.
void RtfReader::syncTableDepth(int wanted) {
    StoryBuilder& out = builder();
    while (out.tableDepth() < wanted) out.beginTable();
    while (out.tableDepth() > wanted) out.endTable();
}

void RtfReader::appendChar(char16_t ch) {
    // Paragraph, cell and line-feed marks come only from the structure, never from the text.
    if (ch == 0 || ch == u'\r' || ch == u'\n' || ch == u'\a') return;
    builder().append(ch);
    ++m_charsAppended;
}

void RtfReader::endParagraph() {
    syncTableDepth(state().tableDepth());
    builder().endParagraph();
    ++m_paragraphs;
}

void RtfReader::endCell(int minimumDepth) {
    syncTableDepth(std::max(minimumDepth, state().tableDepth()));
    builder().endCell();
    ++m_paragraphs;
}

void RtfReader::endRow(int minimumDepth) {
    syncTableDepth(std::max(minimumDepth, state().tableDepth()));
    builder().endRow();
    m_paragraphs += 2;
}

// Where "{\rtf" starts, after an optional byte-order mark and white space; npos when absent.
size_t rtfStart(std::string_view bytes) {
    size_t pos = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < bytes.size() &&
           (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n')) {
        ++pos;
    }
    return bytes.substr(pos, 5) == "{\\rtf" ? pos : std::string_view::npos;
}

}  // namespace

ReadResult readRtf(std::string_view bytes, const TextCaps& caps, DocumentParts parts) {
    const size_t start = rtfStart(bytes);
    if (start == std::string_view::npos) {
        return ReadResult::fail(ReadFailure::NotThisFormat, "no {\\rtf at the start");
    }
    return RtfReader(bytes, start, caps, parts).read();
}

ReadResult readRtf(std::string_view bytes, const TextCaps& caps) {
    return readRtf(bytes, caps, DocumentParts{});
}

ReadResult readRtf(std::string_view bytes, DocumentParts parts) {
    return readRtf(bytes, TextCaps{}, parts);
}

ReadResult readRtf(std::string_view bytes) { return readRtf(bytes, TextCaps{}); }

}  // namespace word
