/*
 * Walks a parsed OpenDocument content or styles tree and replays its text into a StoryBuilder as
 * paragraphs, table cells and rows, and single-character marks. Each element is classified in two
 * steps: classifyNamespace turns its namespace URI into an Ns value, then tagOf turns namespace
 * and local name into a Tag, and every walker method switches on that Tag. blocks handles
 * paragraph containers and tables, while paragraph and inlines handle running text. Two pieces of
 * state carry across these recursive calls: the whitespace state m_afterSpace and the deferred
 * paragraph end m_paragraphPending. Every walked story ends with flushParagraph so its last
 * pending paragraph mark is written.
 */
#include "word/formats/OdtBody.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>

namespace word {
namespace {

// These are the values classifyNamespace hands to XmlNames, and tagOf switches on them. kOther (0)
// stands for any URI missing from the table, so an element in an unknown namespace always maps to
// Tag::Other.
enum Ns { kOther = 0, kOffice, kText, kTable, kDraw, kLoExt, kStyle };

// The whole URI must match exactly: a URI with a different version or a trailing slash gives
// kOther.
int classifyNamespace(std::string_view uri) {
    static const std::unordered_map<std::string_view, int> known = {
        {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", kOffice},
        {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", kText},
        {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", kTable},
        {"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0", kDraw},
        {"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0", kLoExt},
        {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", kStyle},
    };
    auto it = known.find(uri);
    return it == known.end() ? kOther : it->second;
}

// Other means the element is ignored wherever it appears. OtherText is an unrecognised element in
// the text namespace: inlines still reads its content, so fields show their current text.
enum class Tag {
    Other,
    OtherText,
    DocumentContent,
    Body,
    Text,
    P,
    Space,
    Tab,
    LineBreak,
    Note,
    Annotation,
    Block,
    Index,
    IndexBody,
    Transparent,
    Skipped,
    Table,
    RowGroup,
    Row,
    Cell,
    Frame,
    DrawLink,
    TextBox,
    Image,
    Ruby,
    RubyBase,
    NoteBody,
    ShapeText,  // a drawing shape holding paragraphs of its own
    DocumentStyles,
    MasterStyles,
    MasterPage,
    HeaderFooter,
};

// Headings (h) map to P, so they come out as ordinary paragraphs. An unlisted local name gives
// OtherText rather than Other, so it is read through inside a paragraph but dropped between
// blocks, since blocks has no case for it.
Tag textTag(std::string_view local) {
    static const std::unordered_map<std::string_view, Tag> tags = {
        {"p", Tag::P},
        {"h", Tag::P},
        {"s", Tag::Space},
        {"tab", Tag::Tab},
        {"line-break", Tag::LineBreak},
        {"note", Tag::Note},
        {"note-body", Tag::NoteBody},
        // Containers of paragraphs.
        {"list", Tag::Block},
        {"list-item", Tag::Block},
        {"list-header", Tag::Block},
        {"numbered-paragraph", Tag::Block},
        {"section", Tag::Block},
        {"index-body", Tag::IndexBody},
        {"index-title", Tag::Block},
        {"table-of-content", Tag::Index},
        {"alphabetical-index", Tag::Index},
        {"illustration-index", Tag::Index},
        {"table-index", Tag::Index},
        {"object-index", Tag::Index},
        {"user-index", Tag::Index},
        {"bibliography", Tag::Index},
        // Inline containers whose content is text as it stands.
        {"span", Tag::Transparent},
        {"a", Tag::Transparent},
        {"meta", Tag::Transparent},
        {"ruby", Tag::Ruby},
        {"ruby-base", Tag::RubyBase},
        // Labels, annotations, markers and templates: not text.
        {"number", Tag::Skipped},
        {"ruby-text", Tag::Skipped},
        {"tracked-changes", Tag::Skipped},
        {"soft-page-break", Tag::Skipped},
        {"bookmark", Tag::Skipped},
        {"bookmark-start", Tag::Skipped},
        {"bookmark-end", Tag::Skipped},
        {"reference-mark", Tag::Skipped},
        {"reference-mark-start", Tag::Skipped},
        {"reference-mark-end", Tag::Skipped},
        {"change", Tag::Skipped},
        {"change-start", Tag::Skipped},
        {"change-end", Tag::Skipped},
        {"toc-mark", Tag::Skipped},
        {"toc-mark-start", Tag::Skipped},
        {"toc-mark-end", Tag::Skipped},
        {"alphabetical-index-mark", Tag::Skipped},
        {"alphabetical-index-mark-start", Tag::Skipped},
        {"alphabetical-index-mark-end", Tag::Skipped},
        {"user-index-mark", Tag::Skipped},
        {"user-index-mark-start", Tag::Skipped},
        {"user-index-mark-end", Tag::Skipped},
        {"hidden-paragraph", Tag::Skipped},
    };
    auto it = tags.find(local);
    return it == tags.end() ? Tag::OtherText : it->second;
}

// Only the local names listed under each namespace get a specific Tag. Every other name gives
// Other, except unlisted names in the text namespace, which textTag turns into OtherText.
Tag tagOf(const XmlNames::Name& name) {
    switch (name.ns) {
        case kText:
            return textTag(name.local);
        case kOffice:
            if (name.local == "document-content") return Tag::DocumentContent;
            if (name.local == "body") return Tag::Body;
            if (name.local == "text") return Tag::Text;
            if (name.local == "annotation") return Tag::Annotation;
            if (name.local == "document-styles") return Tag::DocumentStyles;
            if (name.local == "master-styles") return Tag::MasterStyles;
            return Tag::Other;
        case kTable:
            if (name.local == "table") return Tag::Table;
            if (name.local == "table-row") return Tag::Row;
            if (name.local == "table-cell") return Tag::Cell;
            if (name.local == "table-header-rows" || name.local == "table-rows" ||
                name.local == "table-row-group") {
                return Tag::RowGroup;
            }
            return Tag::Other;  // columns, covered cells, table sources
        case kDraw:
            if (name.local == "frame") return Tag::Frame;
            if (name.local == "a") return Tag::DrawLink;
            if (name.local == "text-box") return Tag::TextBox;
            // Images, embedded objects and OLE objects all count as a picture when frame decides
            // whether to emit its mark.
            if (name.local == "image" || name.local == "object" || name.local == "object-ole") {
                return Tag::Image;
            }
            // These shapes are stories only for readOdtStories with TextBoxes. In the main text no
            // case handles ShapeText, so their paragraphs give nothing.
            if (name.local == "custom-shape" || name.local == "rect" || name.local == "ellipse") {
                return Tag::ShapeText;
            }
            return Tag::Other;
        case kStyle:
            if (name.local == "master-page") return Tag::MasterPage;
            if (name.local == "header" || name.local == "footer" || name.local == "header-left" ||
                name.local == "footer-left" || name.local == "header-first" ||
                name.local == "footer-first") {
                return Tag::HeaderFooter;
            }
            return Tag::Other;
        case kLoExt:
            // First-page headers and footers appear under both the style and the loext namespaces,
            // so both are accepted.
            if (name.local == "header-first" || name.local == "footer-first") {
                return Tag::HeaderFooter;
            }
            // A loext content-control is read through like a span.
            return name.local == "content-control" ? Tag::Transparent : Tag::Other;
        default:
            return Tag::Other;
    }
}

// More repeated spaces than this in one text:s are taken as this many.
constexpr unsigned kMaxSpaceRun = 1000;

// A fresh walker is made for each readOdt* call, so no state carries from the main text to stories
// or headers. The state it holds persists across the whole recursion of that one walk.
class OdtBodyWalker {
  public:
    // m_names resolves element prefixes through classifyNamespace, so tagOf receives Ns values.
    explicit OdtBodyWalker(StoryBuilder& story) : m_story(story), m_names(classifyNamespace) {}

    ReadStatus walk(pugi::xml_node content);
    ReadStatus walkStories(pugi::xml_node content, DocumentPart part);
    ReadStatus walkHeaders(pugi::xml_node styles);

  private:
    // Every visit callback receives the child node together with the Tag that tagOf gives for its
    // resolved name.
    template <class Visit>
    void forElements(pugi::xml_node parent, Visit&& visit) {
        m_names.forElements(
            parent, [](const XmlNames::Name& name) { return tagOf(name); }, visit);
    }

    void blocks(pugi::xml_node parent);
    void story(pugi::xml_node parent);
    void findStories(pugi::xml_node parent, DocumentPart part);
    void paragraph(pugi::xml_node p);
    void inlines(pugi::xml_node parent);
    void table(pugi::xml_node tableElement);
    void rows(pugi::xml_node parent);
    void cells(pugi::xml_node row);
    void frame(pugi::xml_node frameElement);
    void spaces(pugi::xml_node s);
    void text(std::string_view value);
    void object(char16_t ch);

    void flushParagraph();

    StoryBuilder& m_story;
    XmlNames m_names;
    // This is set once a paragraph's content has been appended but its end mark is still
    // unwritten. flushParagraph writes the mark. cells clears the flag without writing it, so
    // endCell ends a cell's last paragraph instead.
    bool m_paragraphPending = false;
    // paragraph resets this to true. Any non-blank byte, text:s, or object mark clears it.
    bool m_afterSpace = true;  // white space in the markup after this is ignored
};

// The checks run in this order: a root that is not office:document-content is Malformed, a missing
// office:body is Malformed, and a body with no office:text is NotThisFormat. Every office:text
// found in every body is walked into the same story.
ReadStatus OdtBodyWalker::walk(pugi::xml_node content) {
    // A scope is opened on an element before m_names.of is asked about it, here and in inlines.
    XmlNames::Scope scope(m_names, content);
    if (tagOf(m_names.of(content)) != Tag::DocumentContent) {
        return {ReadFailure::Malformed, "content part is not office:document-content"};
    }
    bool bodyFound = false;
    bool textFound = false;
    forElements(content, [&](pugi::xml_node body, Tag tag) {
        if (tag != Tag::Body) return;
        bodyFound = true;
        forElements(body, [&](pugi::xml_node child, Tag inner) {
            if (inner != Tag::Text) return;
            textFound = true;
            blocks(child);
        });
    });
    if (!bodyFound) return {ReadFailure::Malformed, "no office:body"};
    if (!textFound) return {ReadFailure::NotThisFormat, "not a text document"};
    // Without this call the final paragraph would never get its end mark, because marks are only
    // written when the next block starts.
    flushParagraph();
    return {};
}

// There is no root check here, and the result is always success. A missing body or text simply
// yields no stories.
ReadStatus OdtBodyWalker::walkStories(pugi::xml_node content, DocumentPart part) {
    XmlNames::Scope scope(m_names, content);
    forElements(content, [&](pugi::xml_node body, Tag tag) {
        if (tag != Tag::Body) return;
        forElements(body, [&](pugi::xml_node child, Tag inner) {
            if (inner == Tag::Text) findStories(child, part);
        });
    });
    return {};
}

// For example, Notes matches only text:note-body, so the note citation beside it is never read as
// part of the story.
bool storyOfPart(Tag tag, DocumentPart part) {
    switch (part) {
        case DocumentPart::Notes:
            return tag == Tag::NoteBody;
        case DocumentPart::Comments:
            return tag == Tag::Annotation;
        case DocumentPart::TextBoxes:
            return tag == Tag::TextBox || tag == Tag::ShapeText;
        case DocumentPart::Headers:
            return false;  // they live in the styles part
    }
    return false;
}

// The recursion goes into every element except Skipped ones, including a story already matched. A
// story nested in another story, such as a text box inside a text box, therefore comes out as its
// own story right after its container, because blocks does not read frames.
void OdtBodyWalker::findStories(pugi::xml_node parent, DocumentPart part) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::Skipped) return;  // tracked deletions, labels, markers
        if (storyOfPart(tag, part)) story(child);
        findStories(child, part);  // notes in text boxes, text boxes in tables, ...
    });
}

// Each story writes its own last paragraph mark, so one story's paragraphs never run into the next
// story.
void OdtBodyWalker::story(pugi::xml_node parent) {
    blocks(parent);
    flushParagraph();
}

// Only header and footer regions of master pages inside office:master-styles are read. Each region
// becomes its own story, in document order, and regions with display="false" are dropped.
ReadStatus OdtBodyWalker::walkHeaders(pugi::xml_node styles) {
    XmlNames::Scope scope(m_names, styles);
    if (tagOf(m_names.of(styles)) != Tag::DocumentStyles) {
        return {ReadFailure::Malformed, "styles part is not office:document-styles"};
    }
    forElements(styles, [&](pugi::xml_node masterStyles, Tag tag) {
        if (tag != Tag::MasterStyles) return;
        forElements(masterStyles, [&](pugi::xml_node page, Tag pageTag) {
            if (pageTag != Tag::MasterPage) return;
            forElements(page, [&](pugi::xml_node region, Tag regionTag) {
                // A header switched off keeps its content for when it is switched on again.
                if (regionTag != Tag::HeaderFooter ||
                    attributeByLocalName(region, "display") == "false") {
                    return;
                }
                story(region);
            });
        });
    });
    return {};
}

// Calling this with nothing pending does nothing, so every block boundary can call it freely.
void OdtBodyWalker::flushParagraph() {
    if (!m_paragraphPending) return;
    m_paragraphPending = false;
    m_story.endParagraph();
}

// A paragraph's end mark is written only when the next paragraph or table starts, or at the
// caller's final flush, which lets cells drop the last mark. Frames, Skipped and OtherText
// elements met between blocks are ignored.
void OdtBodyWalker::blocks(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        switch (tag) {
            case Tag::P:
                flushParagraph();
                paragraph(child);
                break;
            case Tag::Table:
                flushParagraph();
                table(child);
                break;
            case Tag::Block:
            case Tag::IndexBody:
                blocks(child);
                break;
            // Only index-body children are walked, so the index's source template never becomes
            // text.
            case Tag::Index:  // its body, not the template it is made from
                forElements(child, [&](pugi::xml_node part, Tag inner) {
                    if (inner == Tag::IndexBody) blocks(part);
                });
                break;
            default:
                break;
        }
    });
}

