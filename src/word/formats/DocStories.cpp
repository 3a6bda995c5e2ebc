#include "word/formats/DocStories.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "word/formats/PartStories.h"

namespace word {
namespace {

constexpr size_t kHeaderStory = 1;

// Where each part's stories sit in DocFib::ccpStories, in reading order.
struct PartStoryIndexes {
    DocumentPart part;
    std::vector<size_t> stories;
};

const std::vector<PartStoryIndexes>& partStoryIndexes() {
    static const std::vector<PartStoryIndexes> indexes = {
        {DocumentPart::Notes, {0, 4}},
        {DocumentPart::Headers, {kHeaderStory}},
        {DocumentPart::Comments, {3}},
        {DocumentPart::TextBoxes, {5, 6}},
    };
    return indexes;
}

uint32_t clampedCp(uint64_t cp) {
    return static_cast<uint32_t>(std::min<uint64_t>(cp, std::numeric_limits<uint32_t>::max()));
}

// Every story ends with one paragraph mark more than its last paragraph needs, a guard
// between stories: read as text it would be an empty paragraph of its own.
void dropGuardParagraph(Story& story) {
    if (story.paragraphs.empty()) return;
    const StoryParagraph& last = story.paragraphs.back();
    if (last.end - last.begin != 1 || last.tableDepth != 0) return;
    // After a table the empty paragraph is what closes it; keep it.
    if (story.paragraphs.size() >= 2 && story.paragraphs[story.paragraphs.size() - 2].tableDepth)
        return;
    story.text.resize(last.begin);
    story.paragraphs.pop_back();
}

// The header stories begin with six note separator stories, then six for each section (its
// headers and footers). The table gives each story's first position, then the end of the last
// story and one undefined position. Without a usable table the whole range is read.
constexpr size_t kNoteSeparatorStories = 6;

struct Span {
    uint32_t begin = 0;
    uint32_t end = 0;
};

// Six stories for each of Word's most sections, and more: a table longer than this is damaged.
constexpr size_t kMaxHeaderStories = size_t{6} << 15;

std::vector<Span> headerStories(std::string_view plcfHdd, uint32_t ccpHdd) {
    const size_t positions = plcfHdd.size() / 4;
    if (positions < kNoteSeparatorStories + 2 || positions > kMaxHeaderStories + 2) {
        return {{0, ccpHdd}};
    }
    std::vector<Span> stories;
    for (size_t i = kNoteSeparatorStories; i + 2 < positions; ++i) {
        const uint32_t begin = u32At(plcfHdd, 4 * i);
        const uint32_t end = u32At(plcfHdd, 4 * (i + 1));
        if (begin > end || end > ccpHdd) return {{0, ccpHdd}};
        if (begin < end) stories.push_back({begin, end});
    }
    return stories;
}

}  // namespace

std::vector<DocStoryRange> docStoryRanges(const DocFib& fib, DocumentParts parts,
                                          std::string_view plcfHdd) {
    std::vector<uint32_t> starts;
    uint64_t cp = fib.ccpText;
    for (uint32_t length : fib.ccpStories) {
        starts.push_back(clampedCp(cp));
        cp += length;
    }
    std::vector<DocStoryRange> ranges;
    for (const PartStoryIndexes& entry : partStoryIndexes()) {
        if (!parts.has(entry.part)) continue;
        for (size_t index : entry.stories) {
            const uint32_t length = fib.ccpStories[index];
            if (length == 0) continue;
            const std::vector<Span> stories = index == kHeaderStory
                                                  ? headerStories(plcfHdd, length)
                                                  : std::vector<Span>{{0, length}};
            for (const Span& story : stories) {
                ranges.push_back({entry.part, clampedCp(uint64_t{starts[index]} + story.begin),
                                  clampedCp(uint64_t{starts[index]} + story.end)});
            }
        }
    }
    return ranges;
}

ReadResult addDocStories(Story main, const DocTextSource& source, const DocFib& fib,
                         DocumentParts parts, std::string_view plcfHdd) {
    PartStories other(parts);
    // The field table read for the main text covers the main text only; in the other stories
    // the characters 19-21 are the field marks.
    const DocFieldMarks storyFieldMarks;
    for (const DocStoryRange& range : docStoryRanges(fib, parts, plcfHdd)) {
        const DocTextSource storySource{source.wordDocument, source.pieces,   source.paragraphProps,
                                        source.decoder,      storyFieldMarks, range.cpEnd,
                                        source.word6,        range.cpBegin};
        ReadResult read = buildDocStory(storySource);
        if (!read.story) return read;
        dropGuardParagraph(*read.story);
        other.add(range.part, std::move(*read.story));
    }
    return other.finish(std::move(main));
}

}  // namespace word
