#include "word/result/OoxmlWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "word/result/InParallel.h"
#include "word/result/OoxmlParts.h"

namespace word {
namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The element a control character stands for inside a run; null when it is left out.
const char* controlElement(char16_t c) {
    switch (c) {
        case 9:
            return "<w:tab/>";
        case 11:
            return "<w:br/>";
        case 12:
            return "<w:br w:type=\"page\"/>";
        case 14:
            return "<w:br w:type=\"column\"/>";
        case 30:
            return "<w:noBreakHyphen/>";
        case 31:
            return "<w:softHyphen/>";
        default:
            return nullptr;
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A character written as its own UTF-8 bytes, with nothing to escape, map or pair.
bool isPlain(char16_t c) { return c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>'; }

// Appends plain characters (isPlain) as UTF-8, sized once: most of a result is such runs.
void appendPlain(std::string& out, std::u16string_view text) {
    size_t bytes = 0;
    for (char16_t c : text) bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    const size_t start = out.size();
    out.resize(start + bytes);
    char* at = out.data() + start;
    for (char16_t c : text) {
        if (c < 0x80) {
            *at++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// Writes the content of one run: text in w:t elements, split where a control element stands.
class RunContent {
  public:
    explicit RunContent(std::string& out) : m_out(out) {}
    ~RunContent() { closeText(); }

    void add(std::u16string_view text) {
        // Without spaces there is nothing for a reader to strip; most items of a dictionary
        // have none, and the attribute would be a third of their markup.
        m_keepSpaces = text.find(u' ') != std::u16string_view::npos;
        for (size_t i = 0; i < text.size(); ++i) {
            size_t plain = i;
            while (plain < text.size() && isPlain(text[plain])) ++plain;
            if (plain > i) {
                openText();
                appendPlain(m_out, text.substr(i, plain - i));
                i = plain - 1;
                continue;
            }
            const char16_t c = text[i];
            if (c < 0x20) {
                if (const char* element = controlElement(c)) {
                    closeText();
                    m_out += element;
                }
            } else if (isHighSurrogate(c)) {
                if (i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
                    openText();
                    appendUtf8(m_out, 0x10000 + ((char32_t(c) - 0xD800) << 10) +
                                          (char32_t(text[i + 1]) - 0xDC00));
                    ++i;
                }
            } else if (isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
                continue;
            } else {
                openText();
                appendEscaped(c);
            }
        }
    }

  private:
    void appendEscaped(char16_t c) {
        switch (c) {
            case u'&':
                m_out += "&amp;";
                break;
            case u'<':
                m_out += "&lt;";
                break;
            case u'>':
                m_out += "&gt;";
                break;
            default:
                appendUtf8(m_out, c);
        }
    }
    void openText() {
        if (m_inText) return;
        m_out += m_keepSpaces ? "<w:t xml:space=\"preserve\">" : "<w:t>";
        m_inText = true;
    }
    void closeText() {
        if (!m_inText) return;
        m_out += "</w:t>";
        m_inText = false;
    }

    std::string& m_out;
    bool m_inText = false;
    bool m_keepSpaces = false;
};

void appendParagraph(std::string& out, std::u16string_view text) {
    if (text.empty()) {
        out += "<w:p/>";
        return;
    }
    out += "<w:p><w:r>";
    { RunContent(out).add(text); }
    out += "</w:r></w:p>";
}

// Paragraphs [begin, end) of `paragraphs`.
void appendParagraphs(std::string& out, const ParagraphList& paragraphs, size_t begin,
                      size_t end) {
    // Sorted, the paragraphs are read all over their buffer: asking for each text a few
    // paragraphs ahead hides most of the waits for memory.
    constexpr size_t kAhead = 8;
    for (size_t i = begin; i < end; ++i) {
        if (i + kAhead < end) __builtin_prefetch(paragraphs[i + kAhead].data());
        appendParagraph(out, paragraphs[i]);
    }
}

void appendParagraphs(std::string& out, const ParagraphList& paragraphs) {
    appendParagraphs(out, paragraphs, 0, paragraphs.size());
}

void appendTable(std::string& out, const ParagraphList& cellParagraphs) {
    out += kTableStart;
    appendParagraphs(out, cellParagraphs);
    if (cellParagraphs.empty()) out += "<w:p/>";  // a cell must hold a paragraph
    out += kTableEnd;
}

void appendCell(std::string& out, int width, std::u16string_view text, bool header, bool number) {
    out += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr><w:p>";
    if (number) out += "<w:pPr><w:jc w:val=\"right\"/></w:pPr>";
    if (!text.empty()) {
        out += header ? "<w:r><w:rPr><w:b/></w:rPr>" : "<w:r>";
        { RunContent(out).add(text); }
        out += "</w:r>";
    }
    out += "</w:p></w:tc>";
}

// The item column takes what the count columns leave of the text width.
std::vector<int> columnWidths(size_t countColumns) {
    const int countWidth =
        countColumns == 0 ? 0 : std::min<int>(1200, kTextWidthTwips * 3 / 5 / static_cast<int>(countColumns));
    std::vector<int> widths(countColumns + 1, countWidth);
    widths[0] = kTextWidthTwips - countWidth * static_cast<int>(countColumns);
    return widths;
}

// A paragraph first: two tables in a row would run together into one.
void appendCountTable(std::string& out, const CountTable& table) {
    out += "<w:p/>";
    out += kCountTableProperties;
    const size_t countColumns = table.headers.empty() ? 0 : table.headers.size() - 1;
    const std::vector<int> widths = columnWidths(countColumns);
    out += "<w:tblGrid>";
    for (int width : widths) out += "<w:gridCol w:w=\"" + std::to_string(width) + "\"/>";
    out += "</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>";
    for (size_t i = 0; i < widths.size(); ++i) {
        appendCell(out, widths[i], i < table.headers.size() ? table.headers[i] : u"", true, i > 0);
    }
    out += "</w:tr>";
    for (const CountTable::Row& row : table.rows) {
        out += "<w:tr>";
        appendCell(out, widths[0], row.item, false, false);
        for (size_t i = 1; i < widths.size(); ++i) {
            const std::string count = i - 1 < row.counts.size() ? std::to_string(row.counts[i - 1]) : "";
            appendCell(out, widths[i], std::u16string(count.begin(), count.end()), false, true);
        }
        out += "</w:tr>";
    }
    out += "</w:tbl>";
}

size_t estimatedSize(const ParagraphList& paragraphs, size_t begin, size_t end) {
    size_t size = 0;
    for (size_t i = begin; i < end; ++i) size += 48 + paragraphs[i].size() * 2;
    return size;
}

size_t estimatedSize(const ResultModel& model) {
    size_t size = 4096 + estimatedSize(model.cellParagraphs, 0, model.cellParagraphs.size());
    if (model.counts) {
        for (const CountTable::Row& row : model.counts->rows) {
            size += 160 * (row.counts.size() + 1) + row.item.size() * 2;
        }
    }
    return size;
}

// Below this many body paragraphs one thread writes them all.
constexpr size_t kTwoThreadsFrom = 1 << 16;

// word/document.xml in two pieces to be joined as they are: the second half of a large body is
// written on a second thread meanwhile.
std::vector<std::string> documentXmlPieces(const ResultModel& model) {
    const ParagraphList& body = model.paragraphs;
    const size_t half = body.size() >= kTwoThreadsFrom ? body.size() / 2 : body.size();
    std::vector<std::string> pieces(2);
    bool secondMade = true;
    inParallel(
        [&] {
            try {
                pieces[1].reserve(estimatedSize(body, half, body.size()) + kDocumentEnd.size());
                appendParagraphs(pieces[1], body, half, body.size());
                // The body must end with a paragraph, also when the table took over the only one.
                if (body.empty()) pieces[1] += "<w:p/>";
                pieces[1] += kDocumentEnd;
            } catch (const std::bad_alloc&) {
                secondMade = false;
            }
        },
        [&] {
            std::string& first = pieces[0];
            first.reserve(estimatedSize(model) + estimatedSize(body, 0, half));
            first += kDocumentStart;
            if (model.hasTable) appendTable(first, model.cellParagraphs);
            if (model.counts) appendCountTable(first, *model.counts);
            appendParagraphs(first, body, 0, half);
        });
    if (!secondMade) throw std::bad_alloc();
    return pieces;
}

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceFree>;

struct Part {
    const char* name;
    std::vector<std::string_view> pieces;  // the part's bytes, joined as they are
};

// zlib's fastest level. On the result's repetitive markup zlib's default (6) takes four times
// as long (three seconds for a dictionary of 3.6 million words) for a file a fifth smaller;
// libzip's own default (9) takes twice as long again.
constexpr zip_uint32_t kDeflateLevel = 1;

bool addPart(zip_t* archive, const Part& part) {
    std::vector<zip_buffer_fragment_t> fragments;
    for (std::string_view piece : part.pieces) {
        fragments.push_back({reinterpret_cast<zip_uint8_t*>(const_cast<char*>(piece.data())),
                             piece.size()});
    }
    zip_source_t* source =
        zip_source_buffer_fragment(archive, fragments.data(), fragments.size(), 0);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, part.name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                    kDeflateLevel) == 0;
}

std::optional<std::string> readWhole(zip_source_t* source) {
    if (zip_source_open(source) < 0) return std::nullopt;
    std::optional<std::string> bytes;
    if (zip_source_seek(source, 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(source);
        if (size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0) {
            std::string buffer(static_cast<size_t>(size), '\0');
            if (zip_source_read(source, buffer.data(), static_cast<zip_uint64_t>(size)) == size) {
                bytes = std::move(buffer);
            }
        }
    }
    zip_source_close(source);
    return bytes;
}

// Zips `parts` into memory. The parts' bytes must live until this returns.
std::optional<std::string> zipInMemory(const std::vector<Part>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    ZipSourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target) return std::nullopt;
    zip_error_init(&error);
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) return std::nullopt;
    // The archive now holds one reference to the target; keep ours to read the result.
    zip_source_keep(target.get());
    for (const Part& part : parts) {
        if (!addPart(archive.get(), part)) return std::nullopt;
    }
    if (zip_close(archive.get()) != 0) return std::nullopt;
    archive.release();  // zip_close freed it
    return readWhole(target.get());
}

}  // namespace

std::string documentXml(const ResultModel& model) {
    const std::vector<std::string> pieces = documentXmlPieces(model);
    return pieces[0] + pieces[1];
}

std::optional<std::string> docxPackage(const ResultModel& model) {
    try {
        const std::vector<std::string> document = documentXmlPieces(model);
        return zipInMemory({
            {"[Content_Types].xml", {kContentTypes}},
            {"_rels/.rels", {kPackageRelationships}},
            {"word/document.xml", {document[0], document[1]}},
            {"word/_rels/document.xml.rels", {kDocumentRelationships}},
            {"word/styles.xml", {kStyles}},
            {"docProps/core.xml", {kCoreProperties}},
        });
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace word
