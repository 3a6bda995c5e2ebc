#pragma once
// Reads the XML of a package part as a stream of events, a piece at a time: a reader of a large
// part holds neither the whole inflated part nor a tree of it, only the piece being read.
//
// It reads what parseXml reads, the same way: no DOCTYPE; only XML's five predefined entities
// and character references are expanded (any other reference stays literal text); line ends
// in text become "\n" and white space in attribute values becomes spaces; white-space-only
// text is kept only where it is an element's sole content; elements nested deeper than
// kMaxNesting are Malformed; a NUL byte ends the part. Only the first root element is reported;
// what follows it is still checked. There is no tree, so no limit on the amount of markup: the
// memory held is the longest token (a tag, a text) and a piece of the part. A part in UTF-16,
// UTF-32 or Latin-1 is converted to UTF-8 first, whole.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "word/formats/ByteSource.h"
#include "word/formats/ReadResult.h"
#include "word/formats/XmlSupport.h"

namespace word {

// Names in markup are a few bytes long, and compared for every tag: in line, not by a call.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

class XmlStream {
  public:
    enum class Event { Start, End, Text, Finished, Failed };

    XmlStream(ByteSource& source, XmlNames::Classify classify);

    // The next event. After Finished or Failed every call gives the same again.
    Event next();

    // Why the stream failed (after Failed).
    const ReadStatus& status() const { return m_status; }

    // The element just started or ended (Start, End): its name resolved against the namespaces
    // in scope, and as written.
    XmlNames::Name name() {
        if (!m_nameResolved) {
            m_name = resolve(m_qualified);
            m_nameResolved = true;
        }
        return m_name;
    }
    std::string_view qualifiedName() const { return m_qualified; }
    // The element's depth, 1 for the root (Start, End); the text's parent's depth (Text).
    int depth() const { return m_eventDepth; }

    // The value of the started element's attribute whose local name is `local`, whatever its
    // prefix, with references expanded; "" when there is none.
    std::string_view attribute(std::string_view local);

    // The text of a Text event (text or a CDATA section), references expanded.
    std::string_view text();

  private:
    struct Span {
        size_t begin = 0;
        size_t end = 0;
    };
    struct Attribute {
        Span name;
        Span value;
        bool decoded = false;
    };
    struct Open {
        size_t nameBegin;     // its name in m_openNames
        size_t declarations;  // m_declared.size() before its own declarations
        bool hasChild = false;
    };
    enum class Scan { Done, Skipped, NeedMore, Bad };

    Event fail(ReadFailure failure, std::string why);
    Scan bad(std::string_view why);
    bool fill();
    bool startReading();
    bool declarationRead() const;
    bool convertWhole();
    Event endOfInput();
    Event endPendingElement();

    Scan scanText(Event& event);
    Scan scanMarkup(Event& event);
    Scan scanStartTag(Event& event);
    Scan scanEndTag(Event& event);
    Scan scanSpecial(Event& event);
    Scan skipPast(std::string_view terminator, size_t from);
    Scan skipInstruction();
    Scan scanAttributes(size_t& at, bool& empty);
    Scan textEvent(Span text, bool cdata, Event& event);
    bool reported() const { return !m_rootDone; }

    void openElement(Span name);
    void closeElement();
    void declareNamespaces();
    int namespaceOf(std::string_view prefix);
    XmlNames::Name resolve(std::string_view qualified);
    Span decode(Span span, bool attribute);

    std::string_view view(Span span) const {
        return std::string_view(m_buffer.data() + span.begin, span.end - span.begin);
    }

    ByteSource* m_reading;
    XmlNames::Classify m_classify;
    std::string m_converted;  // a part that was not UTF-8, whole and converted
    std::unique_ptr<MemorySource> m_convertedSource;

    std::string m_buffer;
    size_t m_pos = 0;  // where scanning goes on
    size_t m_end = 0;  // end of the bytes read
    bool m_started = false;
    bool m_exhausted = false;
    bool m_rootSeen = false;
    bool m_rootDone = false;
    bool m_pendingEnd = false;  // an empty element's End is still to be given
    bool m_finished = false;
    ReadStatus m_status;

    // The current event.
    XmlNames::Name m_name;
    bool m_nameResolved = false;  // names are resolved when asked for
    std::string_view m_qualified;
    int m_eventDepth = 0;
    std::vector<Attribute> m_attributes;
    Span m_text;
    bool m_textDecoded = false;
    bool m_textIsCdata = false;

    std::vector<Open> m_open;
    std::string m_openNames;  // the open elements' names, one after another
    std::string m_endedName;

    // Namespace bindings: each prefix's bindings innermost last, and the declared prefixes in
    // order, so leaving an element undoes exactly its declarations. Lookups cost the same
    // however many prefixes a hostile part declares.
    std::unordered_map<std::string, std::vector<int>> m_bindings;
    std::vector<std::string> m_declared;
    std::string m_cachedPrefix{"\x01"};
    int m_cachedNs = 0;
};

}  // namespace word
