#pragma once
// What a format reader gives back: a Story, or the reason there is none.

#include <optional>
#include <string>
#include <string_view>

#include "word/Story.h"

namespace word {

enum class ReadFailure {
    None,
    NotFound,       // no such file, or not a regular file
    Unreadable,     // exists but cannot be read
    NotThisFormat,  // the bytes are not this reader's format
    Truncated,
    Malformed,
    Encrypted,
    TooLarge,
};

struct ReadResult {
    std::optional<Story> story;
    ReadFailure failure = ReadFailure::None;
    std::string detail;  // for logs and tests, English

    static ReadResult ok(Story s) { return {std::move(s), ReadFailure::None, {}}; }
    static ReadResult fail(ReadFailure f, std::string why = {}) {
        return {std::nullopt, f, std::move(why)};
    }
};

// Caps shared by the readers.
inline constexpr size_t kMaxDocumentFileBytes = size_t{1} << 30;  // 1 GiB on disk
inline constexpr size_t kMaxPartBytes = size_t{512} << 20;        // one inflated part
inline constexpr int kMaxNesting = 256;                           // elements/groups/tables
// Paragraph marks cost memory beyond the text limit; no real document comes near this many.
inline constexpr size_t kMaxParagraphs = size_t{1} << 24;

}  // namespace word