void OdtBodyWalker::paragraph(pugi::xml_node p) {
    m_afterSpace = true;  // leading white space of a paragraph is not text
    inlines(p);
    m_paragraphPending = true;  // the mark waits: it may end a table cell
}

// Unlike forElements, this loop visits every child node, because text nodes carry the content, and
// it keeps their document order. A note or annotation gives one mark character and its body is not
// read here. Skipped elements and unknown namespaces are dropped. A P nested inline also falls to
// default and is dropped.
void OdtBodyWalker::inlines(pugi::xml_node parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text(child.value());
            continue;
        }
        if (child.type() != pugi::node_element) continue;
        XmlNames::Scope scope(m_names, child);
        switch (tagOf(m_names.of(child))) {
            case Tag::Space:
                spaces(child);
                break;
            case Tag::Tab:
                object(u'\t');
                break;
            case Tag::LineBreak:
                object(u'\v');
                break;
            case Tag::Note:
                object(u'\x02');
                break;
            case Tag::Annotation:
                object(u'\x05');
                break;
            case Tag::Frame:
                frame(child);
                break;
            case Tag::DrawLink:
                forElements(child, [&](pugi::xml_node inner, Tag tag) {
                    if (tag == Tag::Frame) frame(inner);
                });
                break;
            case Tag::Ruby:
                forElements(child, [&](pugi::xml_node inner, Tag tag) {
                    if (tag == Tag::RubyBase) inlines(inner);
                });
                break;
            case Tag::Transparent:
            case Tag::RubyBase:
            case Tag::OtherText:  // fields and the like show their current text
                inlines(child);
                break;
            default:
                break;
        }
    }
}

