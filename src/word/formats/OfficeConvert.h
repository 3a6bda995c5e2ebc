#pragma once
// Conversion of a document no reader understands into .docx by an installed office suite,
// run headless in a private temporary folder (mode 0700) that is removed, without following
// symbolic links, before the call returns.
//
// The suite runs from an argument vector (no shell) in its own process group with a private
// profile and a private temporary folder (TMPDIR) inside that folder, so its own temporary
// files go with it; when it outlives the time limit, or the caller interrupts it, the whole
// group is killed. Nothing throws.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "word/formats/ReadResult.h"

namespace word {

struct OfficeConverter {
    std::string program;  // the suite's command; a bare name is looked up on PATH
    std::chrono::milliseconds timeLimit{60'000};
    // Asked every few hundredths of a second while the suite runs; true ends the conversion
    // (the whole process group) at once. Empty: only the time limit ends it.
    std::function<bool()> interrupted{};
};

// The suite's command found on PATH ("soffice"), or nothing when it is not installed.
std::optional<std::string> findOfficeProgram();

// Converts the file at `path` (which may be relative and may start with "-") to .docx and
// returns the bytes of the result, at most kMaxDocumentFileBytes; Unreadable, with the reason,
// when the suite cannot start, times out, or produces nothing.
Outcome<std::string> convertToDocx(const std::string& path, const OfficeConverter& converter);

}  // namespace word
