/*
 * Streams an XML part as Start, Text and End events without building a tree, reading the
 * ByteSource piece by piece into one buffer that fill() compacts and grows. next() scans from
 * m_pos: a '<' goes to scanMarkup (start tags, end tags, comments, CDATA, skipped instructions)
 * and anything else to scanText. Names, attribute values and text are Spans of offsets into that
 * buffer, so they hold only until fill() moves the bytes, and values and text are decoded in place
 * when first asked for. Open elements, their names and their namespace bindings are stacks that
 * openElement pushes and closeElement unwinds. A part the tree parser would convert from another
 * encoding is converted whole through pugixml first, and only the first error is kept as the
 * status.
 */
#include "word/formats/XmlStream.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace word {
namespace {

// 64 KiB: the least size of the buffer and so of the first read.
constexpr size_t kPiece = size_t{64} << 10;

// What each byte may be in markup, looked up once per byte: names and spaces are scanned a
// byte at a time for every tag of the part.
enum : uint8_t { kSpace = 1, kNameChar = 2, kStartsName = 4 };

// For example 'a' gets kNameChar|kStartsName = 6, '5' gets kNameChar = 2 and ' ' gets kSpace = 1;
// every byte from 0x80 up starts a name, so UTF-8 names pass byte by byte without being decoded.
constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> classes{};
    for (unsigned u = 0; u < 256; ++u) {
        const bool letter = u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                            u == '_' || u == ':';
        const bool name = letter || (u >= '0' && u <= '9') || u == '-' || u == '.';
        const bool space = u == ' ' || u == '\t' || u == '\r' || u == '\n';
        classes[u] = static_cast<uint8_t>((space ? kSpace : 0) | (name ? kNameChar : 0) |
                                          (letter ? kStartsName : 0));
    }
    return classes;
}();

bool hasClass(char c, uint8_t byteClass) {
    return (kByteClass[static_cast<unsigned char>(c)] & byteClass) != 0;
}

bool isSpace(char c) { return hasClass(c, kSpace); }

// What a name is made of.
bool isNameChar(char c) { return hasClass(c, kNameChar); }

// What may begin a name (and so may not follow an attribute's closing quote directly).
bool startsName(char c) { return hasClass(c, kStartsName); }

// Writes `code` as UTF-8 the way the tree parser does, also for values no character has.
char* writeUtf8(char* out, uint32_t code) {
    // The cast keeps the low eight bits of whatever is put.
    auto put = [&](uint32_t byte) { *out++ = static_cast<char>(static_cast<uint8_t>(byte)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return out;
}

// The character reference at `s` ("&#...;"), if it is a complete one: its value and length.
bool characterReference(std::string_view s, uint32_t& code, size_t& length) {
    // Starts past "&#"; the caller has already checked that s[1] is '#'.
    size_t i = 2;
    const bool hex = s.size() > 2 && s[2] == 'x';
    if (hex) ++i;
    const size_t digits = i;
    code = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            code = code * (hex ? 16 : 10) + static_cast<uint32_t>(c - '0');
        } else if (hex && (c | ' ') >= 'a' && (c | ' ') <= 'f') {
            code = code * 16 + static_cast<uint32_t>((c | ' ') - 'a' + 10);
        } else {
            break;
        }
    }
    // Rejects "&#;" (no digits), digits running to the end of the view, and digits ended by
    // anything but ';'. "&#x41;" gives code 65 and length 6.
    if (i == digits || i == s.size() || s[i] != ';') return false;
    length = i + 1;
    return true;
}

// The predefined entity at `s` ("&amp;" ...), if it is one: its character and length.
bool predefinedEntity(std::string_view s, char& ch, size_t& length) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, value] : kEntities) {
        if (s.starts_with(name)) {
            ch = value;
            length = name.size();
            return true;
        }
    }
    return false;
}