// For example, an as-char frame holding draw:image gives one mark. A frame that also holds a text
// box gives nothing, and so does a picture anchored to a paragraph. Only direct children of the
// frame are examined.
void OdtBodyWalker::frame(pugi::xml_node frameElement) {
    // Only a picture standing in the line as a character is part of the text.
    if (attributeByLocalName(frameElement, "anchor-type") != "as-char") return;
    bool picture = false;
    bool textBox = false;
    forElements(frameElement, [&](pugi::xml_node, Tag tag) {
        picture = picture || tag == Tag::Image;
        textBox = textBox || tag == Tag::TextBox;
    });
    if (picture && !textBox) object(u'\x01');
}

// Worked cases: c="3" gives 3 spaces, and a missing c gives 1. c="0" or c="abc" gives 1. c="5000"
// parses to 5000 and is capped to 1000 by min. A value beyond unsigned range is out_of_range and
// becomes 1000. c="3x" parses its leading "3".
void OdtBodyWalker::spaces(pugi::xml_node s) {
    std::string_view count = attributeByLocalName(s, "c");
    unsigned n = 1;
    if (!count.empty()) {
        auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
        if (error == std::errc::result_out_of_range) n = kMaxSpaceRun;
        if ((error != std::errc() && error != std::errc::result_out_of_range) || n == 0) n = 1;
    }
    // The 1000-space buffer is built once, and each call only takes a view of its prefix.
    static const std::u16string kSpaces(kMaxSpaceRun, u' ');
    m_story.append(std::u16string_view(kSpaces).substr(0, std::min(n, kMaxSpaceRun)));
    // Spaces from text:s count as text, so a blank in the markup right after them still adds one
    // space.
    m_afterSpace = false;
}

