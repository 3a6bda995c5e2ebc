// Takes the input as UTF-16 text (little-endian, unpaired surrogates and all), one paragraph,
// and traps when the word boundaries found with the shortcut past ICU differ from ICU's own, or
// a segment said to hold only Latin and Russian letters and digits holds anything else, or the
// word cursor's items differ from those it finds with ICU alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "word/Story.h"
#include "word/segment/ParagraphBreaks.h"
#include "word/segment/WordCursor.h"

namespace {

bool isPlain(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0x410 && c <= 0x44F);
}

// A segment said to be plain holds nothing but Latin and Russian letters and digits.
void checkPlain(const word::Story& story, uint32_t begin, uint32_t end) {
    for (uint32_t i = begin; i < end; ++i) {
        if (!isPlain(story.text[i])) {
            std::fprintf(stderr, "segment [%u, %u) said to be plain holds %04X\n", begin, end,
                         static_cast<unsigned>(story.text[i]));
            std::abort();
        }
    }
}

std::vector<std::pair<uint32_t, bool>> boundaries(const word::Story& story,
                                                  word::ParagraphBreaks& breaks, uint32_t begin,
                                                  uint32_t end) {
    std::vector<std::pair<uint32_t, bool>> found;
    if (!breaks.reset(begin, end)) return found;
    uint32_t previous = begin;
    while (auto offset = breaks.next()) {
        if (breaks.lastSegmentIsPlain()) checkPlain(story, previous, *offset);
        found.emplace_back(*offset, breaks.lastSegmentIsWord());
        previous = *offset;
    }
    return found;
}

// The word items, as (end, length) pairs, found with or without the shortcut.
std::vector<std::pair<int32_t, size_t>> wordItems(const word::Story& story,
                                                  word::ParagraphBreaks::Kind kind) {
    std::vector<std::pair<int32_t, size_t>> items;
    word::WordCursor cursor(story, nullptr, kind);
    while (cursor.next()) items.emplace_back(cursor.end().value_or(-1), cursor.text()->size());
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    word::Story story;
    story.text.resize(size / 2);
    for (size_t i = 0; i < story.text.size(); ++i)
        story.text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const uint32_t end = static_cast<uint32_t>(story.text.size());
    // Fresh iterators for each input, so that a finding replays alone; each is then pointed at
    // the whole text and at its two halves, as a cursor moves from paragraph to paragraph.
    word::ParagraphBreaks shortcut(story, word::ParagraphBreaks::Kind::Words);
    word::ParagraphBreaks icu(story, word::ParagraphBreaks::Kind::WordsIcuOnly);
    const uint32_t ranges[][2] = {{0, end}, {0, end / 2}, {end / 2, end}};
    for (const auto& [begin, stop] : ranges) {
        if (boundaries(story, shortcut, begin, stop) != boundaries(story, icu, begin, stop)) {
            std::fprintf(stderr, "word boundaries of [%u, %u) differ from ICU's\n", begin, stop);
            std::abort();
        }
    }
    // The word cursor, which also tells the shortcut of the spaces it has seen, over the whole
    // text as one paragraph.
    story.paragraphs.push_back({0, end, 0});
    if (wordItems(story, word::ParagraphBreaks::Kind::Words) !=
        wordItems(story, word::ParagraphBreaks::Kind::WordsIcuOnly)) {
        std::fprintf(stderr, "word items differ from those found with ICU alone\n");
        std::abort();
    }
    return 0;
}
