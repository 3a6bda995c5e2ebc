/*
 * Turns the raw bytes of an exceptions file into UTF-16 text with CR LF line ends, cuts out the
 * section for the run's mode, and builds an ExceptionList from it. LoadExceptionList drives that
 * path and asks the user through the host whenever a step fails. An ExceptionList keeps the
 * section text and a sorted index of the pieces lying between two CR LF pairs; contains() searches
 * that index and falls back to a search of the whole text.
 */
#include "pipeline/ExceptionList.h"

#include <algorithm>
#include <limits>

#include "pipeline/FileSystem.h"
#include "pipeline/TextRules.h"

namespace pipeline {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
const char* const kTooLarge = "Файл исключений слишком велик (больше 256 МБ).";

// Any byte of 0x80 or above means the text is not plain ASCII, so the decoder has to choose
// between UTF-8 and CP1251.
bool hasNonAscii(std::string_view bytes) {
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) >= 0x80) return true;
    }
    return false;
}

// A LF is lone unless a CR precedes it, and a CR is lone unless a LF follows it, so both units of
// an existing CR LF give false.
bool isLoneLineEnd(std::u16string_view text, size_t i) {
    if (text[i] == u'\n') return i == 0 || text[i - 1] != u'\r';
    if (text[i] == u'\r') return i + 1 == text.size() || text[i + 1] != u'\n';
    return false;
}

// Files from other systems end their lines with LF alone (Linux) or CR alone (old Macs).
std::u16string withCrLfLineEnds(std::u16string text) {
    // The first pass only counts, so the copy is made once at its exact size: "a\nb" has one lone
    // end, which gives 3 + 1 = 4 units, "a\r\nb".
    size_t lone = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isLoneLineEnd(text, i)) ++lone;
    }
    if (lone == 0) return text;
    std::u16string out;
    out.reserve(text.size() + lone);
    for (size_t i = 0; i < text.size(); ++i) {
        if (isLoneLineEnd(text, i)) {
            out.append(kLineEnd);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// What Windows Notepad saves as "Unicode": UTF-16 after its byte-order mark. An odd last byte
// becomes U+FFFD.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Each byte pair is one UTF-16 unit: 0x41 0x00 gives U+0041 in little-endian order and
        // U+4100 in big-endian.
        text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second
                                                       : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) text.push_back(u'\uFFFD');
    return text;
}

bool isEmptyOrSpaces(std::u16string_view text) {
    return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

bool askGoOn(RunHost& host, std::string_view firstSentence) {
    std::string text(firstSentence);
    // Only a Yes answer lets the run go on.
    text += "\r\rПродолжить без учета исключений?";
    return host.ask(text, MessageIcon::Warning, MessageButtons::YesNo) == Answer::Yes;
}

}  // namespace

ExceptionList::ExceptionList(std::u16string text) : m_text(std::move(text)) {
    if (m_text.size() > std::numeric_limits<uint32_t>::max()) return;
    // Text before the first CR LF and after the last one never has CR LF on both sides, so it is
    // not indexed: "x\r\na\r\nb\r\n" gives the lines "a" and "b".
    size_t start = m_text.find(kLineEnd);
    while (start != std::u16string::npos) {
        const size_t lineStart = start + kLineEnd.size();
        const size_t next = m_text.find(kLineEnd, lineStart);
        if (next == std::u16string::npos) break;
        m_lines.push_back(
            {static_cast<uint32_t>(lineStart), static_cast<uint32_t>(next - lineStart)});
        start = next;
    }
    // Sorting by text, compared by UTF-16 code units, is what lets contains() use lower_bound.
    std::sort(m_lines.begin(), m_lines.end(),
              [this](Line a, Line b) { return lineText(a) < lineText(b); });
}

bool ExceptionList::contains(std::u16string_view item) const {
    if (m_text.empty()) return false;
    // An item without CR LF can only equal one whole line. lower_bound gives the first line not
    // below the item, and a single equality test settles the match.
    if (!m_lines.empty() && item.find(kLineEnd) == std::u16string_view::npos) {
        const auto found = std::lower_bound(
            m_lines.begin(), m_lines.end(), item,
            [this](Line line, std::u16string_view wanted) { return lineText(line) < wanted; });
        return found != m_lines.end() && lineText(*found) == item;
    }
    // An item that itself holds a line end can only match several lines in a row.
    std::u16string needle(kLineEnd);
    needle.append(item);
    needle.append(kLineEnd);
    // The same search serves a text too long to index, and an item counts only when CR LF stands
    // on both its sides.
    return m_text.find(needle) != std::u16string::npos;
}

