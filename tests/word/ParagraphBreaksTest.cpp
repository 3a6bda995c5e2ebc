// The word boundaries found with the shortcut past ICU are exactly ICU's, word status included:
// over the real-world corpus, over every character of the part of Unicode the shortcut knows,
// and over random text mixing letters with the marks that make the word rules look ahead.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CorpusSupport.h"
#include "word/formats/DocumentFile.h"
#include "word/formats/Readers.h"
#include "word/segment/ParagraphBreaks.h"

namespace {

using word::ParagraphBreaks;
using word::Story;

struct Boundary {
    uint32_t offset = 0;
    bool isWord = false;
    bool operator==(const Boundary&) const = default;
};

std::vector<Boundary> boundaries(ParagraphBreaks& breaks, uint32_t begin, uint32_t end) {
    std::vector<Boundary> found;
    if (!breaks.reset(begin, end)) return found;
    while (auto offset = breaks.next()) found.push_back({*offset, breaks.lastSegmentIsWord()});
    return found;
}

std::string escaped(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

std::string listed(const std::vector<Boundary>& list) {
    std::string out;
    for (const Boundary& b : list) out += std::to_string(b.offset) + (b.isWord ? "w " : " ");
    return out;
}

// Runs both iterators over ranges of one Story and counts what was compared.
class BothWays {
  public:
    explicit BothWays(const Story& story)
        : m_story(story),
          m_shortcut(story, ParagraphBreaks::Kind::Words),
          m_icu(story, ParagraphBreaks::Kind::WordsIcuOnly) {}

    // False (with a failure naming the text) at the first range where they differ.
    bool agreeOn(uint32_t begin, uint32_t end) {
        const std::vector<Boundary> fast = boundaries(m_shortcut, begin, end);
        const std::vector<Boundary> icu = boundaries(m_icu, begin, end);
        ++ranges;
        compared += icu.size();
        if (fast == icu) return true;
        ADD_FAILURE() << "text: " << escaped(std::u16string_view(m_story.text).substr(begin, end - begin))
                      << "\n  from " << begin << "\n  shortcut: " << listed(fast)
                      << "\n  ICU:      " << listed(icu);
        return false;
    }

    size_t ranges = 0;
    size_t compared = 0;

  private:
    const Story& m_story;
    ParagraphBreaks m_shortcut;
    ParagraphBreaks m_icu;
};

Story storyOfText(std::u16string text) {
    Story story;
    story.text = std::move(text);
    return story;
}

// Each paragraph with its mark and without it: the end of the text is a context of its own.
void compareParagraphs(const Story& story, const std::string& name, size_t& ranges,
                       size_t& compared) {
    SCOPED_TRACE(name);
    BothWays both(story);
    for (const word::StoryParagraph& paragraph : story.paragraphs) {
        uint32_t bodyEnd = paragraph.end;
        while (bodyEnd > paragraph.begin &&
               (story.text[bodyEnd - 1] == u'\r' || story.text[bodyEnd - 1] == u'\a'))
            --bodyEnd;
        if (!both.agreeOn(paragraph.begin, paragraph.end) ||
            !both.agreeOn(paragraph.begin, bodyEnd))
            return;
    }
    ranges += both.ranges;
    compared += both.compared;
}

TEST(ParagraphBreaks, ShortcutGivesIcusWordBoundariesOverTheCorpus) {
    if (!testing_support::corpusPresent())
        GTEST_SKIP() << "no corpus at " << testing_support::corpusRoot();
    const word::DocumentParts everything{word::DocumentPart::Notes, word::DocumentPart::Headers,
                                         word::DocumentPart::Comments,
                                         word::DocumentPart::TextBoxes};
    size_t ranges = 0;
    size_t compared = 0;
    size_t documents = 0;
    for (const auto& path : testing_support::corpusFiles({".doc", ".docx", ".docm", ".odt", ".rtf"})) {
        const word::ReadResult read = word::readDocumentFile(path.string(), std::nullopt, everything);
        if (!read.story) continue;
        ++documents;
        compareParagraphs(*read.story, path.filename().string(), ranges, compared);
    }
    // The office suite's text of the same documents: more text, with other line ends.
    for (const auto& path : testing_support::corpusFiles({".doc", ".docx", ".docm"})) {
        const auto text = testing_support::libreOfficeText(path);
        if (!text) continue;
        const word::ReadResult read = word::readTxt(*text);
        if (!read.story) continue;
        ++documents;
        compareParagraphs(*read.story, path.filename().string() + ".txt", ranges, compared);
    }
    EXPECT_GT(documents, 0u);
    RecordProperty("documents", static_cast<int>(documents));
    RecordProperty("ranges", static_cast<int>(ranges));
    RecordProperty("boundaries", static_cast<int>(compared));
}

// Every character below U+3000 (and a few past it) in the contexts where the rules look on
// either side of it: between letters, between digits, after spaces, doubled, at the end.
TEST(ParagraphBreaks, ShortcutGivesIcusWordBoundariesForEveryCharacter) {
    std::u16string text;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (char32_t c = 0; c < 0x3100; ++c) {
        if (c >= 0xD800) break;
        const char16_t x = static_cast<char16_t>(c);
        const uint32_t begin = static_cast<uint32_t>(text.size());
        text += u"ж";
        text += x;
        text += u"ж 1";
        text += x;
        text += u"2 ";
        text += x;
        text += x;
        text += u"q.";
        text += x;
        text += u"7,";
        text += x;
        text += u" ";
        text += x;
        ranges.emplace_back(begin, static_cast<uint32_t>(text.size()));
    }
    const Story story = storyOfText(std::move(text));
    BothWays both(story);
    for (const auto& [begin, end] : ranges)
        if (!both.agreeOn(begin, end)) break;
}

// Random paragraphs over letters, digits and the marks around which the rules look ahead or
// attach characters to what precedes them. Fixed seed: the same strings every run.
TEST(ParagraphBreaks, ShortcutGivesIcusWordBoundariesForMixedText) {
    const std::u16string alphabet =
        u"абвгдеёжзЖЯabcXYZ0123456789"
        u"   \u00A0\t'\u2019.,:;@-_\u00AB\u00BB\"\u201C\u201D!?()"
        u"\u0301\u00AD\u200D\u200B\u05D0\u30A2\u2014\u2026\u00B7\u000B\u000D\u000A\u0007";
    const std::u16string emoji = u"\U0001F600";
    std::mt19937 random(20261213);
    // One pick past the alphabet stands for the emoji, a surrogate pair.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size());
    std::uniform_int_distribution<int> length(1, 12);
    std::u16string text;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (int n = 0; n < 200000; ++n) {
        const uint32_t begin = static_cast<uint32_t>(text.size());
        for (int i = length(random); i > 0; --i) {
            const size_t k = pick(random);
            if (k == alphabet.size()) {
                text += emoji;
            } else {
                text += alphabet[k];
            }
        }
        ranges.emplace_back(begin, static_cast<uint32_t>(text.size()));
    }
    const Story story = storyOfText(std::move(text));
    BothWays both(story);
    for (const auto& [begin, end] : ranges)
        if (!both.agreeOn(begin, end)) break;
    RecordProperty("boundaries", static_cast<int>(both.compared));
}

}  // namespace
