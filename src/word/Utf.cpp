#include "word/Utf.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <endian.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace word {
namespace {

// Decodes one well-formed character of the Basic Multilingual Plane at `i` into `to` and moves
// both on; false, moving nothing, for anything else.
bool decodeOne(std::string_view utf8, size_t& i, char16_t*& to) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
        *to++ = lead;
        ++i;
        return true;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (i + 2 >= utf8.size()) return false;
        const auto first = static_cast<unsigned char>(utf8[i + 1]);
        const auto second = static_cast<unsigned char>(utf8[i + 2]);
        if ((first & 0xC0) != 0x80 || (second & 0xC0) != 0x80) return false;
        if ((lead == 0xE0 && first < 0xA0) || (lead == 0xED && first >= 0xA0)) {
            return false;  // an overlong form, or a surrogate
        }
        *to++ = static_cast<char16_t>((lead & 0x0F) << 12 | (first & 0x3F) << 6 | (second & 0x3F));
        i += 3;
        return true;
    }
    if (lead < 0xC2 || lead > 0xDF || i + 1 == utf8.size()) return false;
    const auto trail = static_cast<unsigned char>(utf8[i + 1]);
    if ((trail & 0xC0) != 0x80) return false;
    *to++ = static_cast<char16_t>((lead & 0x1F) << 6 | (trail & 0x3F));
    i += 2;
    return true;
}

// Whether four bytes are two two-byte characters (Cyrillic letters inside a word): lead
// bytes 110xxxxx but not the overlong 0xC0 and 0xC1, trail bytes 10xxxxxx.
bool twoTwoByteCharacters(uint32_t four) {
    return (four & 0xC0E0C0E0u) == 0x80C080C0u && (four & 0x001Eu) != 0 &&
           (four & 0x001E0000u) != 0;
}

// Decodes the leading well-formed characters of the Basic Multilingual Plane in `utf8` (ASCII,
// Cyrillic, dashes and quotes) into `to`: the bulk of a Russian document, with nothing to
// substitute. Stops at the first byte of anything else; returns how many bytes it took.
size_t decodeCommonPrefix(std::string_view utf8, char16_t*& to) {
    size_t i = 0;
    while (i + 4 <= utf8.size()) {
        uint32_t four;
        std::memcpy(&four, utf8.data() + i, 4);
        four = le32toh(four);
        if (!twoTwoByteCharacters(four)) {
            if (!decodeOne(utf8, i, to)) return i;
            continue;
        }
        to[0] = static_cast<char16_t>((four & 0x1F) << 6 | (four >> 8 & 0x3F));
        to[1] = static_cast<char16_t>((four >> 16 & 0x1F) << 6 | (four >> 24 & 0x3F));
        to += 2;
        i += 4;
    }
    while (i < utf8.size() && decodeOne(utf8, i, to)) {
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

namespace {

void appendUtf8ByIcu(std::string& out, std::u16string_view utf16) {
    const size_t start = out.size();
    out.resize(start + utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + start, static_cast<int32_t>(utf16.size() * 3), &length,
                       reinterpret_cast<const UChar*>(utf16.data()),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    out.resize(U_FAILURE(status) ? start : start + static_cast<size_t>(length));
}

// Encodes the leading characters of `utf16` that are not surrogates into `to`, at most `limit`
// of them; returns how many it took.
size_t encodeCommonPrefix(std::u16string_view utf16, size_t limit, char*& to) {
    const size_t end = std::min(utf16.size(), limit);
    size_t i = 0;
    for (; i < end; ++i) {
        const unsigned c = utf16[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | c >> 6);
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (!U16_IS_SURROGATE(c)) {
            *to++ = static_cast<char>(0xE0 | c >> 12);
            *to++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *to++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

void appendUtf8(std::string& out, std::u16string_view utf16) {
    // A buffer on the stack a piece at a time: the output string is never filled with zeros
    // first. Surrogates, paired or not, and everything after them go to ICU.
    constexpr size_t kUnitsPerPiece = 256;
    char piece[kUnitsPerPiece * 3];
    while (!utf16.empty()) {
        char* end = piece;
        const size_t taken = encodeCommonPrefix(utf16, kUnitsPerPiece, end);
        out.append(piece, end);
        utf16.remove_prefix(taken);
        if (taken < kUnitsPerPiece && !utf16.empty()) return appendUtf8ByIcu(out, utf16);
    }
}

}  // namespace word
