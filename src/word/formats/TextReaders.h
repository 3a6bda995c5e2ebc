#pragma once
// The readers of plain text and RTF with explicit caps on what they build (readTxt/readRtf in
// Readers.h use the defaults). Same results as those readers; a document past a cap ->
// TooLarge.

#include <cstddef>
#include <string_view>

#include "word/StoryBuilder.h"
#include "word/formats/ReadResult.h"

namespace word {

struct TextCaps {
    size_t maxUnits = StoryBuilder::kDefaultLimit;  // the Story's code units, marks included
    size_t maxParagraphs = kMaxParagraphs;
};

ReadResult readTxt(std::string_view bytes, const TextCaps& caps);
ReadResult readRtf(std::string_view bytes, const TextCaps& caps);

}  // namespace word
