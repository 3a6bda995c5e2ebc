/*
 * Escapes UTF-8 text for a terminal. escapedForTerminal reads one sequence at a time, and
 * utf8Sequence decides whether it is a valid code point. Bytes that are not UTF-8 become octal
 * escapes one byte at a time. Named controls get a letter escape, and other controls have every
 * byte of their sequence in octal. Everything else is copied as it is. linesForTerminal splits at
 * a separator, escapes each piece and joins the pieces with real newlines.
 */
#include "cli/TerminalText.h"

#include <cstdint>

namespace cli {
namespace {

// Always three octal digits; for example, byte 0x1B gives \033, since 0x1B>>6 is 0, (0x1B>>3)&7 is
// 3 and 0x1B&7 is 3.
void appendOctal(std::string& out, unsigned char byte) {
    out.push_back('\\');
    out.push_back(static_cast<char>('0' + (byte >> 6)));
    out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
    out.push_back(static_cast<char>('0' + (byte & 7)));
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point;
// 0 when the bytes there are not UTF-8.
size_t utf8Sequence(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; 0xF4
    // is the highest lead that can still stay at or below 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as not UTF-8: its lead byte is escaped, and
    // the bytes after it are examined on their own.
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Two-byte overlongs are already ruled out by the lead range. This rejects the longer ones,
    // e.g. E0 80 80, which decodes to 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

char namedEscape(char32_t code) {
    switch (code) {
        case '\a': return 'a';
        case '\b': return 'b';
        case '\t': return 't';
        case '\n': return 'n';
        case '\v': return 'v';
        case '\f': return 'f';
        case '\r': return 'r';
        case '\\': return '\\';
        default: return 0;
    }
}

// C1 controls arrive as two-byte sequences, so every byte is escaped; for example, U+0085 (C2 85)
// becomes \302\205.
bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const size_t length = utf8Sequence(text, code);
        if (length == 0) {
            appendOctal(out, static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        // Named escapes are checked before controls, so \n, \t and the backslash get letters
        // rather than octal.
        if (const char named = namedEscape(code)) {
            out.push_back('\\');
            out.push_back(named);
        } else if (isControl(code)) {
            for (size_t i = 0; i < length; ++i) appendOctal(out, static_cast<unsigned char>(text[i]));
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

std::string linesForTerminal(std::string_view text, std::string_view lineBreak) {
    std::string out;
    while (true) {
        const size_t found = text.find(lineBreak);
        // When no break is left, found is npos and substr takes the whole rest, so the last piece
        // is escaped before the loop ends.
        out += escapedForTerminal(text.substr(0, found));
        if (found == std::string_view::npos) break;
        // Only the separators become real newlines; any other control inside a piece stays
        // escaped.
        out.push_back('\n');
        text.remove_prefix(found + lineBreak.size());
    }
    return out;
}

}  // namespace cli
