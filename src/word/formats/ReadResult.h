#pragma once
// The one way the readers say "failed, and why": every step of reading returns a ReadStatus,
// alone or as the base of its payload (Outcome<T>, ReadResult), so a failure passes up from the
// zip layer, the XML parser or a binary structure to the run without being converted.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// None, or a failure with an English reason for logs and tests.
struct ReadStatus {
    ReadFailure failure = ReadFailure::None;
    std::string detail;

    bool ok() const { return failure == ReadFailure::None; }
    static ReadStatus fail(ReadFailure f, std::string why) { return {f, std::move(why)}; }
};

// A step's payload with its status; `value` is meaningful only when ok().
template <class T>
struct Outcome : ReadStatus {
    T value{};

    static Outcome of(T v) {
        Outcome out;
        out.value = std::move(v);
        return out;
    }
    static Outcome fail(ReadFailure f, std::string why) { return fail({f, std::move(why)}); }
    static Outcome fail(ReadStatus status) {
        Outcome out;
        static_cast<ReadStatus&>(out) = std::move(status);
        return out;
    }
};

// What a format reader gives back: a Story, or the reason there is none.
struct ReadResult : ReadStatus {
    std::optional<Story> story;

    static ReadResult ok(Story s) {
        ReadResult result;
        result.story = std::move(s);
        return result;
    }
    using ReadStatus::ok;
    static ReadResult fail(ReadFailure f, std::string why = {}) {
        return fail(ReadStatus{f, std::move(why)});
    }
    static ReadResult fail(ReadStatus status) {
        ReadResult result;
        static_cast<ReadStatus&>(result) = std::move(status);
        return result;
    }
};

// Caps shared by the readers.
inline constexpr size_t kMaxDocumentFileBytes = size_t{1} << 30;  // 1 GiB on disk
inline constexpr size_t kMaxPartBytes = size_t{512} << 20;        // one inflated part
inline constexpr int kMaxNesting = 256;                           // elements/groups/tables
// Paragraph marks cost memory beyond the text limit; no real document comes near this many.
inline constexpr size_t kMaxParagraphs = size_t{1} << 24;

}  // namespace word
