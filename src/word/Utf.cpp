#include "word/Utf.h"

#include <unicode/ustring.h>

namespace word {
namespace {

// Decodes the leading ASCII characters and two-byte sequences (Cyrillic among them) of `utf8`
// into `to`: the bulk of a Russian document, with nothing to substitute. Stops at the first
// byte of anything else; returns how many bytes it took.
size_t decodeCommonPrefix(std::string_view utf8, char16_t*& to) {
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            *to++ = lead;
            ++i;
            continue;
        }
        if (lead < 0xC2 || lead > 0xDF || i + 1 == utf8.size()) break;
        const auto trail = static_cast<unsigned char>(utf8[i + 1]);
        if ((trail & 0xC0) != 0x80) break;
        *to++ = static_cast<char16_t>((lead & 0x1F) << 6 | (trail & 0x3F));
        i += 2;
    }
    return i;
}

}  // namespace

void appendUtf16(std::u16string& out, std::string_view utf8) {
    if (utf8.empty()) return;
    const size_t start = out.size();
    out.resize(start + utf8.size());  // UTF-16 never needs more units than UTF-8 bytes
    char16_t* to = out.data() + start;
    const std::string_view rest = utf8.substr(decodeCommonPrefix(utf8, to));
    const size_t decoded = static_cast<size_t>(to - (out.data() + start));
    if (rest.empty()) {
        out.resize(start + decoded);
        return;
    }
    // ICU from the first other byte on: its substitutions for anything malformed.
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(to), static_cast<int32_t>(rest.size()), &length,
                         rest.data(), static_cast<int32_t>(rest.size()), 0xFFFD, nullptr, &status);
    out.resize(U_FAILURE(status) ? start : start + decoded + static_cast<size_t>(length));
}

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    appendUtf16(out, utf8);
    return out;
}

std::optional<std::u16string> strictUtf16(std::string_view utf8) {
    if (utf8.empty()) return std::u16string();
    std::u16string out(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                  utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    appendUtf8(out, utf16);
    return out;
}

void appendUtf8(std::string& out, std::u16string_view utf16) {
    if (utf16.empty()) return;
    const size_t start = out.size();
    out.resize(start + utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + start, static_cast<int32_t>(utf16.size() * 3), &length,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    out.resize(U_FAILURE(status) ? start : start + static_cast<size_t>(length));
}

}  // namespace word