std::u16string decodeExceptionsFile(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
    constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
    std::u16string text;
    // The UTF-16 marks are tested first, and the first byte tells the order.
    if (bytes.substr(0, 2) == kUtf16LeBom || bytes.substr(0, 2) == kUtf16BeBom) {
        text = decodeUtf16(bytes.substr(2), bytes[0] == kUtf16BeBom[0]);
    } else if (bytes.substr(0, kBom.size()) == kBom) {
        text = toUtf16(bytes.substr(kBom.size()));
    } else if (hasNonAscii(bytes)) {
        std::optional<std::u16string> utf8 = strictUtf16(bytes);
        text = utf8 ? std::move(*utf8) : decodeCp1251(bytes);
    } else {
        text = decodeCp1251(bytes);
    }
    return withCrLfLineEnds(std::move(text));
}

SectionCut cutSection(std::u16string_view text, BuildMode mode) {
    const ModeTexts& texts = modeTexts(mode);
    const std::u16string header = toUtf16(texts.header);
    const size_t p = text.find(header);
    if (p == std::u16string_view::npos) return {SectionProblem::MissingHeader, {}};
    const size_t bodyStart = p + header.size();
    if (texts.endingHeader.empty()) {
        // With no ending header, the body runs to the end of the text. The CR LF added after it
        // makes its last entry stand between two line ends.
        std::u16string body(text.substr(bodyStart));
        body.append(kLineEnd);
        return {SectionProblem::None, std::move(body)};
    }
    // The ending header is searched from the start of the header, not of the body. A match at or
    // before the body's start gives an empty body through the clamp below.
    const size_t q = text.find(toUtf16(texts.endingHeader), p);
    if (q == std::u16string_view::npos) return {SectionProblem::MissingEnd, {}};
    const size_t length = q > bodyStart ? q - bodyStart : 0;
    return {SectionProblem::None, std::u16string(text.substr(bodyStart, length))};
}

std::optional<ExceptionList> LoadExceptionList(RunHost& host, const std::string& path,
                                               BuildMode mode) {
    if (path.empty()) {
        if (!askGoOn(host, "Не задан файл исключений.")) return std::nullopt;
        return ExceptionList();
    }
    std::optional<std::string> bytes;
    if (isExistingFile(path)) {
        word::Outcome<std::string> file = word::readFileBytes(path, kMaxExceptionsFileBytes);
        if (file.failure == word::ReadFailure::TooLarge) {
            if (!askGoOn(host, kTooLarge)) return std::nullopt;
            return ExceptionList();
        }
        // Any read failure other than TooLarge leaves bytes empty, so it is asked about as a
        // missing file.
        if (file.ok()) bytes = std::move(file.value);
    }
    if (!bytes) {
        if (!askGoOn(host, "Не найден файл исключений.")) return std::nullopt;
        return ExceptionList();
    }
    const std::u16string text = decodeExceptionsFile(*bytes);
    bytes.reset();  // a large file need not be held three times over
    // A Yes here does not return: the text still goes to cutSection, and any problem found there
    // is asked about in turn.
    if (isEmptyOrSpaces(text) && !askGoOn(host, "Файл исключений пуст.")) return std::nullopt;

    const ModeTexts& texts = modeTexts(mode);
    SectionCut cut = cutSection(text, mode);
    switch (cut.problem) {
        case SectionProblem::None:
            return ExceptionList(std::move(cut.body));
        case SectionProblem::MissingHeader: {
            const std::string sentence =
                "В файле исключений не найдена секция " + std::string(texts.header) + ".";
            if (!askGoOn(host, sentence)) return std::nullopt;
            return ExceptionList();
        }
        case SectionProblem::MissingEnd: {
            const std::string sentence = "В файле исключений не найден конец для секции " +
                                         std::string(texts.header) + " (" +
                                         std::string(texts.endingHeader) + ").";
            if (!askGoOn(host, sentence)) return std::nullopt;
            return ExceptionList();
        }
    }
    return ExceptionList();
}

}  // namespace pipeline