// The encoding an XML declaration names, found as the tree parser finds it: the first "en"
// before any '?' must begin it.
std::string_view declaredEncoding(std::string_view start) {
    // Only "<?xml" followed by white space counts as a declaration.
    if (start.size() < 6 || !start.starts_with("<?xml") || !isSpace(start[5])) return {};
    for (size_t i = 6; i + 1 < start.size(); ++i) {
        if (start[i] == '?') return {};
        // Only the first "en" is tried; if it does not begin "encoding", the declaration is taken
        // to name none.
        if (start[i] != 'e' || start[i + 1] != 'n') continue;
        size_t at = i;
        if (start.substr(at, 8) != "encoding") return {};
        at += 8;
        while (at < start.size() && isSpace(start[at])) ++at;
        if (at == start.size() || start[at++] != '=') return {};
        while (at < start.size() && isSpace(start[at])) ++at;
        // A byte other than '"' makes the delimiter '\'', so anything but a quote fails the check
        // on the next line.
        const char delimiter = at < start.size() && start[at] == '"' ? '"' : '\'';
        if (at == start.size() || start[at++] != delimiter) return {};
        const size_t name = at;
        while (at < start.size() && isNameChar(start[at])) ++at;
        if (at == start.size() || start[at] != delimiter) return {};
        return start.substr(name, at - name);
    }
    return {};
}

bool isLatin1(std::string_view encoding) {
    auto lower = [](char c) { return static_cast<char>(c | ' '); };
    // Ten bytes can only be "iso-8859-1": just the three letters are compared without case, the
    // rest exactly; "latin1" likewise folds only its letters.
    if (encoding.size() == 10) {
        return lower(encoding[0]) == 'i' && lower(encoding[1]) == 's' && lower(encoding[2]) == 'o' &&
               encoding.substr(3) == "-8859-1";
    }
    return encoding.size() == 6 && lower(encoding[0]) == 'l' && lower(encoding[1]) == 'a' &&
           lower(encoding[2]) == 't' && lower(encoding[3]) == 'i' && lower(encoding[4]) == 'n' &&
           encoding[5] == '1';
}

// Encodings the tree parser converts from, told as it tells them: a part in one of them is
// converted whole first.
bool notUtf8(std::string_view start) {
    // Fewer than four bytes are read as UTF-8.
    if (start.size() < 4) return false;
    auto at = [&](size_t i) { return static_cast<uint8_t>(start[i]); };
    const unsigned d0 = at(0), d1 = at(1), d2 = at(2), d3 = at(3);
    // UTF-32 marks, big- and little-endian.
    if (d0 == 0 && d1 == 0 && d2 == 0xFE && d3 == 0xFF) return true;  // UTF-32
    if (d0 == 0xFF && d1 == 0xFE && d2 == 0 && d3 == 0) return true;
    if ((d0 == 0xFE && d1 == 0xFF) || (d0 == 0xFF && d1 == 0xFE)) return true;  // UTF-16
    // A UTF-8 mark settles it before the declaration is looked at.
    if (d0 == 0xEF && d1 == 0xBB && d2 == 0xBF) return false;
    // Without a mark, the byte pattern of '<' in UTF-32BE, then UTF-32LE, then UTF-16 either way.
    if (d0 == 0 && d1 == 0 && d2 == 0 && d3 == 0x3C) return true;
    if (d0 == 0x3C && d1 == 0 && d2 == 0 && d3 == 0) return true;
    if ((d0 == 0 && d1 == 0x3C) || (d0 == 0x3C && d1 == 0)) return true;
    // Otherwise the only conversion left is for a declared ISO-8859-1 or latin1.
    return isLatin1(declaredEncoding(start));
}