// A mark counts as text for whitespace, so a blank right after it yields a space.
void OdtBodyWalker::object(char16_t ch) {
    m_story.append(ch);
    m_afterSpace = false;
}

// Worked example starting at a paragraph: "  a \n b" gives "a b". The leading blanks are dropped,
// " \n " collapses to one space, and non-blank runs are passed on in slices. Other control bytes
// below 0x20 are dropped without touching m_afterSpace. Every byte from 0x80 up counts as
// non-blank, so UTF-8 sequences reach appendUtf8 whole.
void OdtBodyWalker::text(std::string_view value) {
    // White space in the markup (space, tab, line end) counts once, as a space, and not at all
    // after another space or at the start of a paragraph; text:s stands for the spaces that
    // must stay.
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        if (byte > 0x20) {
            m_afterSpace = false;
            continue;
        }
        m_story.appendUtf8(value.substr(start, i - start));
        start = i + 1;
        bool blank = byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
        if (blank && !m_afterSpace) {
            m_story.append(u' ');
            m_afterSpace = true;
        }
    }
    m_story.appendUtf8(value.substr(start));
}

// blocks has already flushed any pending paragraph. Since cells clears the flag after each cell,
// nothing is pending after endTable.
void OdtBodyWalker::table(pugi::xml_node tableElement) {
    m_story.beginTable();
    rows(tableElement);
    m_story.endTable();
}

