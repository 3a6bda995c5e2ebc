#include "word/formats/DocxBody.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "word/Utf.h"
#include "word/formats/SymbolFonts.h"
#include "word/formats/XmlStream.h"

namespace word {
namespace {

enum Ns { kOther = 0, kW, kWp, kMc, kMath, kVml, kOffice, kSymEx };

int classifyNamespace(std::string_view uri) {
    static const std::unordered_map<std::string_view, int> known = {
        {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", kW},
        {"http://purl.oclc.org/ooxml/wordprocessingml/main", kW},
        {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", kWp},
        {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", kWp},
        {"http://schemas.openxmlformats.org/markup-compatibility/2006", kMc},
        {"http://schemas.openxmlformats.org/officeDocument/2006/math", kMath},
        {"http://purl.oclc.org/ooxml/officeDocument/math", kMath},
        {"urn:schemas-microsoft-com:vml", kVml},
        {"urn:schemas-microsoft-com:office:office", kOffice},
        {"http://schemas.microsoft.com/office/word/2015/wordml/symex", kSymEx},
    };
    auto it = known.find(uri);
    return it == known.end() ? kOther : it->second;
}

enum class Tag {
    Other,
    Document,
    Body,
    P,
    PPr,
    SectPr,
    Tbl,
    Tr,
    Tc,
    R,
    T,
    Tab,
    Br,
    Cr,
    Sym,
    NoBreakHyphen,
    SoftHyphen,
    NoteReference,
    CommentReference,
    Drawing,
    Pict,
    Object,
    FldChar,
    FldSimple,
    Transparent,
    Sdt,
    SdtContent,
    Removed,
    RPr,
    RFonts,
    Ruby,
    RubyBase,
    Inline,
    AlternateContent,
    Choice,
    Fallback,
    MathBlock,
    MathText,
    SymEx,
    VmlShape,
    StoryRoot,       // a header or footer part's root: one story
    StoryList,       // the root of the notes or comments part
    StoryItem,       // one note or comment
    TextBoxContent,  // a text box's paragraphs, wherever the box is anchored
};

struct NamedTag {
    std::string_view name;
    Tag tag;
};

// The word-processing names by length, so a lookup compares a handful of names: it runs for
// every element of the part.
class WordTags {
  public:
    WordTags(std::initializer_list<NamedTag> tags) {
        for (const NamedTag& t : tags) {
            if (t.name.size() >= m_byLength.size()) m_byLength.resize(t.name.size() + 1);
            m_byLength[t.name.size()].push_back(t);
        }
    }
    Tag find(std::string_view local) const {
        if (local.size() >= m_byLength.size()) return Tag::Other;
        for (const NamedTag& t : m_byLength[local.size()]) {
            if (sameName(t.name, local)) return t.tag;
        }
        return Tag::Other;
    }

  private:
    std::vector<std::vector<NamedTag>> m_byLength;
};

Tag wordTag(std::string_view local) {
    static const WordTags tags = {
        {"document", Tag::Document},
        {"body", Tag::Body},
        {"p", Tag::P},
        {"pPr", Tag::PPr},
        {"sectPr", Tag::SectPr},
        {"tbl", Tag::Tbl},
        {"tr", Tag::Tr},
        {"tc", Tag::Tc},
        {"r", Tag::R},
        {"t", Tag::T},
        {"tab", Tag::Tab},
        {"ptab", Tag::Tab},
        {"br", Tag::Br},
        {"cr", Tag::Cr},
        {"sym", Tag::Sym},
        {"noBreakHyphen", Tag::NoBreakHyphen},
        {"softHyphen", Tag::SoftHyphen},
        {"footnoteReference", Tag::NoteReference},
        {"endnoteReference", Tag::NoteReference},
        {"commentReference", Tag::CommentReference},
        {"drawing", Tag::Drawing},
        {"pict", Tag::Pict},
        {"object", Tag::Object},
        {"fldChar", Tag::FldChar},
        {"fldSimple", Tag::FldSimple},
        // Containers whose content is part of the text as it stands.
        {"hyperlink", Tag::Transparent},
        {"smartTag", Tag::Transparent},
        {"customXml", Tag::Transparent},
        {"ins", Tag::Transparent},
        {"moveTo", Tag::Transparent},
        {"dir", Tag::Transparent},
        {"bdo", Tag::Transparent},
        {"sdt", Tag::Sdt},
        {"sdtContent", Tag::SdtContent},
        // Tracked deletions and moved-away text are not part of the text.
        {"del", Tag::Removed},
        {"moveFrom", Tag::Removed},
        {"rPr", Tag::RPr},
        {"rFonts", Tag::RFonts},
        {"ruby", Tag::Ruby},
        {"rubyBase", Tag::RubyBase},
        // Stories outside the main text, and the marks that stand for their references there.
        {"hdr", Tag::StoryRoot},
        {"ftr", Tag::StoryRoot},
        {"footnotes", Tag::StoryList},
        {"endnotes", Tag::StoryList},
        {"comments", Tag::StoryList},
        {"footnote", Tag::StoryItem},
        {"endnote", Tag::StoryItem},
        {"comment", Tag::StoryItem},
        {"footnoteRef", Tag::NoteReference},
        {"endnoteRef", Tag::NoteReference},
        {"annotationRef", Tag::CommentReference},
        {"txbxContent", Tag::TextBoxContent},
    };
    return tags.find(local);
}

Tag tagOf(XmlNames::Name name) {
    switch (name.ns) {
        case kW:
            return wordTag(name.local);
        case kWp:
            return name.local == "inline" ? Tag::Inline : Tag::Other;
        case kMc:
            if (name.local == "AlternateContent") return Tag::AlternateContent;
            if (name.local == "Choice") return Tag::Choice;
            if (name.local == "Fallback") return Tag::Fallback;
            return Tag::Other;
        case kMath:
            if (name.local == "oMathPara" || name.local == "oMath") return Tag::MathBlock;
            return name.local == "t" ? Tag::MathText : Tag::Other;
        case kSymEx:
            return name.local == "symEx" ? Tag::SymEx : Tag::Other;
        case kVml:
            return Tag::VmlShape;
        case kOffice:
            return name.local == "OLEObject" ? Tag::VmlShape : Tag::Other;
        default:
            return Tag::Other;
    }
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t';
}

// The first control character (below U+0020, the tab aside) at or after `from`, or the size.
// Eight bytes at a time: text runs are long and nearly never hold one.
size_t controlAt(std::string_view text, size_t from) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        // Nonzero exactly when a byte is below 0x20 (a tab too): then the bytes one by one.
        if (((block - kOnes * 0x20) & ~block & kHighs) == 0) continue;
        for (size_t k = i; k < i + 8; ++k) {
            if (isControl(text[k])) return k;
        }
    }
    for (; i < text.size(); ++i) {
        if (isControl(text[i])) return i;
    }
    return text.size();
}

std::optional<char32_t> hexCharacter(std::string_view hex) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // Control codes would read as the Story's own marks.
    if (error != std::errc() || end != hex.data() + hex.size() || value < 0x20) return std::nullopt;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}


// Where a walker writes: the builder itself, or a recording played into it later (the text
// box inside a text box follows the outer box, though the part holds it in the middle).
class StoryOut {
  public:
    explicit StoryOut(StoryBuilder* live) : m_live(live) {}

