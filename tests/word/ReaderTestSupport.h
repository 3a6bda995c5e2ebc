#pragma once
// Helpers shared by the format reader tests: readable text of a Story, and a check that a
// Story keeps the invariants every reader must give the engine.

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <string>

#include "word/Story.h"
#include "word/Utf.h"
#include "word/formats/ReadResult.h"

namespace testing_support {
using namespace ::word;

inline std::string utf8(std::u16string_view text) { return toUtf8(text); }

// The table depth of each paragraph, e.g. "1 1 0".
inline std::string depths(const Story& story) {
    std::string out;
    for (const StoryParagraph& p : story.paragraphs) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.tableDepth);
    }
    return out;
}

// Paragraphs tile the text, each ends with its mark, cell marks sit right after a 13, and the
// Story ends with a paragraph outside any table.
inline ::testing::AssertionResult wellFormed(const Story& story) {
    if (story.paragraphs.empty()) return ::testing::AssertionFailure() << "no paragraphs";
    uint32_t expectedBegin = 0;
    size_t cellMark = 0;
    for (const StoryParagraph& p : story.paragraphs) {
        if (p.begin != expectedBegin || p.end <= p.begin || p.end > story.text.size()) {
            return ::testing::AssertionFailure() << "paragraph spans do not tile the text";
        }
        const char16_t last = story.text[p.end - 1];
        if (last == u'\a') {
            if (p.end < 2 || story.text[p.end - 2] != u'\r' ||
                cellMark >= story.cellMarkOffsets.size() ||
                story.cellMarkOffsets[cellMark] != p.end - 1) {
                return ::testing::AssertionFailure() << "cell mark out of place";
            }
            ++cellMark;
        } else if (last != u'\r') {
            return ::testing::AssertionFailure() << "paragraph without its mark";
        }
        for (uint32_t i = p.begin; i + 1 < p.end; ++i) {
            const char16_t c = story.text[i];
            if (c == u'\a' || (c == u'\r' && !(i + 2 == p.end && story.text[p.end - 1] == u'\a'))) {
                return ::testing::AssertionFailure() << "mark inside a paragraph at " << i;
            }
        }
        expectedBegin = p.end;
    }
    if (expectedBegin != story.text.size() || cellMark != story.cellMarkOffsets.size()) {
        return ::testing::AssertionFailure() << "text or cell marks beyond the paragraphs";
    }
    if (story.paragraphs.back().tableDepth != 0) {
        return ::testing::AssertionFailure() << "the last paragraph is in a table";
    }
    return ::testing::AssertionSuccess();
}

inline const char* failureName(ReadFailure f) {
    switch (f) {
        case ReadFailure::None:
            return "None";
        case ReadFailure::NotFound:
            return "NotFound";
        case ReadFailure::Unreadable:
            return "Unreadable";
        case ReadFailure::NotThisFormat:
            return "NotThisFormat";
        case ReadFailure::Truncated:
            return "Truncated";
        case ReadFailure::Malformed:
            return "Malformed";
        case ReadFailure::Encrypted:
            return "Encrypted";
        case ReadFailure::TooLarge:
            return "TooLarge";
    }
    return "?";
}

}  // namespace testing_support
