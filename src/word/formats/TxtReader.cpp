// Plain text to Story: one paragraph per line. Encodings, by the first bytes and the content:
// a UTF-8, UTF-16LE or UTF-16BE byte-order mark; else UTF-8 when the bytes are (nearly all)
// valid UTF-8; else CP1251. Broken UTF-8 sequences become U+FFFD. Lines end with
// CR LF, LF or CR; a line break at the very end adds no empty paragraph.
//
// Without a byte-order mark, bytes that do not look like text (a NUL, or many other control
// bytes) -> NotThisFormat. Empty input is a Story with one empty paragraph. Text over the
// Story's size limit -> TooLarge.

#include <unicode/utf8.h>

#include <cstdint>

#include "word/StoryBuilder.h"
#include "word/formats/CodePage.h"
#include "word/formats/Readers.h"

namespace word {

namespace {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Cp1251 };

bool isControlByte(unsigned char b) {
    // Tab, line feed, vertical tab, form feed and carriage return are ordinary in text; so is
    // the old end-of-file mark 0x1A.
    return b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A;
}

bool looksBinary(std::string_view bytes) {
    size_t controls = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) return true;
        if (isControlByte(b)) ++controls;
    }
    // A stray control byte or two is tolerated; more than 1 in 50 is not text.
    return controls > 0 && controls * 50 > bytes.size();
}

// UTF-8 when the non-ASCII bytes form valid sequences, allowing a rare broken one (a file cut
// inside a character, a stray byte). CP1251 text seldom forms a valid sequence at all: most of
// its letters are lead bytes followed by other letters, which are not continuation bytes.
bool looksUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int64_t>(bytes.size());
    int64_t valid = 0;
    int64_t broken = 0;
    int64_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        ++(c < 0 ? broken : valid);
    }
    return broken == 0 || valid >= 4 * broken;
}

// Calls `line(begin, end)` for each line of `count` units, where `at(i)` gives unit i. False
// when there are more than `maxLines` lines.
template <typename At, typename Line>
bool forEachLine(size_t count, size_t maxLines, At at, Line line) {
    size_t begin = 0;
    size_t i = 0;
    size_t lines = 0;
    while (i < count) {
        const auto unit = at(i);
        if (unit == '\r' || unit == '\n') {
            if (++lines > maxLines) return false;
            line(begin, i);
            i += (unit == '\r' && i + 1 < count && at(i + 1) == '\n') ? 2 : 1;
            begin = i;
        } else {
            ++i;
        }
    }
    if (begin < count) line(begin, count);
    return true;
}

bool readUtf16(std::string_view bytes, bool bigEndian, size_t maxLines, StoryBuilder& builder) {
    const size_t count = bytes.size() / 2;
    auto at = [&](size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    return forEachLine(count, maxLines, at, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !builder.overflowed(); ++i) {
            const char16_t unit = at(i);
            if (unit != 0 && unit != u'\a') builder.append(unit);
        }
        builder.endParagraph();
    });
    // A lone last byte is half a character; it is dropped.
}

bool readBytes(std::string_view bytes, TextEncoding encoding, size_t maxLines,
               StoryBuilder& builder) {
    CodePageDecoder cp1251(1251);
    std::u16string decoded;
    return forEachLine(
        bytes.size(), maxLines, [&](size_t i) { return bytes[i]; },
        [&](size_t begin, size_t end) {
            std::string_view line = bytes.substr(begin, end - begin);
            // 7 is the engine's cell mark; a bell byte in a text file must not pose as one.
            std::string withoutBells;
            if (line.find('\a') != std::string_view::npos) {
                for (const char c : line) {
                    if (c != '\a') withoutBells.push_back(c);
                }
                line = withoutBells;
            }
            if (encoding == TextEncoding::Utf8) {
                builder.appendUtf8(line);
            } else {
                decoded.clear();
                cp1251.decode(line, decoded);
                builder.append(decoded);
            }
            builder.endParagraph();
        });
}

}  // namespace

ReadResult readTxt(std::string_view bytes, const TextCaps& caps) {
    StoryBuilder builder(caps.maxUnits);
    const size_t maxLines = caps.maxParagraphs;
    bool complete = true;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        complete = readBytes(bytes.substr(3), TextEncoding::Utf8, maxLines, builder);
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        complete = readUtf16(bytes.substr(2), false, maxLines, builder);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        complete = readUtf16(bytes.substr(2), true, maxLines, builder);
    } else if (looksBinary(bytes)) {
        return ReadResult::fail(ReadFailure::NotThisFormat, "binary content, not text");
    } else {
        const TextEncoding encoding = looksUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp1251;
        complete = readBytes(bytes, encoding, maxLines, builder);
    }
    if (!complete) return ReadResult::fail(ReadFailure::TooLarge, "too many lines");
    if (builder.overflowed())
        return ReadResult::fail(ReadFailure::TooLarge, "text over the size limit");
    return ReadResult::ok(builder.finish());
}

ReadResult readTxt(std::string_view bytes) { return readTxt(bytes, TextCaps{}); }

}  // namespace word