    void append(char16_t ch) {
        if (m_live) return m_live->append(ch);
        m_text.push_back(ch);
    }
    void appendUtf8(std::string_view utf8) {
        if (m_live) return m_live->appendUtf8(utf8);
        appendUtf16(m_text, utf8);
    }
    void endParagraph() { mark(&StoryBuilder::endParagraph); }
    void endCell() { mark(&StoryBuilder::endCell); }
    void endRow() { mark(&StoryBuilder::endRow); }
    void beginTable() { mark(&StoryBuilder::beginTable); }
    void endTable() { mark(&StoryBuilder::endTable); }

    // Plays what was recorded into `story`, then what `after` recorded.
    void playInto(StoryBuilder& story) const {
        size_t from = 0;
        for (const auto& [at, call] : m_marks) {
            story.append(std::u16string_view(m_text).substr(from, at - from));
            (story.*call)();
            from = at;
        }
        story.append(std::u16string_view(m_text).substr(from));
    }
    // Appends another recording after this one's.
    void append(const StoryOut& other) {
        for (const auto& [at, call] : other.m_marks) m_marks.emplace_back(m_text.size() + at, call);
        m_text += other.m_text;
    }

  private:
    using Call = void (StoryBuilder::*)();
    void mark(Call call) {
        if (m_live) return (m_live->*call)();
        m_marks.emplace_back(m_text.size(), call);
    }

