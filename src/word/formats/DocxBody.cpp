#include "word/formats/DocxBody.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "word/Utf.h"
#include "word/formats/SymbolFonts.h"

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

Tag wordTag(std::string_view local) {
    static const std::unordered_map<std::string_view, Tag> tags = {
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
    auto it = tags.find(local);
    return it == tags.end() ? Tag::Other : it->second;
}

Tag tagOf(const XmlNames::Name& name) {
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

std::optional<char32_t> hexCharacter(std::string_view hex) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // Control codes would read as the Story's own marks.
    if (error != std::errc() || end != hex.data() + hex.size() || value < 0x20) return std::nullopt;
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

class DocxBodyWalker {
  public:
    explicit DocxBodyWalker(StoryBuilder& story) : m_story(story), m_names(classifyNamespace) {}

    ReadStatus walk(pugi::xml_node document);
    ReadStatus walkPart(pugi::xml_node root);
    ReadStatus walkTextBoxes(pugi::xml_node root);

  private:
    template <class Visit>
    void forElements(pugi::xml_node parent, Visit&& visit) {
        m_names.forElements(
            parent, [](const XmlNames::Name& name) { return tagOf(name); }, visit);
    }
    // The content of an sdt, walked by `walkContent`.
    template <class Walk>
    void sdtContent(pugi::xml_node sdt, Walk walkContent) {
        forElements(sdt, [&](pugi::xml_node child, Tag tag) {
            if (tag == Tag::SdtContent) (this->*walkContent)(child);
        });
    }
    template <class Walk>
    void alternateContent(pugi::xml_node alternate, Walk walkContent);

    void blocks(pugi::xml_node parent);
    void story(pugi::xml_node parent);
    void textBoxes(pugi::xml_node parent);
    ReadStatus finished() const;
    void paragraph(pugi::xml_node p);
    void table(pugi::xml_node tbl);
    void rows(pugi::xml_node parent);
    void cells(pugi::xml_node parent);
    void cell(pugi::xml_node tc);
    void inlines(pugi::xml_node parent);
    void run(pugi::xml_node r);
    void ruby(pugi::xml_node rubyElement);
    void math(pugi::xml_node parent);
    void fieldChar(pugi::xml_node fldChar);
    bool isInlineVml(pugi::xml_node pictOrObject);
    bool hasInlineDrawing(pugi::xml_node drawing);

    SymbolFont runSymbolFont(pugi::xml_node r);
    void symbol(pugi::xml_node sym);

    void flushParagraph();
    void character(char32_t ch);
    void text(pugi::xml_node t);
    void appendText(std::string_view utf8);

    StoryBuilder& m_story;
    XmlNames m_names;
    bool m_paragraphPending = false;
    bool m_markDeleted = false;       // the pending paragraph's mark is a tracked deletion
    SymbolFont m_runFont = SymbolFont::None;  // the symbol font of the run being walked
    std::vector<bool> m_fieldInCode;  // one per open complex field: still in its instructions
    int m_fieldsInCode = 0;
    bool m_fieldsTooDeep = false;
};

ReadStatus DocxBodyWalker::walk(pugi::xml_node document) {
    XmlNames::Scope scope(m_names, document);
    if (tagOf(m_names.of(document)) != Tag::Document) {
        return {ReadFailure::NotThisFormat, "main part is not a word-processing document"};
    }
    forElements(document, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::Body) blocks(child);
    });
    flushParagraph();
    return finished();
}

ReadStatus DocxBodyWalker::finished() const {
    if (m_fieldsTooDeep) return {ReadFailure::Malformed, "fields nested too deeply"};
    return {};
}

bool isSeparatorNote(pugi::xml_node note) {
    std::string_view type = attributeByLocalName(note, "type");
    return type == "separator" || type == "continuationSeparator" || type == "continuationNotice";
}

ReadStatus DocxBodyWalker::walkPart(pugi::xml_node root) {
    XmlNames::Scope scope(m_names, root);
    switch (tagOf(m_names.of(root))) {
        case Tag::StoryRoot:
            story(root);
            break;
        case Tag::StoryList:
            // The lines that separate notes from the text are layout, not notes.
            forElements(root, [&](pugi::xml_node child, Tag tag) {
                if (tag == Tag::StoryItem && !isSeparatorNote(child)) story(child);
            });
            break;
        default:
            return {ReadFailure::Malformed, "not a header, footer, notes or comments part"};
    }
    return finished();
}

ReadStatus DocxBodyWalker::walkTextBoxes(pugi::xml_node root) {
    XmlNames::Scope scope(m_names, root);
    textBoxes(root);
    return finished();
}

// One story of its own: a field left open in one note must not hide the next.
void DocxBodyWalker::story(pugi::xml_node parent) {
    m_fieldInCode.clear();
    m_fieldsInCode = 0;
    blocks(parent);
    flushParagraph();
}

