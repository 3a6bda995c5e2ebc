#pragma once
// Conversions between UTF-8 (paths, messages, files on Linux) and UTF-16 (document text).
// Broken sequences become U+FFFD, except in strictUtf16, which refuses them.

#include <optional>
#include <string>
#include <string_view>

namespace word {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// Converts and appends to `out`; lone surrogates become U+FFFD.
void appendUtf8(std::string& out, std::u16string_view utf16);
// nullopt when `utf8` is not valid UTF-8.
std::optional<std::u16string> strictUtf16(std::string_view utf8);
// Appends the UTF-16 form of `utf8` to `out` without a temporary string.
void appendUtf16(std::u16string& out, std::string_view utf8);

}  // namespace word