    StoryBuilder* m_live;
    std::u16string m_text;
    std::vector<std::pair<size_t, Call>> m_marks;
};

// How the children of an open element are read.
enum class Context : uint8_t {
    Document,        // the main part's root: its body
    StoryList,       // a notes or comments part's root: its notes or comments
    Blocks,          // paragraphs and tables
    Story,           // blocks that make one story of their own
    Cell,            // blocks that end a table cell
    Paragraph,       // inlines, and the paragraph's properties
    ParagraphProps,  // whether the paragraph ends a section or its mark is deleted
    MarkProps,       // whether the paragraph's mark is deleted
    Table,           // rows, ending a table
    Rows,            // rows
    Row,             // cells, ending a row
    Cells,           // cells
    Inlines,         // runs, fields, math
    Run,             // text, marks and objects
    RunProps,        // the run's fonts
    Text,            // text that counts
    Math,            // math, whose text counts
    Drawing,         // an inline drawing or a floating one
    Vml,             // an inline VML shape or a floating one
    Ruby,            // the base text of a ruby
    Sdt,             // the content of a structured document tag, read as `inner`
    Alternate,       // the first branch of alternate content, read as `inner`
};

struct Frame {
    Context context;
    Context inner = Context::Blocks;  // for Sdt and Alternate
    bool flag = false;    // Alternate: a branch was chosen; Drawing: inline; Vml: a shape
    bool floating = false;  // Vml: a shape is positioned absolutely
    SymbolFont outerFont = SymbolFont::None;  // Run: the font of the run around it
};

// Reads one part's events into a story. Elements whose content never counts are skipped
// without a frame.
class DocxWalker {
  public:
    explicit DocxWalker(StoryOut& out) : m_out(out) {}

    // Reads the part's root as `context`; an unknown root leaves the walker idle.
    void beginRoot(Context context) { m_frames.push_back({context}); }
    void beginStory() { startStory(); }

    void start(XmlStream& xml, Tag tag);
    void end(XmlStream& xml);
    void text(XmlStream& xml);
    // Inside an element whose content does not count; skipOne() stands for start().
    bool skipping() const { return m_skipped > 0; }
    void skipOne() { ++m_skipped; }
    ReadStatus finished() {
        flushParagraph();
        if (m_fieldsTooDeep) return {ReadFailure::Malformed, "fields nested too deeply"};
        return {};
    }

  private:
    void push(Frame frame) { m_frames.push_back(frame); }
    void skip() { ++m_skipped; }
    void open(Context context, XmlStream& xml, Tag tag);
    void blockChild(Tag tag);
    void inlineChild(Tag tag);
    void runChild(XmlStream& xml, Tag tag);
    void rowChild(Tag tag, Context self);
    SymbolFont fontNamed(std::string_view name);
    void close(const Frame& frame);

    void startStory();
    void flushParagraph();
    void character(char32_t ch);
    void symbol(XmlStream& xml);
    void fieldChar(std::string_view type);
    void appendText(std::string_view utf8);

