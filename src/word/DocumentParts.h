#pragma once
// Which parts of a source document are read besides its main text. The default is the main
// text alone; each part added is read by the same rules as the main text and stands after it
// in the Story, in the order of kDocumentPartOrder, so the main text keeps its items and
// positions whatever is added.

#include <cstdint>
#include <initializer_list>

namespace word {

enum class DocumentPart : uint8_t {
    Notes = 1u << 0,      // footnotes and endnotes
    Headers = 1u << 1,    // headers and footers
    Comments = 1u << 2,   // comments (annotations)
    TextBoxes = 1u << 3,  // text boxes and the text of shapes
};

inline constexpr DocumentPart kDocumentPartOrder[] = {
    DocumentPart::Notes, DocumentPart::Headers, DocumentPart::Comments, DocumentPart::TextBoxes};

class DocumentParts {
  public:
    constexpr DocumentParts() = default;
    constexpr DocumentParts(std::initializer_list<DocumentPart> parts) {
        for (DocumentPart part : parts) add(part);
    }

    constexpr DocumentParts& add(DocumentPart part) {
        m_bits = static_cast<uint8_t>(m_bits | static_cast<uint8_t>(part));
        return *this;
    }
    constexpr bool has(DocumentPart part) const {
        return (m_bits & static_cast<uint8_t>(part)) != 0;
    }
    // Only the main text.
    constexpr bool mainTextOnly() const { return m_bits == 0; }
    constexpr bool operator==(const DocumentParts&) const = default;

  private:
    uint8_t m_bits = 0;
};

}  // namespace word
