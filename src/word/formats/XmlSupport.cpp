/*
 * Checks and bounds XML parts around an in-place pugixml parse, and resolves element names against
 * the namespace declarations in scope. parseXml counts '<' and '=' before parsing, so an oversized
 * part is refused before any tree is built. After the parse it refuses an optional DOCTYPE, a
 * missing root and nesting beyond kMaxNesting. XmlNames keeps a binding stack per prefix plus a
 * log of declared prefixes: declare pushes onto both, restore pops back to a saved size, and both
 * reset the one-entry cache that namespaceOf fills. The bindings hold views into the parsed
 * document's attribute names, so the document must outlive them.
 */
#include "word/formats/XmlSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace word {
namespace {

// 0x01 in each byte of `word` that equals the byte repeated in `pattern`, 0x00 elsewhere: a
// zero byte of word ^ pattern has its high bit set by neither the masked sum nor the byte.
uint64_t matchingBytes(uint64_t word, uint64_t pattern) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t x = word ^ pattern;
    // Per byte, (x & 0x7F) + 0x7F is at most 0xFE, so no carry crosses bytes, and its high bit is
    // set when any low bit of x is. ORing with x and kLow7 leaves 0x7F only where x is zero, and
    // inverting then shifting gives 0x01. Example: '<' ^ '<' = 0 gives 0x7F, then 0x80, then 0x01.
    return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
}

// The sum of the eight bytes of `counters`.
size_t sumOfBytes(uint64_t counters) {
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
    const uint64_t pairs = (counters & kEvenBytes) + ((counters >> 8) & kEvenBytes);
    // Adding odd and even bytes gives four 16-bit sums. The multiply adds all four into the top 16
    // bits, and >> 48 takes them out.
    return static_cast<size_t>((pairs * 0x0001000100010001ull) >> 48);
}

// Tags and attributes, as '<' and '=' counted in one pass (the part can be hundreds of MB),
// eight bytes at a time into byte-wide counters that are summed before any can overflow.
size_t countMarkup(std::string_view text) {
    constexpr uint64_t kLess = 0x3C3C3C3C3C3C3C3Cull;
    constexpr uint64_t kEquals = 0x3D3D3D3D3D3D3D3Dull;
    constexpr size_t kWordsPerSum = 127;  // at most two matches a byte each time: 254 < 256
    size_t count = 0;
    size_t i = 0;
    while (i + 8 <= text.size()) {
        uint64_t counters = 0;
        for (size_t n = 0; n < kWordsPerSum && i + 8 <= text.size(); ++n, i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            counters += matchingBytes(word, kLess) + matchingBytes(word, kEquals);
        }
        // Counters are summed after each batch of at most 127 words, before any byte-wide counter
        // can wrap.
        count += sumOfBytes(counters);
    }
    // Fewer than eight bytes remain, so they are counted one at a time.
    for (; i < text.size(); ++i) count += text[i] == '<' || text[i] == '=';
    return count;
}

// Walks the tree without recursion; true when no node lies deeper than `limit`.
bool nestingWithin(const pugi::xml_document& doc, int limit) {
    pugi::xml_node node = doc.first_child();
    // The document's first child counts as depth 1. With limit 2, the chain root > a > b fails on
    // entering b, at depth 3.
    int depth = 1;
    while (node) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            if (++depth > limit) return false;
            continue;
        }
        // Climbs until it reaches a node with a next sibling. Reaching the document itself ends
        // the walk by nulling node.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == doc) node = pugi::xml_node();
        }
        if (node) node = node.next_sibling();
    }
    return true;
}

bool hasDoctype(const pugi::xml_document& doc) {
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_doctype) return true;
    }
    return false;
}

}  // namespace

ReadStatus parseXml(std::string& text, pugi::xml_document& doc, const XmlOptions& options) {
    if (countMarkup(text) > kMaxXmlMarkup) {
        return {ReadFailure::TooLarge, "too much markup to parse"};
    }
    // parse_doctype makes a DOCTYPE a node so hasDoctype can find it. parse_ws_pcdata_single keeps
    // white-space-only text only as an element's sole child.
    unsigned flags =
        pugi::parse_default | pugi::parse_doctype |
        (options.keepAllWhitespace ? pugi::parse_ws_pcdata : pugi::parse_ws_pcdata_single);
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), flags, pugi::encoding_auto);
    // Running out of memory is reported as TooLarge, not Malformed.
    if (parsed.status == pugi::status_out_of_memory) {
        return {ReadFailure::TooLarge, "out of memory while parsing"};
    }
    if (!parsed) {
        return {ReadFailure::Malformed, std::string("bad XML: ") + parsed.description() +
                                            " at offset " + std::to_string(parsed.offset)};
    }
    if (options.forbidDoctype && hasDoctype(doc)) {
        return {ReadFailure::Malformed, "DOCTYPE is not allowed"};
    }
    if (!doc.document_element()) return {ReadFailure::Malformed, "no root element"};
    if (!nestingWithin(doc, kMaxNesting)) {
        return {ReadFailure::Malformed, "elements nested too deeply"};
    }
    return {};
}

std::string_view attributeByLocalName(pugi::xml_node element, std::string_view local) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        std::string_view name = attribute.name();
        // Everything up to the first colon is dropped, so "w:val" and "val" both match "val". The
        // first match in attribute order wins.
        size_t colon = name.find(':');
        if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
        if (name == local) return attribute.value();
    }
    return {};
}

void XmlNames::declare(pugi::xml_node element) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        const char* raw = attribute.name();
        // "xmlns" alone binds the empty, default prefix, "xmlns:p" binds p, and "xmlnsx" is
        // skipped. Redeclaring a prefix pushes another binding, innermost last.
        if (std::strncmp(raw, "xmlns", 5) != 0) continue;
        std::string_view name = raw;
        std::string_view prefix;
        if (name.size() > 5) {
            if (name[5] != ':') continue;
            prefix = name.substr(6);
        }
        m_bindings[prefix].push_back(m_classify(attribute.value()));
        m_declared.push_back(prefix);
        // A new binding may change what the cached prefix resolves to, so the next lookup must
        // miss.
        m_cachedPrefix = std::string_view("\x01", 1);
    }
}

void XmlNames::restore(size_t size) {
    // Returning early keeps the cache when the element declared nothing.
    if (m_declared.size() == size) return;
    while (m_declared.size() > size) {
        m_bindings[m_declared.back()].pop_back();
        m_declared.pop_back();
    }
    m_cachedPrefix = std::string_view("\x01", 1);
}

int XmlNames::namespaceOf(std::string_view prefix) const {
    if (prefix == m_cachedPrefix) return m_cachedNs;
    auto it = m_bindings.find(prefix);
    m_cachedPrefix = prefix;
    // A prefix that is unbound, or whose bindings were all popped, resolves to 0.
    m_cachedNs = it == m_bindings.end() || it->second.empty() ? 0 : it->second.back();
    return m_cachedNs;
}

XmlNames::Name XmlNames::of(pugi::xml_node element) const {
    std::string_view name = element.name();
    size_t colon = name.find(':');
    // An unprefixed name takes the default namespace, looked up as the empty prefix.
    if (colon == std::string_view::npos) return {namespaceOf({}), name};
    return {namespaceOf(name.substr(0, colon)), name.substr(colon + 1)};
}

}  // namespace word