    StoryOut& m_out;
    std::vector<Frame> m_frames;
    int m_skipped = 0;  // depth inside an element whose content does not count
    bool m_paragraphPending = false;
    bool m_markDeleted = false;    // the pending paragraph's mark is a tracked deletion
    bool m_endsSection = false;    // the paragraph being read ends a section
    bool m_deletesMark = false;    // the paragraph being read has a deleted mark
    SymbolFont m_runFont = SymbolFont::None;  // the symbol font of the run being read
    // Runs name the same few fonts over and over: the last name's answer is kept.
    std::string m_lastFontName;
    SymbolFont m_lastFont = SymbolFont::None;
    std::vector<bool> m_fieldInCode;  // one per open complex field: still in its instructions
    int m_fieldsInCode = 0;
    bool m_fieldsTooDeep = false;
};

void DocxWalker::start(XmlStream& xml, Tag tag) {
    if (m_skipped > 0 || m_frames.empty()) return skip();
    open(m_frames.back().context, xml, tag);
}

void DocxWalker::open(Context context, XmlStream& xml, Tag tag) {
    switch (context) {
        case Context::Document:
            return tag == Tag::Body ? push({Context::Blocks}) : skip();
        case Context::StoryList:
            if (tag != Tag::StoryItem) return skip();
            {
                // The lines that separate notes from the text are layout, not notes.
                const std::string_view type = xml.attribute("type");
                if (type == "separator" || type == "continuationSeparator" ||
                    type == "continuationNotice") {
                    return skip();
                }
            }
            startStory();
            return push({Context::Story});
        case Context::Blocks:
        case Context::Story:
        case Context::Cell:
            return blockChild(tag);
        case Context::Paragraph:
            if (tag == Tag::PPr) return push({Context::ParagraphProps});
            return inlineChild(tag);
        case Context::ParagraphProps:
            if (tag == Tag::SectPr) m_endsSection = true;
            return tag == Tag::RPr ? push({Context::MarkProps}) : skip();
        case Context::MarkProps:
            if (tag == Tag::Removed) m_deletesMark = true;
            return skip();
        case Context::Table:
        case Context::Rows:
            if (tag == Tag::Tr) return push({Context::Row});
            return rowChild(tag, Context::Rows);
        case Context::Row:
        case Context::Cells:
            if (tag == Tag::Tc) return push({Context::Cell});
            return rowChild(tag, Context::Cells);
        case Context::Inlines:
            return inlineChild(tag);
        case Context::Run:
            return runChild(xml, tag);
        case Context::RunProps:
            if (tag == Tag::RFonts) {
                std::string_view name = xml.attribute("ascii");
                if (name.empty()) name = xml.attribute("hAnsi");
                m_runFont = fontNamed(name);
            }
            return skip();
        case Context::Text:
            return skip();
        case Context::Math:
            if (tag == Tag::MathText) return push({Context::Text, Context::Text, m_fieldsInCode == 0});
            if (xml.qualifiedName().ends_with("Pr")) return skip();  // properties of the math object
            return push({Context::Math});
        case Context::Drawing:
            if (tag == Tag::Inline) m_frames.back().flag = true;
            return skip();
        case Context::Vml:
            if (tag == Tag::VmlShape && !xml.qualifiedName().ends_with("shapetype")) {
                // A floating VML shape is positioned absolutely; an inline one flows with the text.
                m_frames.back().flag = true;
                if (xml.attribute("style").find("position:absolute") != std::string_view::npos) {
                    m_frames.back().floating = true;
                }
            }
            return skip();
        case Context::Ruby:
            // The base text is the text; the guide above it is an annotation.
            return tag == Tag::RubyBase ? push({Context::Inlines}) : skip();
        case Context::Sdt:
            return tag == Tag::SdtContent ? push({m_frames.back().inner}) : skip();
        case Context::Alternate: {
            // Each branch holds the same content in a different markup: read one, never both.
            Frame& alternate = m_frames.back();
            if (alternate.flag || (tag != Tag::Choice && tag != Tag::Fallback)) return skip();
            alternate.flag = true;
            const Context branch = alternate.inner;
            if (branch == Context::Run) {
                push({Context::Run, Context::Run, false, false, m_runFont});
                m_runFont = SymbolFont::None;
                return;
            }
            return push({branch});
        }
    }
}

void DocxWalker::blockChild(Tag tag) {
    switch (tag) {
        case Tag::P:
            if (m_markDeleted) {
                // Without its deleted mark the paragraph runs on into this one.
                m_paragraphPending = false;
                m_markDeleted = false;
            } else {
                flushParagraph();
            }
            m_endsSection = false;
            m_deletesMark = false;
            return push({Context::Paragraph});
        case Tag::Tbl:
            flushParagraph();
            m_out.beginTable();
            return push({Context::Table});
        case Tag::Transparent:
            return push({Context::Blocks});
        case Tag::Sdt:
            return push({Context::Sdt, Context::Blocks});
        case Tag::AlternateContent:
            return push({Context::Alternate, Context::Blocks});
        default:
            return skip();
    }
}

void DocxWalker::rowChild(Tag tag, Context self) {
    switch (tag) {
        case Tag::Transparent:
            return push({self});
        case Tag::Sdt:
            return push({Context::Sdt, self});
        case Tag::AlternateContent:
            return push({Context::Alternate, self});
        default:
            return skip();
    }
}

void DocxWalker::inlineChild(Tag tag) {
    switch (tag) {
        case Tag::R:
            push({Context::Run, Context::Run, false, false, m_runFont});
            m_runFont = SymbolFont::None;
            return;
        case Tag::Transparent:
        case Tag::FldSimple:  // its content is the field's result
            return push({Context::Inlines});
        case Tag::Sdt:
            return push({Context::Sdt, Context::Inlines});
        case Tag::AlternateContent:
            return push({Context::Alternate, Context::Inlines});
        case Tag::MathBlock:
            return push({Context::Math});
        default:
            return skip();
    }
}

SymbolFont DocxWalker::fontNamed(std::string_view name) {
    if (name != m_lastFontName) {
        m_lastFont = symbolFontNamed(toUtf16(name));
        m_lastFontName = name;
    }
    return m_lastFont;
}

void DocxWalker::runChild(XmlStream& xml, Tag tag) {
    switch (tag) {
        case Tag::T:
            return push({Context::Text, Context::Text, m_fieldsInCode == 0});
        case Tag::RPr:
            return push({Context::RunProps});
        case Tag::Tab:
            character(u'\t');
            break;
        case Tag::Br: {
            const std::string_view type = xml.attribute("type");
            character(type == "page" ? u'\f' : type == "column" ? u'\x0E' : u'\v');
            break;
        }
        case Tag::Cr:
            character(u'\v');
            break;
        case Tag::Sym:
        case Tag::SymEx:
            symbol(xml);
            break;
        case Tag::NoBreakHyphen:
            character(u'\x1E');
            break;
        case Tag::SoftHyphen:
            character(u'\x1F');
            break;
        case Tag::NoteReference:
            character(u'\x02');
            break;
        case Tag::CommentReference:
            character(u'\x05');
            break;
        case Tag::Drawing:
            return push({Context::Drawing});
        case Tag::Pict:
        case Tag::Object:
            return push({Context::Vml});
        case Tag::FldChar:
            fieldChar(xml.attribute("fldCharType"));
            break;
        case Tag::Ruby:
            return push({Context::Ruby});
        case Tag::AlternateContent:
            return push({Context::Alternate, Context::Run});
        default:  // field instructions, deleted text, rendering hints
            break;
    }
    skip();
}

void DocxWalker::end(XmlStream&) {
    if (m_skipped > 0) {
        --m_skipped;
        return;
    }
    if (m_frames.empty()) return;
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    close(frame);
}

void DocxWalker::close(const Frame& frame) {
    switch (frame.context) {
        case Context::Story:
            return flushParagraph();
        case Context::Cell:
            // The cell's last paragraph carries the cell mark; a cell without one gets an empty one.
            m_paragraphPending = false;
            m_markDeleted = false;
            return m_out.endCell();
        case Context::Paragraph:
            // The break that ends a section sits at the end of its last paragraph.
            if (m_endsSection) m_out.append(u'\f');
            // The mark is written once we know whether the paragraph ends a table cell.
            m_paragraphPending = true;
            m_markDeleted = m_deletesMark && !m_endsSection;
            return;
        case Context::Table:
            return m_out.endTable();
        case Context::Row:
            return m_out.endRow();
        case Context::Run:
            m_runFont = frame.outerFont;
            return;
        case Context::Drawing:
            if (frame.flag) character(u'\x01');
            return;
        case Context::Vml:
            if (frame.flag && !frame.floating) character(u'\x01');
            return;
        default:
            return;
    }
}

// One story of its own: a field left open in one note must not hide the next.
void DocxWalker::startStory() {
    m_fieldInCode.clear();
    m_fieldsInCode = 0;
}

void DocxWalker::flushParagraph() {
    m_markDeleted = false;
    if (!m_paragraphPending) return;
    m_paragraphPending = false;
    m_out.endParagraph();
}

void DocxWalker::symbol(XmlStream& xml) {
    auto code = hexCharacter(xml.attribute("char"));
    if (!code) return;
    const SymbolFont font = symbolFontNamed(toUtf16(xml.attribute("font")));
    if (font == SymbolFont::None || *code > 0xFFFF) return character(*code);
    const char16_t shown = symbolFontText(font, static_cast<char16_t>(*code));
    if (shown != 0) character(shown);
}

void DocxWalker::fieldChar(std::string_view type) {
    if (type == "begin") {
        if (m_fieldInCode.size() >= static_cast<size_t>(kMaxNesting)) {
            m_fieldsTooDeep = true;
            return;
        }
        m_fieldInCode.push_back(true);
        ++m_fieldsInCode;
    } else if (type == "separate") {
        if (!m_fieldInCode.empty() && m_fieldInCode.back()) {
            m_fieldInCode.back() = false;
            --m_fieldsInCode;
        }
    } else if (type == "end") {
        if (m_fieldInCode.empty()) return;
        if (m_fieldInCode.back()) --m_fieldsInCode;
        m_fieldInCode.pop_back();
    }
}

void DocxWalker::character(char32_t ch) {
    if (m_fieldsInCode > 0) return;
    if (ch >= 0x10000) {
        ch -= 0x10000;
        m_out.append(static_cast<char16_t>(0xD800 + (ch >> 10)));
        m_out.append(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    } else {
        m_out.append(static_cast<char16_t>(ch));
    }
}

// Text in a symbol font shows the font's letters and signs, or nothing for pictures.
void DocxWalker::appendText(std::string_view utf8) {
    if (m_runFont == SymbolFont::None) return m_out.appendUtf8(utf8);
    for (char16_t ch : toUtf16(utf8)) {
        const char16_t shown = symbolFontText(m_runFont, ch);
        if (shown != 0) m_out.append(shown);
    }
}

void DocxWalker::text(XmlStream& xml) {
    if (m_skipped > 0 || m_frames.empty()) return;
    const Frame& frame = m_frames.back();
    if (frame.context != Context::Text || !frame.flag) return;
    const std::string_view value = xml.text();
    // Control characters would read as marks: line ends become spaces, the rest go.
    size_t start = 0;
    for (size_t i = controlAt(value, 0); i < value.size(); i = controlAt(value, i + 1)) {
        appendText(value.substr(start, i - start));
        if (value[i] == '\n' || value[i] == '\r') m_out.append(u' ');
        start = i + 1;
    }
    appendText(value.substr(start));
}

// Finds the text boxes of a part, wherever they are anchored, and reads each as a story of
// its own, in document order: a box inside a box follows the outer box.
class TextBoxReader {
  public:
    explicit TextBoxReader(StoryBuilder& story) : m_story(story) {}

    void start(XmlStream& xml, Tag tag);
    void end(XmlStream& xml);
    void text(XmlStream& xml) {
        if (!m_boxes.empty() && m_skipped == 0) m_boxes.back()->walker.text(xml);
    }
    ReadStatus finished() const { return m_status; }

  private:
    struct Box {
        explicit Box(StoryBuilder* live) : out(live), walker(out) {}
        StoryOut out;
        DocxWalker walker;
        StoryOut nested{nullptr};  // the boxes inside it, each followed by its own nested ones
        int depth = 0;    // of its element
    };
    void searchChild(XmlStream& xml, Tag tag);

    StoryBuilder& m_story;
    // The search's open elements: true for alternate content, whose first branch alone counts.
    struct Search {
        bool alternate = false;
        bool chosen = false;
    };
    std::vector<Search> m_search;
    int m_skipped = 0;
    std::vector<std::unique_ptr<Box>> m_boxes;  // the open boxes, innermost last
    ReadStatus m_status;
};

void TextBoxReader::start(XmlStream& xml, Tag tag) {
    if (m_skipped > 0) {
        ++m_skipped;
        return;
    }
    if (!m_boxes.empty()) m_boxes.back()->walker.start(xml, tag);
    searchChild(xml, tag);
}

void TextBoxReader::searchChild(XmlStream& xml, Tag tag) {
    if (!m_search.empty() && m_search.back().alternate) {
        Search& alternate = m_search.back();
        if (alternate.chosen || (tag != Tag::Choice && tag != Tag::Fallback)) {
            m_skipped = 1;
            return;
        }
        alternate.chosen = true;
    }
    if (tag == Tag::Removed && !m_search.empty()) {  // deleted with tracked changes
        m_skipped = 1;
        return;
    }
    m_search.push_back({tag == Tag::AlternateContent && !m_search.empty()});
    if (tag != Tag::TextBoxContent || m_search.size() == 1) return;
    m_boxes.push_back(std::make_unique<Box>(m_boxes.empty() ? &m_story : nullptr));
    Box& box = *m_boxes.back();
    box.depth = xml.depth();
    box.walker.beginStory();
    box.walker.beginRoot(Context::Story);
}

void TextBoxReader::end(XmlStream& xml) {
    if (m_skipped > 0) {
        // The skipped element's own end reaches the box being read too.
        if (--m_skipped == 0 && !m_boxes.empty()) m_boxes.back()->walker.end(xml);
        return;
    }
    if (!m_search.empty()) m_search.pop_back();
    if (m_boxes.empty()) return;
    Box& box = *m_boxes.back();
    box.walker.end(xml);
    if (xml.depth() != box.depth) return;
    ReadStatus status = box.walker.finished();
    if (!status.ok() && m_status.ok()) m_status = std::move(status);
    std::unique_ptr<Box> done = std::move(m_boxes.back());
    m_boxes.pop_back();
    if (m_boxes.empty()) {
        done->nested.playInto(m_story);
        return;
    }
    done->out.append(done->nested);
    m_boxes.back()->nested.append(done->out);
    m_boxes.back()->walker.end(xml);  // it saw this box's element start
}

// The ids of the header and footer references, wherever they are.
class HeaderReferences {
  public:
    explicit HeaderReferences(std::vector<std::string>& ids) : m_ids(ids) {}
    void start(XmlStream& xml) {
        if (m_inside > 0) {
            ++m_inside;
            return;
        }
        const std::string_view local = xml.name().local;
        if (local != "headerReference" && local != "footerReference") return;
        m_ids.emplace_back(xml.attribute("id"));
        m_inside = 1;
    }
    void end() {
        if (m_inside > 0) --m_inside;
    }

  private:
    std::vector<std::string>& m_ids;
    int m_inside = 0;
};

// Reads a part's events to the end, handing each to the readers that want it.
class PartReader {
  public:
    explicit PartReader(ByteSource& bytes) : m_xml(bytes, classifyNamespace) {}

    DocxWalker* walker = nullptr;
    TextBoxReader* textBoxes = nullptr;
    HeaderReferences* headers = nullptr;

    // `rootContext` says how the walker reads the root's content, if it reads such a root at
    // all: else the part gives `wrongRoot` once it has been read through.
    template <class RootContext>
    ReadStatus read(RootContext rootContext, ReadStatus wrongRoot);

  private:
    void start(Tag tag) {
        if (walker) walker->start(m_xml, tag);
        if (textBoxes) textBoxes->start(m_xml, tag);
        if (headers) headers->start(m_xml);
    }

    XmlStream m_xml;
};

template <class RootContext>
ReadStatus PartReader::read(RootContext rootContext, ReadStatus wrongRoot) {
    bool rootSeen = false;
    bool rootFits = true;
    for (;;) {
        switch (m_xml.next()) {
            case XmlStream::Event::Start: {
                if (rootSeen && walker && walker->skipping() && !textBoxes && !headers) {
                    walker->skipOne();  // nothing in it counts: no need to know what it is
                    break;
                }
                const Tag tag = tagOf(m_xml.name());
                if (rootSeen) {
                    start(tag);
                    break;
                }
                rootSeen = true;
                const std::optional<Context> context = rootContext(tag);
                rootFits = context.has_value();
                if (walker && context) walker->beginRoot(*context);
                if (textBoxes) textBoxes->start(m_xml, tag);
                if (headers) headers->start(m_xml);
                break;
            }
            case XmlStream::Event::End:
                if (walker) walker->end(m_xml);
                if (textBoxes) textBoxes->end(m_xml);
                if (headers) headers->end();
                break;
            case XmlStream::Event::Text:
                if (walker) walker->text(m_xml);
                if (textBoxes) textBoxes->text(m_xml);
                break;
            case XmlStream::Event::Failed:
                return m_xml.status();
            case XmlStream::Event::Finished: {
                if (!rootFits && walker) return wrongRoot;
                ReadStatus status = walker ? walker->finished() : ReadStatus{};
                if (status.ok() && textBoxes) status = textBoxes->finished();
                return status;
            }
        }
    }
}

}  // namespace

ReadStatus readDocxBody(ByteSource& xml, StoryBuilder& story, DocxMainPartExtras extras) {
    StoryOut out(&story);
    DocxWalker walker(out);
    std::optional<TextBoxReader> boxes;
    std::optional<HeaderReferences> headers;
    PartReader part(xml);
    part.walker = &walker;
    if (extras.textBoxes) part.textBoxes = &boxes.emplace(*extras.textBoxes);
    if (extras.headerIds) part.headers = &headers.emplace(*extras.headerIds);
    auto document = [](Tag root) {
        return root == Tag::Document ? std::optional(Context::Document) : std::nullopt;
    };
    return part.read(document, {ReadFailure::NotThisFormat,
                                "main part is not a word-processing document"});
}

ReadStatus readDocxStories(ByteSource& xml, StoryBuilder* story, StoryBuilder* textBoxes) {
    std::optional<StoryOut> out;
    std::optional<DocxWalker> walker;
    std::optional<TextBoxReader> boxes;
    PartReader part(xml);
    if (story) part.walker = &walker.emplace(out.emplace(story));
    if (textBoxes) part.textBoxes = &boxes.emplace(*textBoxes);
    auto stories = [](Tag root) -> std::optional<Context> {
        if (root == Tag::StoryRoot) return Context::Story;
        if (root == Tag::StoryList) return Context::StoryList;
        return std::nullopt;
    };
    return part.read(stories, {ReadFailure::Malformed,
                               "not a header, footer, notes or comments part"});
}

}  // namespace word
