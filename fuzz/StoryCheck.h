#pragma once
// Shared body of the fuzz targets: whatever a reader gives back must be a well-formed Story
// that every item cursor can walk to its end. A broken invariant stops the run with a trap, so
// libFuzzer records the input.

#include <cstdint>
#include <memory>
#include <string>

#include "word/Contract.h"
#include "word/OpenOptions.h"
#include "word/segment/Segmenter.h"
#include "word/Story.h"
#include "word/formats/ReadResult.h"

namespace fuzzcheck {

inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Paragraphs tile the buffer in order, each ending with its mark (13, or 7 after a 13), and the
// last one lies outside any table.
inline void checkParagraphs(const word::Story& story) {
    const std::u16string& text = story.text;
    require(!story.paragraphs.empty());
    uint32_t previousEnd = 0;
    for (const word::StoryParagraph& p : story.paragraphs) {
        require(p.begin == previousEnd);
        require(p.begin < p.end && p.end <= text.size());
        const char16_t mark = text[p.end - 1];
        require(mark == u'\r' ||
                (mark == u'\a' && p.end - p.begin >= 2 && text[p.end - 2] == u'\r'));
        previousEnd = p.end;
    }
    require(previousEnd == text.size());
    require(story.paragraphs.back().tableDepth == 0);
}

inline void checkCellMarks(const word::Story& story) {
    const std::u16string& text = story.text;
    uint32_t previous = 0;
    bool first = true;
    for (uint32_t offset : story.cellMarkOffsets) {
        require(offset >= 1 && offset < text.size());
        require(first || offset > previous);
        require(text[offset] == u'\a' && text[offset - 1] == u'\r');
        previous = offset;
        first = false;
    }
}

// Exactly the paragraphs ending with "\r\a" are listed as cell marks.
inline void checkCellMarksMatchParagraphs(const word::Story& story) {
    size_t next = 0;
    for (const word::StoryParagraph& p : story.paragraphs) {
        if (story.text[p.end - 1] != u'\a') continue;
        require(next < story.cellMarkOffsets.size() && story.cellMarkOffsets[next] == p.end - 1);
        ++next;
    }
    require(next == story.cellMarkOffsets.size());
}

inline void walkUnit(const word::Story& story, word::Unit unit) {
    std::unique_ptr<word::ItemCursor> cursor = word::makeItemCursor(story, unit);
    require(cursor != nullptr);
    const int32_t end = story.end();
    int32_t previousEnd = 0;
    while (cursor->next()) {
        const auto text = cursor->text();
        const auto itemEnd = cursor->end();
        const auto tables = cursor->tableCount();
        require(text.has_value() && itemEnd.has_value() && tables.has_value());
        require(*itemEnd >= previousEnd && *itemEnd <= end);
        require(*tables >= 0);
        previousEnd = *itemEnd;
    }
}

inline void checkResult(const word::ReadResult& result) {
    if (!result.story) {
        require(result.failure != word::ReadFailure::None);
        return;
    }
    require(result.failure == word::ReadFailure::None);
    const word::Story& story = *result.story;
    checkParagraphs(story);
    checkCellMarks(story);
    checkCellMarksMatchParagraphs(story);
    require(story.end() >= 0);
    walkUnit(story, word::Unit::Words);
    walkUnit(story, word::Unit::Sentences);
    walkUnit(story, word::Unit::Paragraphs);
    (void)word::countCharacters(story);
}

inline word::DocumentParts everyPart() {
    word::DocumentParts parts;
    for (word::DocumentPart part : word::kDocumentPartOrder) parts.add(part);
    return parts;
}

// Reads the input twice, without and with every document part: both must pass checkResult,
// and the parts only ever add after the main text.
template <class Read>
void checkWithAndWithoutParts(Read read) {
    const word::ReadResult plain = read(word::DocumentParts{});
    checkResult(plain);
    const word::ReadResult withParts = read(everyPart());
    checkResult(withParts);
    if (plain.story && withParts.story) {
        const std::u16string& main = plain.story->text;
        require(withParts.story->text.compare(0, main.size(), main) == 0);
        require(withParts.story->paragraphs.size() >= plain.story->paragraphs.size());
    }
}

}  // namespace fuzzcheck
