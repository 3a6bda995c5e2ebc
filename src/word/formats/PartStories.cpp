/*
 * Gathers each document part's text in one slot per entry of kDocumentPartOrder: a lazily made
 * builder plus any separately added stories. finish() appends the builder's story first, then the
 * added ones, part by part in that order, onto the main story.
 */
#include "word/formats/PartStories.h"

#include <utility>

namespace word {

// Linear search; a part missing from kDocumentPartOrder lands in the last slot, because the loop
// stops at the last index.
size_t PartStories::indexOf(DocumentPart part) {
    size_t index = 0;
    while (index + 1 < std::size(kDocumentPartOrder) && kDocumentPartOrder[index] != part) ++index;
    return index;
}

StoryBuilder& PartStories::builder(DocumentPart part) {
    std::unique_ptr<StoryBuilder>& builder = m_parts[indexOf(part)].builder;
    // Created on first request, so a part never walked has no builder and adds nothing.
    if (!builder) builder = std::make_unique<StoryBuilder>();
    return *builder;
}

void PartStories::add(DocumentPart part, Story story) {
    m_parts[indexOf(part)].stories.push_back(std::move(story));
}

ReadResult PartStories::finish(Story main) {
    const ReadResult tooLarge = ReadResult::fail(ReadFailure::TooLarge, "document parts too large");
    for (Part& part : m_parts) {
        // A part with nothing in it adds nothing, not even the empty paragraph a Story ends with.
        if (part.builder && part.builder->size() > 0) {
            if (part.builder->overflowed()) return tooLarge;
            // Inserted at the front because stories given to add() follow what the builder holds.
            part.stories.insert(part.stories.begin(), part.builder->finish());
        }
        for (const Story& story : part.stories) {
            if (story.text.empty()) continue;
            if (!appendStory(main, story, StoryBuilder::kDefaultLimit)) return tooLarge;
        }
    }
    return ReadResult::ok(std::move(main));
}

}  // namespace word
