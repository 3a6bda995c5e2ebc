#pragma once
// Helpers for tests over the real-world corpus (../shared/corpus from the project root): the
// list of its documents, the text LibreOffice exported for each, and the one fair comparison of
// our paragraphs with those lines, the same for every format.
//
// The comparison: our paragraphs are split at line, page and column breaks (11, 12, 14) and
// their marks cut; every line, ours and LibreOffice's, is stripped of white space, control and
// format characters at both ends; lines shorter than 4 characters are dropped; the two are
// compared as sets of lines. What the office suite writes differently is read alike on both
// sides: picture and comment marks (1, 5), which it does not write, are dropped; optional
// hyphens (31, U+00AD) are dropped and non-breaking hyphens (30, U+2011) read as "-"; a note
// reference (2) stands for the number the suite shows in its place. A line of LibreOffice's
// that starts with a list label (a bullet, or a label of up to 8 characters such as "3.1",
// "b)" or "iv."), which it writes and the document's text does not hold, also counts as found
// when the rest of the line is ours or is shorter than 4 characters.

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "word/Story.h"
#include "word/Utf.h"

namespace testing_support {

inline std::filesystem::path corpusRoot() {
    return std::filesystem::path(WORDSIEVE_SOURCE_DIR) / ".." / "shared" / "corpus";
}

inline bool corpusPresent() { return std::filesystem::is_directory(corpusRoot() / "files"); }

inline std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The corpus documents whose extension (any case) is one of `extensions` (".docx", ...), sorted.
inline std::vector<std::filesystem::path> corpusFiles(const std::vector<std::string>& extensions) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(corpusRoot() / "files", error)) {
        std::string extension = lowerAscii(entry.path().extension().string());
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// LibreOffice's text of a corpus document, without its BOM; empty when there is none.
inline std::optional<std::string> libreOfficeText(const std::filesystem::path& document) {
    auto path = corpusRoot() / "libreoffice-text" / (document.filename().string() + ".txt");
    if (!std::filesystem::exists(path)) return std::nullopt;
    std::string text = readBytes(path);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

inline std::u16string utf16FromUtf8(std::string_view text) { return word::toUtf16(text); }

inline std::string utf8FromUtf16(std::u16string_view text) { return word::toUtf8(text); }

// Stands for a note reference in our lines, which the office suite shows as its number.
inline constexpr char16_t kNoteNumber = 0xFFFC;

inline bool trimmable(UChar32 c) {
    return c != kNoteNumber &&
           (u_isUWhiteSpace(c) || u_iscntrl(c) || u_charType(c) == U_FORMAT_CHAR);
}

inline icu::UnicodeString trimmed(const icu::UnicodeString& s) {
    int32_t begin = 0;
    int32_t end = s.length();
    while (begin < end && trimmable(s.char32At(begin))) begin = s.moveIndex32(begin, 1);
    while (end > begin && trimmable(s.char32At(s.moveIndex32(end, -1))))
        end = s.moveIndex32(end, -1);
    return s.tempSubStringBetween(begin, end);
}

inline std::string utf8Of(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline void addLine(const icu::UnicodeString& raw, std::set<std::string>& lines) {
    const icu::UnicodeString line = trimmed(raw);
    if (line.countChar32() >= 4) lines.insert(utf8Of(line));
}

// Splits `text` at any of `breaks` into comparable lines, each character read by `map` (0: the
// character is dropped).
template <typename Map>
void addLines(std::u16string_view text, std::u16string_view breaks, Map map,
              std::set<std::string>& lines) {
    icu::UnicodeString line;
    for (char16_t c : text) {
        if (breaks.find(c) != std::u16string_view::npos) {
            addLine(line, lines);
            line.remove();
        } else if (const char16_t mapped = map(c)) {
            line.append(static_cast<UChar>(mapped));
        }
    }
    addLine(line, lines);
}

inline char16_t hyphensAlike(char16_t c) {
    if (c == 0x1F || c == 0xAD) return 0;
    return c == 0x1E || c == 0x2011 ? u'-' : c;
}

inline std::set<std::string> storyLines(const word::Story& story) {
    std::set<std::string> lines;
    const auto map = [](char16_t c) -> char16_t {
        if (c == 13 || c == 7 || c == 1 || c == 5) return 0;
        return c == 2 ? kNoteNumber : hyphensAlike(c);
    };
    for (const word::StoryParagraph& paragraph : story.paragraphs) {
        addLines(story.paragraphText(paragraph), u"\v\f\x0E", map, lines);
    }
    return lines;
}

inline std::set<std::string> referenceLines(std::string_view utf8) {
    std::set<std::string> lines;
    addLines(utf16FromUtf8(utf8), u"\r\n", hyphensAlike, lines);
    return lines;
}

// `line` without its leading list label and the blanks after it; nothing when it has none.
inline std::optional<icu::UnicodeString> withoutListLabel(const icu::UnicodeString& line) {
    int32_t space = 0;
    while (space < line.length() && !u_isUWhiteSpace(line.charAt(space))) ++space;
    if (space == 0 || space > 8 || space == line.length()) return std::nullopt;
    const icu::UnicodeString token = line.tempSubString(0, space);
    const UChar last = token.charAt(token.length() - 1);
    bool numbering = true;
    bool digit = false;
    for (int32_t i = 0; i < token.length(); ++i) {
        numbering = numbering && (u_isdigit(token.charAt(i)) || token.charAt(i) == u'.');
        digit = digit || u_isdigit(token.charAt(i));
    }
    const bool bullet = token.countChar32() == 1 && !u_isalnum(token.char32At(0));
    if (last != u'.' && last != u')' && !bullet && !(numbering && digit)) return std::nullopt;
    return trimmed(line.tempSubString(space));
}

// A line of ours with note references matches the suite's line with their numbers in place.
inline bool matchesWithNoteNumbers(const icu::UnicodeString& ours,
                                   const icu::UnicodeString& theirs) {
    icu::UnicodeString pattern;
    int32_t from = 0;
    for (int32_t at = ours.indexOf(kNoteNumber); at >= 0; at = ours.indexOf(kNoteNumber, from)) {
        pattern += "\\Q" + ours.tempSubStringBetween(from, at) + "\\E[\\p{L}\\p{N}*]{1,4}";
        from = at + 1;
    }
    pattern += "\\Q" + ours.tempSubString(from) + "\\E";
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(pattern, theirs, 0, status);
    return U_SUCCESS(status) && matcher.matches(status);
}

struct LineComparison {
    size_t referenceCount = 0;
    size_t found = 0;
    std::vector<std::string> missing;  // LibreOffice's lines we do not have
    std::vector<std::string> extra;    // our lines LibreOffice does not have

    double coverage() const {
        return referenceCount == 0 ? 1.0 : static_cast<double>(found) / referenceCount;
    }
    std::string describe(size_t maxLines = 15) const {
        std::ostringstream out;
        out << found << " of " << referenceCount << " lines found";
        auto list = [&](const char* title, const std::vector<std::string>& lines) {
            out << "\n  " << title << " (" << lines.size() << "):";
            for (size_t i = 0; i < lines.size() && i < maxLines; ++i)
                out << "\n    [" << lines[i] << "]";
        };
        list("missing", missing);
        list("extra", extra);
        return out.str();
    }
};

inline LineComparison compareLines(const std::set<std::string>& ours,
                                   const std::set<std::string>& reference) {
    std::vector<icu::UnicodeString> withNotes;
    for (const std::string& line : ours) {
        if (line.find("\xEF\xBF\xBC") != std::string::npos)  // kNoteNumber
            withNotes.push_back(icu::UnicodeString::fromUTF8(line));
    }
    std::set<std::string> matchedOurs;
    const auto found = [&](const icu::UnicodeString& line) {
        const std::string text = utf8Of(line);
        if (ours.count(text)) {
            matchedOurs.insert(text);
            return true;
        }
        for (const icu::UnicodeString& noted : withNotes) {
            if (!matchesWithNoteNumbers(noted, line)) continue;
            matchedOurs.insert(utf8Of(noted));
            return true;
        }
        return false;
    };
    LineComparison result;
    result.referenceCount = reference.size();
    for (const std::string& text : reference) {
        const icu::UnicodeString line = icu::UnicodeString::fromUTF8(text);
        const std::optional<icu::UnicodeString> unlabelled = withoutListLabel(line);
        if (found(line) || (unlabelled && (unlabelled->countChar32() < 4 || found(*unlabelled)))) {
            ++result.found;
        } else {
            result.missing.push_back(text);
        }
    }
    for (const std::string& line : ours) {
        if (!matchedOurs.count(line)) result.extra.push_back(line);
    }
    return result;
}

}  // namespace testing_support