// Collects what pugixml writes into a string, used by convertWhole for the converted part.
struct StringWriter : pugi::xml_writer {
    std::string& out;
    explicit StringWriter(std::string& o) : out(o) {}
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

XmlStream::XmlStream(ByteSource& source, XmlNames::Classify classify)
    : m_reading(&source), m_classify(classify) {}

XmlStream::Event XmlStream::fail(ReadFailure failure, std::string why) {
    // The first failure wins; later ones still return Failed but leave the status alone.
    if (m_status.ok()) m_status = {failure, std::move(why)};
    return Event::Failed;
}

XmlStream::Scan XmlStream::bad(std::string_view why) {
    fail(ReadFailure::Malformed, "bad XML: " + std::string(why));
    return Scan::Bad;
}

// Keeps what is left from m_pos at the front of the buffer and reads more after it.
bool XmlStream::fill() {
    // Everything from m_pos on moves to offset 0: with m_pos 60000 and m_end 65536, 5536 bytes are
    // kept and every Span into the buffer is now stale.
    const size_t kept = m_end - m_pos;
    if (m_pos > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
    m_pos = 0;
    m_end = kept;
    try {
        // The buffer doubles only when compaction left it full, that is when one unfinished token
        // fills it: 64 KiB, then 128 KiB, and so on.
        if (m_buffer.size() < kPiece) m_buffer.resize(kPiece);
        if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);
    } catch (const std::bad_alloc&) {
        fail(ReadFailure::TooLarge, "out of memory while parsing");
        return false;
    }
    Outcome<size_t> got = m_reading->read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (!got.ok()) {
        fail(got.failure, std::move(got.detail));
        return false;
    }
    // A read of zero bytes is the end of the source.
    if (got.value == 0) {
        m_exhausted = true;
        return true;
    }
    // The tree parser took a NUL byte for the end of the part; so does the stream.
    const char* nul = static_cast<const char*>(std::memchr(m_buffer.data() + m_end, 0, got.value));
    m_end += got.value;
    if (m_started && nul != nullptr) {
        m_end = static_cast<size_t>(nul - m_buffer.data());
        m_exhausted = true;
    }
    return true;
}

// Whether the start of the part holds all a declaration's encoding can depend on: up to its
// first '?' (or a megabyte of it).
bool XmlStream::declarationRead() const {
    const std::string_view start(m_buffer.data(), m_end);
    // Under 64 bytes is too little to judge while more may come.
    if (m_end < 64) return false;
    if (!start.starts_with("<?xm")) return true;
    // The search starts at 2 to pass the '?' of "<?xm" and find the one that ends the declaration.
    return start.find('?', 2) != std::string_view::npos || m_end > (size_t{1} << 20);
}

bool XmlStream::startReading() {
    // m_pos is 0 so that fill() keeps all bytes read so far instead of discarding them.
    while (!m_exhausted && !declarationRead()) {
        m_pos = 0;
        if (!fill()) return false;
    }
    // Decided on the raw bytes before the NUL cut below, since UTF-16 and UTF-32 text contains
    // NULs.
    if (notUtf8(std::string_view(m_buffer.data(), m_end)) && !convertWhole()) return false;
    m_started = true;
    const char* nul = static_cast<const char*>(std::memchr(m_buffer.data(), 0, m_end));
    if (nul != nullptr) {
        m_end = static_cast<size_t>(nul - m_buffer.data());
        m_exhausted = true;
    }
    // A UTF-8 byte-order mark is skipped, not scanned as text.
    if (std::string_view(m_buffer.data(), m_end).starts_with("\xEF\xBB\xBF")) m_pos = 3;
    return true;
}

// Reads the rest of a part that is not in UTF-8, lets the tree parser convert it and streams
// the converted text instead.
bool XmlStream::convertWhole() {
    // m_pos = m_end makes each fill() discard the bytes already copied, so each piece is appended
    // once; m_started is still false, so no NUL cuts the part short.
    std::string whole(m_buffer.data(), m_end);
    while (!m_exhausted) {
        m_pos = m_end;
        if (!fill()) return false;
        whole.append(m_buffer.data(), m_end);
    }
    pugi::xml_document doc;
    // Any failure of the parse becomes the stream's status.
    ReadStatus parsed = parseXml(whole, doc, {.forbidDoctype = true});
    if (!parsed.ok()) {
        fail(parsed.failure, std::move(parsed.detail));
        return false;
    }
    StringWriter writer(m_converted);
    // Written raw and without a declaration, so nothing in the converted text names the old
    // encoding.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    m_convertedSource = std::make_unique<MemorySource>(m_converted);
    m_reading = m_convertedSource.get();
    // The stream restarts at the beginning of the converted text, reading it as it would any
    // source.
    m_pos = m_end = 0;
    m_exhausted = false;
    return true;
}

XmlStream::Event XmlStream::next() {
    // The order matters: a finished stream stays finished, a failed one keeps failing, and only
    // then is the start read.
    if (m_finished) return Event::Finished;
    if (!m_status.ok()) return Event::Failed;
    if (!m_started && !startReading()) return Event::Failed;
    // An empty element "<a/>" gives Start on one call and End on the next, so its name and
    // attributes are readable in between.
    if (m_pendingEnd) return endPendingElement();
    for (;;) {
        if (m_pos == m_end) {
            // The end of input is honoured only when nothing unscanned is left in the buffer.
            if (m_exhausted) return endOfInput();
            if (!fill()) return Event::Failed;
            continue;
        }
        Event event = Event::Finished;
        const Scan scan = m_buffer[m_pos] == '<' ? scanMarkup(event) : scanText(event);
        switch (scan) {
            case Scan::Done:
                return event;
            case Scan::Skipped:
                break;
            case Scan::NeedMore:
                // A token still incomplete with no bytes left is malformed.
                if (m_exhausted) {
                    bad("part ends inside markup");
                    return Event::Failed;
                }
                if (!fill()) return Event::Failed;
                break;
            case Scan::Bad:
                return Event::Failed;
        }
    }
}

XmlStream::Event XmlStream::endOfInput() {
    // Unclosed elements are reported before a missing root, so an unfinished root gives the
    // mismatch message.
    if (!m_open.empty()) return fail(ReadFailure::Malformed, "bad XML: start-end tags mismatch");
    if (!m_rootSeen) return fail(ReadFailure::Malformed, "no root element");
    m_finished = true;
    return Event::Finished;
}

XmlStream::Event XmlStream::endPendingElement() {
    m_pendingEnd = false;
    // Asked before closeElement pops the element; an unreported end moves straight on to the next
    // event.
    const bool report = reported();
    closeElement();
    return report ? Event::End : next();
}

// The element on top of the stack ends: its name stays readable for the End event, its
// namespace declarations go.
void XmlStream::closeElement() {
    const Open& top = m_open.back();
    // Copied because m_openNames is cut back to nameBegin below.
    m_endedName.assign(m_openNames, top.nameBegin);
    m_qualified = m_endedName;
    // Resolved now only if the element's own declarations are about to go out of scope.
    m_nameResolved = m_declared.size() > top.declarations;
    // Resolved while the element's own bindings still stand; popping them first would resolve its
    // prefix against an outer binding.
    if (m_nameResolved) m_name = resolve(m_qualified);
    m_eventDepth = static_cast<int>(m_open.size());
    while (m_declared.size() > top.declarations) {
        m_bindings[m_declared.back()].pop_back();
        m_declared.pop_back();
        // No name character is 0x01, so this resets the prefix cache: the next lookup cannot match
        // it.
        m_cachedPrefix = "\x01";
    }
    m_openNames.resize(top.nameBegin);
    m_open.pop_back();
    // Once the root closes, m_rootDone records it for the rest of the part.
    if (m_open.empty() && m_rootSeen) m_rootDone = true;
}

XmlStream::Scan XmlStream::scanText(Event& event) {
    const char* from = m_buffer.data() + m_pos;
    const char* lt = static_cast<const char*>(std::memchr(from, '<', m_end - m_pos));
    // A run with no '<' yet waits for more bytes, so a text event is not split at a piece boundary
    // unless the input ends.
    if (lt == nullptr && !m_exhausted) return Scan::NeedMore;
    const size_t textEnd = lt ? static_cast<size_t>(lt - m_buffer.data()) : m_end;
    const Span text{m_pos, textEnd};
    // Text outside the root is dropped.
    if (m_open.empty()) {  // outside the root: no text of the part's
        m_pos = textEnd;
        return Scan::Skipped;
    }
    const bool blank = std::all_of(from, static_cast<const char*>(m_buffer.data()) + textEnd, isSpace);
    if (blank) {
        // White space is kept only as an element's sole content, ended right here by its tag.
        if (lt != nullptr && textEnd + 1 >= m_end && !m_exhausted) return Scan::NeedMore;
        // In "<a>  </a>" the spaces are reported; in "<a> <b/> </a>" both blanks are skipped, the
        // first because a child follows, the second because hasChild is set.
        const bool sole = lt != nullptr && textEnd + 1 < m_end && m_buffer[textEnd + 1] == '/' &&
                          !m_open.back().hasChild;
        if (!sole) {
            m_pos = textEnd;
            return Scan::Skipped;
        }
    }
    m_pos = textEnd;
    return textEvent(text, false, event);
}

XmlStream::Scan XmlStream::textEvent(Span text, bool cdata, Event& event) {
    if (m_open.empty()) return Scan::Skipped;
    m_open.back().hasChild = true;
    // The tree counted a text as a level of nesting of its own.
    if (m_open.size() >= static_cast<size_t>(kMaxNesting)) {
        return bad("elements nested too deeply");
    }
    if (!reported()) return Scan::Skipped;
    m_text = text;
    m_textDecoded = false;
    m_textIsCdata = cdata;
    m_eventDepth = static_cast<int>(m_open.size());
    event = Event::Text;
    return Scan::Done;
}

XmlStream::Scan XmlStream::scanMarkup(Event& event) {
    // Two bytes are needed to tell which kind of markup this is.
    if (m_pos + 1 >= m_end) return m_exhausted ? bad("part ends inside markup") : Scan::NeedMore;
    switch (m_buffer[m_pos + 1]) {
        case '/':
            return scanEndTag(event);
        case '?':
            return skipInstruction();
        case '!':
            return scanSpecial(event);
        default:
            return scanStartTag(event);
    }
}

XmlStream::Scan XmlStream::skipPast(std::string_view terminator, size_t from) {
    // Searches the whole buffer from `from`; on NeedMore the caller fills and the search starts
    // again from the compacted position.
    const size_t at = std::string_view(m_buffer.data(), m_end).find(terminator, from);
    if (at == std::string_view::npos) return Scan::NeedMore;
    m_pos = at + terminator.size();
    return Scan::Skipped;
}

// A processing instruction (the XML declaration too) begins with a name.
XmlStream::Scan XmlStream::skipInstruction() {
    if (m_pos + 2 >= m_end) return m_exhausted ? bad("part ends inside markup") : Scan::NeedMore;
    // "<?" must be followed by a name start, so "<? x" is rejected.
    if (!startsName(m_buffer[m_pos + 2])) return bad("bad processing instruction");
    return skipPast("?>", m_pos + 2);
}

XmlStream::Scan XmlStream::scanSpecial(Event& event) {
    const std::string_view rest(m_buffer.data() + m_pos, m_end - m_pos);
    constexpr std::string_view kComment = "<!--";
    constexpr std::string_view kCdata = "<![CDATA[";
    constexpr std::string_view kDoctype = "<!DOCTYPE";
    // Waits for nine bytes, the longest prefix compared, unless the input is over.
    if (rest.size() < kCdata.size() && !m_exhausted) return Scan::NeedMore;
    if (rest.starts_with(kComment)) return skipPast("-->", m_pos + kComment.size());
    // A DOCTYPE fails the part instead of being skipped.
    if (rest.starts_with(kDoctype)) {
        fail(ReadFailure::Malformed, "DOCTYPE is not allowed");
        return Scan::Bad;
    }
    if (!rest.starts_with(kCdata)) return bad("unrecognized tag");
    const size_t from = m_pos + kCdata.size();
    const size_t close = std::string_view(m_buffer.data(), m_end).find("]]>", from);
    // An unterminated CDATA section waits for more bytes.
    if (close == std::string_view::npos) return Scan::NeedMore;
    m_pos = close + 3;
    // The span covers the section's content only, without "<![CDATA[" and "]]>".
    return textEvent({from, close}, true, event);
}

XmlStream::Scan XmlStream::scanEndTag(Event& event) {
    const size_t nameBegin = m_pos + 2;
    const char* gt = static_cast<const char*>(
        std::memchr(m_buffer.data() + nameBegin, '>', m_end - nameBegin));
    if (gt == nullptr) return Scan::NeedMore;
    const size_t close = static_cast<size_t>(gt - m_buffer.data());
    size_t nameEnd = nameBegin;
    while (nameEnd < close && isNameChar(m_buffer[nameEnd])) ++nameEnd;
    for (size_t i = nameEnd; i < close; ++i) {
        if (!isSpace(m_buffer[i])) return bad("bad end element");
    }
    const std::string_view name = view({nameBegin, nameEnd});
    // Compared with the name of the innermost open element, stored in m_openNames from its
    // nameBegin.
    if (m_open.empty() ||
        !sameName(std::string_view(m_openNames).substr(m_open.back().nameBegin), name)) {
        return bad("start-end tags mismatch");
    }
    m_pos = close + 1;
    const bool report = reported();
    closeElement();
    if (!report) return Scan::Skipped;
    event = Event::End;
    return Scan::Done;
}

XmlStream::Scan XmlStream::scanStartTag(Event& event) {
    size_t at = m_pos + 1;
    while (at < m_end && isNameChar(m_buffer[at])) ++at;
    // A name reaching the end of the buffer may go on in the next piece.
    if (at == m_end) return m_exhausted ? bad("part ends inside a tag") : Scan::NeedMore;
    const Span name{m_pos + 1, at};
    // "<>" and "<1a>" fail here.
    if (name.begin == name.end || !startsName(m_buffer[name.begin])) return bad("bad start element");
    const char after = m_buffer[at];
    if (!isSpace(after) && after != '/' && after != '>') return bad("bad start element");
    m_attributes.clear();
    bool empty = false;
    const Scan scanned = scanAttributes(at, empty);
    if (scanned != Scan::Done) return scanned;
    // Checked after the attributes are scanned and before anything changes, so a Bad scan leaves
    // the stacks as they were.
    if (m_open.size() >= static_cast<size_t>(kMaxNesting)) {
        return bad("elements nested too deeply");
    }
    m_pos = at;
    const bool report = reported();
    openElement(name);
    // An unreported empty element closes at once; an unreported open one stays on the stack so its
    // end tag still matches.
    if (!report) {
        if (empty) closeElement();
        return Scan::Skipped;
    }
    m_pendingEnd = empty;
    event = Event::Start;
    return Scan::Done;
}

XmlStream::Scan XmlStream::scanAttributes(size_t& at, bool& empty) {
    // Incomplete at the buffer's end means NeedMore, or malformed once the input is over.
    auto more = [&] { return m_exhausted ? bad("part ends inside a tag") : Scan::NeedMore; };
    for (;;) {
        while (at < m_end && isSpace(m_buffer[at])) ++at;
        if (at == m_end) return more();
        const char c = m_buffer[at];
        if (c == '>') {
            ++at;
            return Scan::Done;
        }
        if (c == '/') {
            // A '/' at the buffer's end needs the next byte to confirm "/>".
            if (at + 1 == m_end) return more();
            if (m_buffer[at + 1] != '>') return bad("bad start element");
            at += 2;
            empty = true;
            return Scan::Done;
        }
        const size_t nameBegin = at;
        while (at < m_end && isNameChar(m_buffer[at])) ++at;
        if (at == m_end) return more();
        if (at == nameBegin || !startsName(m_buffer[nameBegin])) return bad("bad attribute");
        const Span attributeName{nameBegin, at};
        while (at < m_end && isSpace(m_buffer[at])) ++at;
        if (at == m_end) return more();
        if (m_buffer[at++] != '=') return bad("bad attribute");
        while (at < m_end && isSpace(m_buffer[at])) ++at;
        if (at == m_end) return more();
        const char quote = m_buffer[at++];
        if (quote != '"' && quote != '\'') return bad("bad attribute");
        const char* close =
            static_cast<const char*>(std::memchr(m_buffer.data() + at, quote, m_end - at));
        if (close == nullptr) return more();
        const Span value{at, static_cast<size_t>(close - m_buffer.data())};
        at = value.end + 1;
        // The byte after the closing quote is needed for the check below: "a='1'b='2'" is bad
        // because 'b' starts a name.
        if (at == m_end) return more();
        if (startsName(m_buffer[at])) return bad("bad attribute");
        m_attributes.push_back({attributeName, value});
    }
}

void XmlStream::openElement(Span name) {
    if (!m_open.empty()) m_open.back().hasChild = true;
    // Records where the name starts in m_openNames and how many declarations existed, the two
    // marks closeElement undoes to.
    m_open.push_back({m_openNames.size(), m_declared.size()});
    m_openNames.append(view(name));
    m_rootSeen = true;
    declareNamespaces();
    m_qualified = view(name);
    m_nameResolved = false;
    m_eventDepth = static_cast<int>(m_open.size());
}

void XmlStream::declareNamespaces() {
    for (Attribute& attribute : m_attributes) {
        const std::string_view name = view(attribute.name);
        // "xmlns" binds the empty prefix and "xmlns:p" binds p; names such as "xmlnsx" are
        // ordinary attributes.
        if (!name.starts_with("xmlns")) continue;
        std::string_view prefix;
        if (name.size() > 5) {
            if (name[5] != ':') continue;
            prefix = name.substr(6);
        }
        if (!attribute.decoded) {
            // Decoded in place once; the flag prevents decoding again, which would turn "&amp;lt;"
            // into '<'.
            attribute.value = decode(attribute.value, true);
            attribute.decoded = true;
        }
        std::string key(prefix);
        // Each prefix has a stack of namespace numbers from m_classify; the innermost declaration
        // is the last one.
        m_bindings[key].push_back(m_classify(view(attribute.value)));
        m_declared.push_back(std::move(key));
        m_cachedPrefix = "\x01";
    }
}

int XmlStream::namespaceOf(std::string_view prefix) {
    // The last lookup is cached, since most names in a part share a few prefixes.
    if (sameName(prefix, m_cachedPrefix)) return m_cachedNs;
    auto it = m_bindings.find(std::string(prefix));
    m_cachedPrefix = prefix;
    // An unbound prefix, or one whose bindings have all gone out of scope, gives namespace 0.
    m_cachedNs = it == m_bindings.end() || it->second.empty() ? 0 : it->second.back();
    return m_cachedNs;
}

XmlNames::Name XmlStream::resolve(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    // A name without a colon takes the default namespace.
    if (colon == std::string_view::npos) return {namespaceOf({}), qualified};
    return {namespaceOf(qualified.substr(0, colon)), qualified.substr(colon + 1)};
}

std::string_view XmlStream::attribute(std::string_view local) {
    for (Attribute& attribute : m_attributes) {
        std::string_view name = view(attribute.name);
        const size_t colon = name.find(':');
        // Matched by local name only: any prefix is ignored and the first match wins.
        if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
        if (!sameName(name, local)) continue;
        if (!attribute.decoded) {
            attribute.value = decode(attribute.value, true);
            attribute.decoded = true;
        }
        return view(attribute.value);
    }
    return {};
}

std::string_view XmlStream::text() {
    if (!m_textDecoded) {
        m_textDecoded = true;
        if (m_textIsCdata) {
            // Line ends only: a CDATA section has no references.
            char* out = m_buffer.data() + m_text.begin;
            for (size_t i = m_text.begin; i < m_text.end; ++i) {
                char c = m_buffer[i];
                if (c == '\r') {
                    c = '\n';
                    if (i + 1 < m_text.end && m_buffer[i + 1] == '\n') ++i;
                }
                *out++ = c;
            }
            // The span shrinks by one byte for each CR LF pair.
            m_text.end = static_cast<size_t>(out - m_buffer.data());
        } else {
            m_text = decode(m_text, false);
        }
    }
    return view(m_text);
}

// Expands references and normalises line ends (in text) or white space (in attribute values)
// in place; the result is never longer. A reference to character 0 ends the value there.
XmlStream::Span XmlStream::decode(Span span, bool attribute) {
    const char* begin = m_buffer.data() + span.begin;
    const size_t size = span.end - span.begin;
    // Attribute values always go through the loop, since tabs and line feeds there must become
    // spaces.
    if (!attribute && !std::memchr(begin, '&', size) && !std::memchr(begin, '\r', size)) {
        return span;  // most text: nothing to expand or normalise
    }
    char* out = m_buffer.data() + span.begin;
    size_t i = span.begin;
    // The view ends at span.end, so a reference cannot be read past the value.
    const std::string_view all(m_buffer.data(), span.end);
    while (i < span.end) {
        const char c = m_buffer[i];
        if (c == '\r') {
            *out++ = attribute ? ' ' : '\n';
            i += (i + 1 < span.end && m_buffer[i + 1] == '\n') ? 2 : 1;
        } else if (attribute && (c == '\t' || c == '\n')) {
            *out++ = ' ';
            ++i;
        } else if (c == '&') {
            const std::string_view rest = all.substr(i);
            uint32_t code = 0;
            char entity = 0;
            size_t length = 0;
            if (rest.size() > 1 && rest[1] == '#' && characterReference(rest, code, length)) {
                // "&#0;" ends the value here; the bytes after it are dropped.
                if (code == 0) break;
                // The UTF-8 is never longer than the reference it replaces ("&#128;" is six bytes
                // for two), so out never overtakes i.
                out = writeUtf8(out, code);
                i += length;
            } else if (predefinedEntity(rest, entity, length)) {
                *out++ = entity;
                i += length;
            } else {
                *out++ = '&';
                ++i;
            }
        } else {
            *out++ = c;
            ++i;
        }
    }
    return {span.begin, static_cast<size_t>(out - m_buffer.data())};
}

}  // namespace word