// Header rows and row groups are flattened recursively into one table, and each row gets endRow
// after its cells.
void OdtBodyWalker::rows(pugi::xml_node parent) {
    forElements(parent, [&](pugi::xml_node child, Tag tag) {
        if (tag == Tag::RowGroup) {
            rows(child);
        } else if (tag == Tag::Row) {
            cells(child);
            m_story.endRow();
        }
    });
}

// An empty cell still gets endCell. A nested table inside a cell goes through blocks and table as
// usual.
void OdtBodyWalker::cells(pugi::xml_node row) {
    // Covered cells (the parts of a merged cell) hold nothing of their own.
    forElements(row, [&](pugi::xml_node child, Tag tag) {
        if (tag != Tag::Cell) return;
        blocks(child);
        // The cell's last paragraph mark is dropped because endCell ends it. A cell with two
        // paragraphs gets one endParagraph between them, then endCell.
        m_paragraphPending = false;
        m_story.endCell();
    });
}

}  // namespace

// Each entry point builds a fresh walker on the caller's story.
ReadStatus readOdtBody(pugi::xml_node content, StoryBuilder& story) {
    return OdtBodyWalker(story).walk(content);
}

ReadStatus readOdtStories(pugi::xml_node content, DocumentPart part, StoryBuilder& story) {
    return OdtBodyWalker(story).walkStories(content, part);
}

ReadStatus readOdtHeaders(pugi::xml_node styles, StoryBuilder& story) {
    return OdtBodyWalker(story).walkHeaders(styles);
}

}  // namespace word
