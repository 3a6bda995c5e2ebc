#pragma once
// Safe parsing of the XML parts of office packages, and namespace-aware element names.
//
// parseXml expands nothing but XML's five predefined entities and character references: a
// DOCTYPE and whatever it declares is either refused (forbidDoctype) or skipped, and an
// entity reference it would define stays literal text. Parts with more markup than
// kMaxXmlMarkup (which bounds the memory of the parsed tree) give TooLarge; parts nested deeper
// than kMaxNesting give Malformed, so code walking a parsed tree may recurse over it.

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "word/formats/ReadResult.h"

namespace word {

// Elements plus attributes a part may hold; a parsed node costs about 64 bytes, so the tree
// stays within about 512 MB. A small compressed part of nothing but empty elements would
// otherwise expand to gigabytes before the Story's own limits are reached.
inline constexpr size_t kMaxXmlMarkup = size_t{1} << 23;

struct XmlOptions {
    bool forbidDoctype = false;
    // Keep white-space-only text between elements (mixed content where it is text). Otherwise
    // such text is kept only where it is an element's sole content.
    bool keepAllWhitespace = false;
};

// Parses `text` in place: `doc` points into it, so `text` must outlive `doc` unchanged.
ReadStatus parseXml(std::string& text, pugi::xml_document& doc, const XmlOptions& options);

// The value of `element`'s attribute whose local name is `local`, whatever its prefix; "" when
// there is none.
std::string_view attributeByLocalName(pugi::xml_node element, std::string_view local);

// Resolves element names to (namespace, local name) while a walker goes down a tree. Each
// reader numbers the namespaces it knows; 0 stands for any other namespace.
class XmlNames {
  public:
    using Classify = int (*)(std::string_view uri);

    struct Name {
        int ns = 0;
        std::string_view local;
    };

    explicit XmlNames(Classify classify) : m_classify(classify) {}

    // Takes the namespace declarations of `element` into scope until the Scope ends.
    class Scope {
      public:
        Scope(XmlNames& names, pugi::xml_node element) : m_names(names), m_size(names.size()) {
            names.declare(element);
        }
        ~Scope() { m_names.restore(m_size); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        XmlNames& m_names;
        size_t m_size;
    };

    Name of(pugi::xml_node element) const;
    int namespaceOf(std::string_view prefix) const;

    // Calls visit(child, tagOf(name of child)) for each element child of `parent`, with the
    // child's own namespace declarations in scope.
    template <class TagOf, class Visit>
    void forElements(pugi::xml_node parent, TagOf&& tagOf, Visit&& visit) {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Scope scope(*this, child);
            visit(child, tagOf(of(child)));
        }
    }

  private:
    size_t size() const { return m_declared.size(); }
    void declare(pugi::xml_node element);
    void restore(size_t size);

    Classify m_classify;
    // Each prefix's bindings, innermost last, and the prefixes in the order they were declared,
    // so leaving an element undoes exactly its declarations. Lookups cost the same however many
    // prefixes a hostile part declares.
    std::unordered_map<std::string_view, std::vector<int>> m_bindings;
    std::vector<std::string_view> m_declared;
    mutable std::string_view m_cachedPrefix{"\x01", 1};
    mutable int m_cachedNs = 0;
};

}  // namespace word
