#pragma once
// Writing a whole file so that readers see either the old file or the complete new one.
//
// The bytes go to a new file with a unique hidden name in the target's folder, are flushed to
// disk, and the file is then renamed over the target (or, when an existing file must be kept,
// linked to the target's name, which fails if the name is taken). Any failure leaves an
// existing target untouched and removes the temporary file. A symbolic link as the target is
// followed: the file it points to is replaced, not the link.
//
// Only a regular file (or a new name) is ever written: a name that stands for a device, a pipe
// or a socket is refused. When the folder takes no new file but the existing file is writable,
// the file is rewritten in place instead, its old content put back if the write fails.

#include <string>
#include <string_view>

#include "word/Contract.h"

namespace word {

enum class ExistingFile { Replace, Keep };

// Writes `bytes` under exactly `path`. On failure the Status carries a short Russian reason and
// `errorCode` (when given) the errno value behind it: EEXIST when `existing` is Keep and the
// name is taken. A target that exists but is not writable for the user is refused (EACCES).
Status writeFileAtomically(const std::string& path, std::string_view bytes,
                           ExistingFile existing = ExistingFile::Replace, int* errorCode = nullptr);

// A short Russian reason for a failed file operation with errno `error`.
std::string fileErrorReason(int error);

}  // namespace word
