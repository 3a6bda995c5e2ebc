#pragma once
// The few file-system questions a run asks. Paths are UTF-8 byte strings as the user gave them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "word/formats/FileBytes.h"

namespace pipeline {

// True when `path` names a regular file (symbolic links followed) whose name does not start
// with "." (a hidden file). Folders, devices and missing paths give false.
bool isExistingFile(const std::string& path);

// The length in bytes of the file, learnt by opening it for reading; nullopt when it cannot be
// opened or is not a regular file.
std::optional<int64_t> openedFileLength(const std::string& path);

// True when both paths name the same existing file once links are resolved (same device and
// inode), whatever the spelling of the paths.
bool isSameFile(const std::string& a, const std::string& b);

// The file name after the last "/".
using word::fileNameOf;

}  // namespace pipeline