void DocxBodyWalker::textBoxes(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::AlternateContent) {
            alternateContent(child, &DocxBodyWalker::textBoxes);
            return;
        }
        if (tag == Tag::Removed) return;  // deleted with tracked changes
        if (tag == Tag::TextBoxContent) story(child);
        textBoxes(child);  // a text box may hold others
    });
}

template <class Walk>
void DocxBodyWalker::alternateContent(pugi::xml_node alternate, Walk walkContent) {
    // Each branch holds the same content in a different markup: read one, never both.
    pugi::xml_node chosen;
    forElements(alternate, [&](pugi::xml_node child, Tag tag) {
        if (!chosen && (tag == Tag::Choice || tag == Tag::Fallback)) chosen = child;
    });
    if (!chosen) return;
    XmlNames::Scope scope(m_names, chosen);
    (this->*walkContent)(chosen);
}

void DocxBodyWalker::flushParagraph() {
    m_markDeleted = false;
    if (!m_paragraphPending) return;
    m_paragraphPending = false;
    m_story.endParagraph();
}

void DocxBodyWalker::blocks(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::P:
                if (m_markDeleted) {
                    // Without its deleted mark the paragraph runs on into this one.
                    m_paragraphPending = false;
                    m_markDeleted = false;
                } else {
                    flushParagraph();
                }
                paragraph(child);
                break;
            case Tag::Tbl:
                flushParagraph();
                table(child);
                break;
            case Tag::Transparent:
                blocks(child);
                break;
            case Tag::Sdt:
                sdtContent(child, &DocxBodyWalker::blocks);
                break;
            case Tag::AlternateContent:
                alternateContent(child, &DocxBodyWalker::blocks);
                break;
            default:
                break;
        }
    });
}

void DocxBodyWalker::paragraph(pugi::xml_node p) {
    bool endsSection = false;
    bool markDeleted = false;
    forElements(p, [&](pugi::xml_node child, Tag tag) {
        if (tag != Tag::PPr) return;
        forElements(child, [&](pugi::xml_node property, Tag inner) {
            if (inner == Tag::SectPr) endsSection = true;
            if (inner != Tag::RPr) return;
            forElements(property, [&](pugi::xml_node, Tag mark) {
                if (mark == Tag::Removed) markDeleted = true;
            });
        });
    });
    inlines(p);
    // The break that ends a section sits at the end of its last paragraph.
    if (endsSection) m_story.append(u'\f');
    // The mark is written once we know whether the paragraph ends a table cell.
    m_paragraphPending = true;
    m_markDeleted = markDeleted && !endsSection;
}

void DocxBodyWalker::table(pugi::xml_node tbl) {
    m_story.beginTable();
    rows(tbl);
    m_story.endTable();
}

void DocxBodyWalker::rows(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::Tr:
                cells(child);
                m_story.endRow();
                break;
            case Tag::Transparent:
                rows(child);
                break;
            case Tag::Sdt:
                sdtContent(child, &DocxBodyWalker::rows);
                break;
            case Tag::AlternateContent:
                alternateContent(child, &DocxBodyWalker::rows);
                break;
            default:
                break;
        }
    });
}

void DocxBodyWalker::cells(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::Tc:
                cell(child);
                break;
            case Tag::Transparent:
                cells(child);
                break;
            case Tag::Sdt:
                sdtContent(child, &DocxBodyWalker::cells);
                break;
            case Tag::AlternateContent:
                alternateContent(child, &DocxBodyWalker::cells);
                break;
            default:
                break;
        }
    });
}

void DocxBodyWalker::cell(pugi::xml_node tc) {
    blocks(tc);
    // The cell's last paragraph carries the cell mark; a cell without one gets an empty one.
    m_paragraphPending = false;
    m_markDeleted = false;
    m_story.endCell();
}

void DocxBodyWalker::inlines(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::R:
                run(child);
                break;
            case Tag::Transparent:
            case Tag::FldSimple:  // its content is the field's result
                inlines(child);
                break;
            case Tag::Sdt:
                sdtContent(child, &DocxBodyWalker::inlines);
                break;
            case Tag::AlternateContent:
                alternateContent(child, &DocxBodyWalker::inlines);
                break;
            case Tag::MathBlock:
                math(child);
                break;
            default:
                break;
        }
    });
}

// The symbol font a run's Latin text is in, if any.
SymbolFont DocxBodyWalker::runSymbolFont(pugi::xml_node r) {
    SymbolFont font = SymbolFont::None;
    forElements(r, [&](pugi::xml_node properties, Tag tag) {
        if (tag != Tag::RPr) return;
        forElements(properties, [&](pugi::xml_node fonts, Tag inner) {
            if (inner != Tag::RFonts) return;
            std::string_view name = attributeByLocalName(fonts, "ascii");
            if (name.empty()) name = attributeByLocalName(fonts, "hAnsi");
            font = symbolFontNamed(toUtf16(name));
        });
    });
    return font;
}

