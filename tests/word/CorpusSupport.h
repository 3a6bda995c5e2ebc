#pragma once
// Helpers for tests over the real-world corpus (../shared/corpus from the project root): the
// list of its documents, the text LibreOffice exported for each, and a fair comparison of our
// paragraphs with those lines.
//
// The comparison: our paragraphs are split at line, page and column breaks (11, 12, 14) and
// their marks cut; every line, ours and LibreOffice's, is stripped of white space and control
// characters at both ends; lines shorter than 4 characters are dropped; the two are compared
// as sets of lines. Picture and comment marks (1, 5), which the office suite does not write,
// and soft hyphens are dropped and non-breaking hyphens read as "-" on both
// sides (the office suite writes them as U+00AD and U+2011). A line of LibreOffice's that
// starts with a list label (a bullet or a number such as "3.1" or "b)", which it writes and
// the document's text does not hold) also counts as found when the line without it is ours.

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

#include "word/Utf.h"
#include "word/Story.h"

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

inline bool blankOrControl(char16_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

inline std::u16string_view trimmed(std::u16string_view line) {
    while (!line.empty() && blankOrControl(line.front())) line.remove_prefix(1);
    while (!line.empty() && blankOrControl(line.back())) line.remove_suffix(1);
    return line;
}

inline void addLine(std::u16string_view raw, std::set<std::string>& lines) {
    std::u16string line;
    for (char16_t c : trimmed(raw)) {
        if (c == 0xAD || c == 0x1F || c == 0x01 || c == 0x05) continue;
        line.push_back(c == 0x1E || c == 0x2011 ? u'-' : c);
    }
    if (line.size() >= 4) lines.insert(utf8FromUtf16(line));
}

// `line` without a leading list label and the blanks after it; empty when it has none.
inline std::string withoutListLabel(const std::string& utf8) {
    std::u16string line = utf16FromUtf8(utf8);
    size_t end = 0;
    while (end < line.size() && !blankOrControl(line[end])) ++end;
    if (end == 0 || end == line.size() || end > 24) return {};
    std::u16string_view label = std::u16string_view(line).substr(0, end);
    static constexpr std::u16string_view kBullets = u"•◦▪■□●○◆◊➢✓✔➤►-–—*·§";
    bool bullet = label.size() == 1 && (kBullets.find(label[0]) != std::u16string_view::npos ||
                                        (label[0] >= 0xE000 && label[0] <= 0xF8FF));
    bool number =
        std::any_of(label.begin(), label.end(), [](char16_t c) { return c >= '0' && c <= '9'; }) &&
        std::all_of(label.begin(), label.end(),
                    [](char16_t c) { return (c >= '0' && c <= '9') || c == '.' || c == ')'; });
    bool letter = label.size() == 2 && (label[1] == '.' || label[1] == ')');
    if (!bullet && !number && !letter) return {};
    return utf8FromUtf16(trimmed(std::u16string_view(line).substr(end)));
}

// Splits `text` at any of `breaks` and adds the comparable lines.
inline void addLines(std::u16string_view text, std::u16string_view breaks,
                     std::set<std::string>& lines) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || breaks.find(text[i]) != std::u16string_view::npos) {
            addLine(text.substr(start, i - start), lines);
            start = i + 1;
        }
    }
}

inline std::set<std::string> storyLines(const word::Story& story) {
    std::set<std::string> lines;
    for (const word::StoryParagraph& paragraph : story.paragraphs) {
        std::u16string_view text = story.paragraphText(paragraph);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\a'))
            text.remove_suffix(1);
        addLines(text, u"\v\f\x0E", lines);
    }
    return lines;
}

inline std::set<std::string> referenceLines(std::string_view utf8) {
    std::set<std::string> lines;
    addLines(utf16FromUtf8(utf8), u"\r\n", lines);
    return lines;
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
    LineComparison result;
    result.referenceCount = reference.size();
    for (const std::string& line : reference) {
        if (ours.count(line) == 0 && ours.count(withoutListLabel(line)) == 0) {
            result.missing.push_back(line);
        }
    }
    std::set<std::string> unlabelled;
    for (const std::string& line : reference) unlabelled.insert(withoutListLabel(line));
    for (const std::string& line : ours) {
        if (reference.count(line) == 0 && unlabelled.count(line) == 0) result.extra.push_back(line);
    }
    result.found = result.referenceCount - result.missing.size();
    return result;
}

}  // namespace testing_support
