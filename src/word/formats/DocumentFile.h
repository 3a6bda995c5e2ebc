#pragma once
// readDocumentFile with its office-suite fallback made explicit, so callers (and tests) can
// choose the converter or do without one.
//
// Failures: not a regular file -> NotFound; over kMaxDocumentFileBytes -> TooLarge; a read
// error -> Unreadable; an empty file -> Malformed. Otherwise the reader picked by the content
// decides; only when it answers NotThisFormat is the converter tried, and when that fails too
// the reader's own answer comes back.

#include <optional>
#include <string>
#include <string_view>

#include "word/formats/OfficeConvert.h"
#include "word/formats/ReadResult.h"

namespace word {

ReadResult readDocumentFile(const std::string& path,
                            const std::optional<OfficeConverter>& fallback);

// The whole content of a regular file. failure is None, NotFound (missing or not a regular
// file), TooLarge (over kMaxDocumentFileBytes) or Unreadable.
struct FileBytes {
    ReadFailure failure = ReadFailure::None;
    std::string bytes;
    std::string detail;
};
FileBytes readFileBytes(const std::string& path);

// Picks the reader by the bytes: zip (OpenDocument or Office Open XML), compound file (Word
// binary), "{\rtf", else plain text.
ReadResult readDocumentBytes(std::string_view bytes);

}  // namespace word