void DocxBodyWalker::symbol(pugi::xml_node sym) {
    auto code = hexCharacter(attributeByLocalName(sym, "char"));
    if (!code) return;
    const SymbolFont font = symbolFontNamed(toUtf16(attributeByLocalName(sym, "font")));
    if (font == SymbolFont::None || *code > 0xFFFF) return character(*code);
    const char16_t shown = symbolFontText(font, static_cast<char16_t>(*code));
    if (shown != 0) character(shown);
}

void DocxBodyWalker::run(pugi::xml_node r) {
    const SymbolFont outer = m_runFont;
    m_runFont = runSymbolFont(r);
    forElements(r, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::T:
                text(child);
                break;
            case Tag::Tab:
                character(u'\t');
                break;
            case Tag::Br: {
                std::string_view type = attributeByLocalName(child, "type");
                character(type == "page" ? u'\f' : type == "column" ? u'\x0E' : u'\v');
                break;
            }
            case Tag::Cr:
                character(u'\v');
                break;
            case Tag::Sym:
            case Tag::SymEx:
                symbol(child);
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
                if (hasInlineDrawing(child)) character(u'\x01');
                break;
            case Tag::Pict:
            case Tag::Object:
                if (isInlineVml(child)) character(u'\x01');
                break;
            case Tag::FldChar:
                fieldChar(child);
                break;
            case Tag::Ruby:
                ruby(child);
                break;
            case Tag::AlternateContent:
                alternateContent(child, &DocxBodyWalker::run);
                break;
            default:  // properties, field instructions, deleted text, rendering hints
                break;
        }
    });
    m_runFont = outer;
}

void DocxBodyWalker::ruby(pugi::xml_node rubyElement) {
    // The base text is the text; the guide above it is an annotation.
    forElements(rubyElement, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::RubyBase) inlines(child);
    });
}

void DocxBodyWalker::math(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::MathText) {
            text(child);
            return;
        }
        std::string_view name = child.name();
        if (name.ends_with("Pr")) return;  // properties of the math object
        math(child);
    });
}

void DocxBodyWalker::fieldChar(pugi::xml_node fldChar) {
    std::string_view type = attributeByLocalName(fldChar, "fldCharType");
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

bool DocxBodyWalker::hasInlineDrawing(pugi::xml_node drawing) {
    bool found = false;
    forElements(drawing, [&](pugi::xml_node, Tag tag) { found = found || tag == Tag::Inline; });
    return found;
}

bool DocxBodyWalker::isInlineVml(pugi::xml_node pictOrObject) {
    // A floating VML shape is positioned absolutely; an inline one flows with the text.
    bool shape = false;
    bool floating = false;
    forElements(pictOrObject, [&](pugi::xml_node child, Tag tag) {
        if (tag != Tag::VmlShape || std::string_view(child.name()).ends_with("shapetype")) return;
        shape = true;
        std::string_view style = attributeByLocalName(child, "style");
        if (style.find("position:absolute") != std::string_view::npos) floating = true;
    });
    return shape && !floating;
}

void DocxBodyWalker::character(char32_t ch) {
    if (m_fieldsInCode > 0) return;
    if (ch >= 0x10000) {
        ch -= 0x10000;
        m_story.append(static_cast<char16_t>(0xD800 + (ch >> 10)));
        m_story.append(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
    } else {
        m_story.append(static_cast<char16_t>(ch));
    }
}

// Text in a symbol font shows the font's letters and signs, or nothing for pictures.
void DocxBodyWalker::appendText(std::string_view utf8) {
    if (m_runFont == SymbolFont::None) return m_story.appendUtf8(utf8);
    for (char16_t ch : toUtf16(utf8)) {
        const char16_t shown = symbolFontText(m_runFont, ch);
        if (shown != 0) m_story.append(shown);
    }
}

void DocxBodyWalker::text(pugi::xml_node t) {
    if (m_fieldsInCode > 0) return;
    for (pugi::xml_node piece = t.first_child(); piece; piece = piece.next_sibling()) {
        if (piece.type() != pugi::node_pcdata && piece.type() != pugi::node_cdata) continue;
        std::string_view value = piece.value();
        // Control characters would read as marks: line ends become spaces, the rest go.
        size_t start = 0;
        for (size_t i = 0; i < value.size(); ++i) {
            auto byte = static_cast<unsigned char>(value[i]);
            if (byte >= 0x20 || byte == '\t') continue;
            appendText(value.substr(start, i - start));
            if (byte == '\n' || byte == '\r') m_story.append(u' ');
            start = i + 1;
        }
        appendText(value.substr(start));
    }
}

}  // namespace

ReadStatus readDocxBody(pugi::xml_node document, StoryBuilder& story) {
    return DocxBodyWalker(story).walk(document);
}

ReadStatus readDocxStories(pugi::xml_node root, StoryBuilder& story) {
    return DocxBodyWalker(story).walkPart(root);
}

ReadStatus readDocxTextBoxes(pugi::xml_node root, StoryBuilder& story) {
    return DocxBodyWalker(story).walkTextBoxes(root);
}

}  // namespace word
