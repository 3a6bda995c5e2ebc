#pragma once
// Reading a whole file from disk, for the readers and the run alike.

#include <cstddef>
#include <string>
#include <string_view>

#include "word/formats/ReadResult.h"

namespace word {

// The whole content of the regular file at `path`, at most `maxBytes` long. NotFound when it is
// missing or not a regular file (a pipe or a device is refused without waiting on it),
// TooLarge over `maxBytes` (also when it grows while being read), Unreadable on any other
// error. The descriptor is closed on every path.
Outcome<std::string> readFileBytes(const std::string& path,
                                   size_t maxBytes = kMaxDocumentFileBytes);

// The file name after the last "/" (the whole path when there is none).
std::string_view fileNameOf(std::string_view path);

}  // namespace word
