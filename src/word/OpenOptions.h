#pragma once
// What a source document is opened with: which parts of it are read besides the main text.
// The default, an empty set, reads the main text only.
//
// Kept apart from the contract so the readers can take it without the rest of the engine's
// interface.

#include <cstdint>
#include <initializer_list>

namespace word {

// The parts of a document that are not its main text.
enum class DocumentPart : uint8_t {
    Notes = 1 << 0,           // footnotes and endnotes
    HeadersFooters = 1 << 1,  // headers and footers
    Comments = 1 << 2,
    TextBoxes = 1 << 3,
};

// A set of DocumentPart.
class DocumentParts {
  public:
    constexpr DocumentParts() = default;
    constexpr DocumentParts(std::initializer_list<DocumentPart> parts) {
        for (DocumentPart part : parts) add(part);
    }

    constexpr bool has(DocumentPart part) const { return (m_bits & bit(part)) != 0; }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr void add(DocumentPart part) { m_bits = static_cast<uint8_t>(m_bits | bit(part)); }
    constexpr void remove(DocumentPart part) {
        m_bits = static_cast<uint8_t>(m_bits & ~bit(part));
    }
    constexpr void set(DocumentPart part, bool on) { on ? add(part) : remove(part); }
    constexpr bool operator==(const DocumentParts&) const = default;

  private:
    static constexpr uint8_t bit(DocumentPart part) { return static_cast<uint8_t>(part); }
    uint8_t m_bits = 0;
};

// Every part, in the order the summary and the command line name them.
inline constexpr DocumentPart kAllDocumentParts[] = {
    DocumentPart::Notes, DocumentPart::HeadersFooters, DocumentPart::Comments,
    DocumentPart::TextBoxes};

struct OpenOptions {
    // Parts read besides the main text, each by the same rules as the main text.
    DocumentParts extraParts;
};

}  // namespace word
