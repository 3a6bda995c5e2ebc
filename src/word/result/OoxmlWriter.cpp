#include "word/result/OoxmlWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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

size_t utf8Length(char16_t plain) { return plain < 0x80 ? 1 : plain < 0x800 ? 2 : 3; }

// Writes plain characters (isPlain) as UTF-8 at `at`; gives the end.
char* encodePlain(char* at, std::u16string_view text) {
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
    return at;
}

// Appends plain characters (isPlain) as UTF-8, sized once: most of a result is such runs.
void appendPlain(std::string& out, std::u16string_view text) {
    size_t bytes = 0;
    for (char16_t c : text) bytes += utf8Length(c);
    const size_t start = out.size();
    out.resize(start + bytes);
    encodePlain(out.data() + start, text);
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

// A paragraph of plain characters only, as nearly every item of a dictionary is, in one piece;
// false (and nothing written) for any other.
bool appendPlainParagraph(std::string& out, std::u16string_view text) {
    size_t bytes = 0;
    bool spaced = false;
    for (char16_t c : text) {
        if (!isPlain(c)) return false;
        spaced |= c == u' ';
        bytes += utf8Length(c);
    }
    // As RunContent writes it.
    constexpr std::string_view kOpen = "<w:p><w:r><w:t>";
    constexpr std::string_view kOpenSpaced = "<w:p><w:r><w:t xml:space=\"preserve\">";
    constexpr std::string_view kClose = "</w:t></w:r></w:p>";
    const std::string_view open = spaced ? kOpenSpaced : kOpen;
    const size_t start = out.size();
    out.resize(start + open.size() + bytes + kClose.size());
    char* at = out.data() + start;
    at = std::copy(open.begin(), open.end(), at);
    at = encodePlain(at, text);
    std::copy(kClose.begin(), kClose.end(), at);
    return true;
}

void appendParagraph(std::string& out, std::u16string_view text) {
    if (text.empty()) {
        out += "<w:p/>";
        return;
    }
    if (appendPlainParagraph(out, text)) return;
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
// Paragraphs written between two hand-overs to a sink: about a megabyte of markup.
constexpr size_t kParagraphsPerBlock = 16'384;

// Takes what has been written of word/document.xml so far; may consume it.
using XmlSink = std::function<void(std::string&)>;

// word/document.xml is written in two pieces to be joined as they are: the start, the tables
// and the first paragraphs of the body; then the rest of the body and the end. Each piece is
// handed to its sink a block of paragraphs at a time.
size_t firstPieceEnd(const ParagraphList& body) {
    return body.size() >= kTwoThreadsFrom ? body.size() / 2 : body.size();
}

void appendParagraphBlocks(std::string& out, const ParagraphList& paragraphs, size_t begin,
                           size_t end, const XmlSink& sink) {
    for (size_t block = begin; block < end; block += kParagraphsPerBlock) {
        appendParagraphs(out, paragraphs, block, std::min(end, block + kParagraphsPerBlock));
        sink(out);
    }
}

void writeFirstPiece(const ResultModel& model, std::string& out, const XmlSink& sink) {
    const ParagraphList& body = model.paragraphs;
    out += kDocumentStart;
    if (model.hasTable) appendTable(out, model.cellParagraphs);
    if (model.counts) appendCountTable(out, *model.counts);
    sink(out);
    appendParagraphBlocks(out, body, 0, firstPieceEnd(body), sink);
}

void writeSecondPiece(const ResultModel& model, std::string& out, const XmlSink& sink) {
    const ParagraphList& body = model.paragraphs;
    appendParagraphBlocks(out, body, firstPieceEnd(body), body.size(), sink);
    // The body must end with a paragraph, also when the table took over the only one.
    if (body.empty()) out += "<w:p/>";
    out += kDocumentEnd;
    sink(out);
}

// Both pieces at once, the second on a second thread when the body is large; `second` must
// not throw (it catches what it needs to).
void writePieces(const ResultModel& model, const std::function<void()>& second,
                 const std::function<void()>& first) {
    if (firstPieceEnd(model.paragraphs) == model.paragraphs.size()) {
        first();
        second();
    } else {
        inParallel(second, first);
    }
}

// word/document.xml in two pieces to be joined as they are.
std::vector<std::string> documentXmlPieces(const ResultModel& model) {
    const ParagraphList& body = model.paragraphs;
    const size_t half = firstPieceEnd(body);
    std::vector<std::string> pieces(2);
    const XmlSink keep = [](std::string&) {};
    bool secondMade = true;
    writePieces(
        model,
        [&] {
            try {
                pieces[1].reserve(estimatedSize(body, half, body.size()) + kDocumentEnd.size());
                writeSecondPiece(model, pieces[1], keep);
            } catch (const std::bad_alloc&) {
                secondMade = false;
            }
        },
        [&] {
            pieces[0].reserve(estimatedSize(model) + estimatedSize(body, 0, half));
            writeFirstPiece(model, pieces[0], keep);
        });
    if (!secondMade) throw std::bad_alloc();
    return pieces;
}

// zlib's fastest level. On the result's repetitive markup zlib's default (6) takes four times
// as long (three seconds for a dictionary of 3.6 million words) for a file a fifth smaller;
// libzip's own default (9) takes twice as long again.
constexpr int kDeflateLevel = 1;

// Raw deflate (as a zip entry holds it) of bytes given piece by piece, with their CRC-32 and
// length. Streams deflated apart join into one: every stream but the last ends on a byte
// boundary without a final block, and none refers back into another.
class Deflater {
  public:
    Deflater() {
        if (deflateInit2(&m_stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Deflates `bytes` and lets go of them.
    void take(std::string& bytes) {
        add(bytes, Z_NO_FLUSH);
        bytes.clear();
    }
    // Ends the stream: with a final block when it is the last of the entry, otherwise at a byte
    // boundary for the next to follow.
    void finish(bool last) { add({}, last ? Z_FINISH : Z_SYNC_FLUSH); }

    const std::string& deflated() const { return m_out; }
    std::string& deflated() { return m_out; }
    uLong crc() const { return m_crc; }
    uint64_t size() const { return m_size; }

  private:
    void add(std::string_view bytes, int flush) {
        if (bytes.size() > UINT32_MAX) throw std::bad_alloc();  // a block is far smaller
        // A null buffer would ask crc32_z for the initial value instead.
        if (!bytes.empty()) {
            m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
        }
        m_size += bytes.size();
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        m_stream.avail_in = static_cast<uInt>(bytes.size());
        for (;;) {
            constexpr size_t kRoom = size_t{1} << 16;
            const size_t used = m_out.size();
            m_out.resize(used + kRoom);
            m_stream.next_out = reinterpret_cast<Bytef*>(m_out.data() + used);
            m_stream.avail_out = static_cast<uInt>(kRoom);
            const int result = deflate(&m_stream, flush);
            m_out.resize(used + kRoom - m_stream.avail_out);
            if (result == Z_STREAM_ERROR) throw std::bad_alloc();
            if (m_stream.avail_in == 0 && m_stream.avail_out != 0) return;
        }
    }

    z_stream m_stream{};
    std::string m_out;
    uLong m_crc = crc32_z(0, nullptr, 0);
    uint64_t m_size = 0;
};

// word/document.xml deflated, the two pieces on two threads at once, each as it is written: the
// markup of a large dictionary never stands whole in memory.
struct DeflatedPart {
    std::string bytes;
    uint64_t size = 0;
    uLong crc = 0;
};

DeflatedPart deflatedDocumentXml(const ResultModel& model) {
    Deflater first;
    Deflater second;
    bool secondMade = true;
    writePieces(
        model,
        [&] {
            try {
                std::string xml;
                writeSecondPiece(model, xml, [&](std::string& out) { second.take(out); });
                second.finish(true);
            } catch (const std::bad_alloc&) {
                secondMade = false;
            }
        },
        [&] {
            std::string xml;
            writeFirstPiece(model, xml, [&](std::string& out) { first.take(out); });
            first.finish(false);
        });
    if (!secondMade) throw std::bad_alloc();
    DeflatedPart part{std::move(first.deflated()), first.size() + second.size(),
                      crc32_combine(first.crc(), second.crc(),
                                    static_cast<z_off_t>(second.size()))};
    part.bytes += second.deflated();
    return part;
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
    const DeflatedPart* deflated = nullptr;  // or the part deflated already
};

// A source of bytes deflated already, which the archive takes as they are.
class DeflatedSource {
  public:
    explicit DeflatedSource(const DeflatedPart& part) : m_part(part) { zip_error_init(&m_error); }
    ~DeflatedSource() { zip_error_fini(&m_error); }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        return static_cast<DeflatedSource*>(state)->answer(data, length, command);
    }

  private:
    zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                m_read = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const size_t count = std::min<size_t>(length, m_part.bytes.size() - m_read);
                std::memcpy(data, m_part.bytes.data() + m_read, count);
                m_read += count;
                return static_cast<zip_int64_t>(count);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
                if (!stat) return -1;
                zip_stat_init(stat);
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
                stat->size = m_part.size;
                stat->comp_size = m_part.bytes.size();
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->crc = static_cast<zip_uint32_t>(m_part.crc);
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&m_error, data, length);
            case ZIP_SOURCE_FREE:
                delete this;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    const DeflatedPart& m_part;
    zip_error_t m_error;
    size_t m_read = 0;
};

zip_source_t* deflatedSource(zip_t* archive, const DeflatedPart& part) {
    auto* state = new DeflatedSource(part);
    zip_source_t* source = zip_source_function(archive, &DeflatedSource::callback, state);
    if (!source) delete state;
    return source;
}

bool addDeflatedPart(zip_t* archive, const Part& part) {
    zip_source_t* source = deflatedSource(archive, *part.deflated);
    if (!source) return false;
    if (zip_file_add(archive, part.name, source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

bool addPart(zip_t* archive, const Part& part) {
    if (part.deflated) return addDeflatedPart(archive, part);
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
                                    static_cast<zip_uint32_t>(kDeflateLevel)) == 0;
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
        const DeflatedPart document = deflatedDocumentXml(model);
        return zipInMemory({
            {"[Content_Types].xml", {kContentTypes}},
            {"_rels/.rels", {kPackageRelationships}},
            {"word/document.xml", {}, &document},
            {"word/_rels/document.xml.rels", {kDocumentRelationships}},
            {"word/styles.xml", {kStyles}},
            {"docProps/core.xml", {kCoreProperties}},
        });
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace word
