#pragma once
// The parts of a document read besides its main text (notes, headers and footers, comments,
// text boxes), gathered while a reader walks the file and put after the main text at the end,
// in the fixed order of kDocumentPartOrder whatever order the file keeps them in.
//
// Each part is read into a Story of its own, so its tables, fields and paragraphs never run
// into the main text's, and the main text's items and positions are the same as without it.

#include <array>
#include <memory>
#include <vector>

#include "word/OpenOptions.h"
#include "word/Story.h"
#include "word/StoryBuilder.h"
#include "word/formats/ReadResult.h"

namespace word {

class PartStories {
  public:
    explicit PartStories(DocumentParts wanted) : m_wanted(wanted) {}

    bool wants(DocumentPart part) const { return m_wanted.has(part); }
    bool wantsAny() const { return !m_wanted.mainTextOnly(); }

    // The builder a reader walks `part` into; the same one on every call.
    StoryBuilder& builder(DocumentPart part);
    // A piece of `part` read into a Story of its own; it follows what builder() holds.
    void add(DocumentPart part, Story story);

    // `main` with every part that holds any text after it. TooLarge when a part or the sum is
    // over the size limit.
    ReadResult finish(Story main);

  private:
    struct Part {
        std::unique_ptr<StoryBuilder> builder;
        std::vector<Story> stories;
    };
    static size_t indexOf(DocumentPart part);

    DocumentParts m_wanted;
    std::array<Part, std::size(kDocumentPartOrder)> m_parts;
};

}  // namespace word
