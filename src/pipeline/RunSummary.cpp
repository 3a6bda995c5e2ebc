/*
 * Builds the summary text that heads the result: one statistics line per opened source as each is
 * read, then the closing block once the run ends. Sizes, dates and durations are formatted here
 * with the host's separators and converted to UTF-16 through toUtf16. Every line but the last ends
 * with CR LF.
 */
#include "pipeline/RunSummary.h"

#include <ctime>

#include "pipeline/FileSystem.h"
#include "pipeline/ProgressBar.h"
#include "pipeline/ProgressDisplay.h"
#include "pipeline/TextRules.h"

namespace pipeline {
namespace {

// A single digit gets one leading zero, so 7 gives "07"; longer texts are returned as they are.
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Hundredths of a megabyte (10 000 bytes), rounded half up, as "0.00" with the separator.
std::string megabytes(int64_t bytes, const std::string& decimalSeparator) {
    // Divided first so that no file size, however large, can overflow.
    const uint64_t size =
        bytes < 0 ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
    // For example, 1 234 567 bytes gives 123 with a remainder of 4567, so it stays 123 ("1,23"). 1
    // 235 000 bytes gives 123 with a remainder of 5000, which rounds up to 124 ("1,24").
    const uint64_t magnitude = size / 10000 + (size % 10000 >= 5000 ? 1 : 0);
    // The minus is dropped when the rounded value is zero, so -3000 bytes prints "0,00", not
    // "-0,00".
    std::string text = bytes < 0 && magnitude > 0 ? "-" : "";
    // Whole megabytes, then the padded hundredths: a magnitude of 5 gives "0,05".
    text += std::to_string(magnitude / 100) + decimalSeparator +
            twoDigits(static_cast<int>(magnitude % 100));
    return text;
}

}  // namespace

std::u16string sourceLine(std::string_view path, int64_t fileBytes, int64_t characters,
                          const LocaleFormat& locale) {
    std::string line(path);
    line += "  (" + megabytes(fileBytes, locale.decimalSeparator) + "Mb, " +
            std::to_string(characters) + " знаков)\r\n";
    return toUtf16(line);
}

// No line is added when either the file length or the character count is missing, so the source is
// silently left out of the statistics.
void AppendSourceLine(std::u16string& summary, const std::string& path,
                      const word::Document& document, const LocaleFormat& locale) {
    const std::optional<int64_t> bytes = openedFileLength(path);
    if (!bytes) return;
    const std::optional<int64_t> characters = document.characterCount();
    if (!characters) return;
    summary += sourceLine(path, *bytes, *characters, locale);
}

// Each set caption is appended with ", "; the final separator is cut off afterwards. chkReg is set
// by default, so default options give " (без региста)".
std::string optionsPart(const RunOptions& options) {
    std::string part;
    const auto add = [&part](bool set, std::string_view caption) {
        if (!set) return;
        part += caption;
        part += ", ";
    };
    add(options.chkExc, "без исключений");
    add(options.chkTbl, "без таблиц");
    add(options.chkNum, "без чисел");
    add(options.chkReg, "без региста");
    add(options.chkNoResult, "не показывать результат");
    for (std::string_view caption : extraCaptions(options)) add(true, caption);
    if (part.empty()) return part;
    part.resize(part.size() - 2);
    return " (" + part + ")";
}

// Fractions of a second are floored, not rounded. If localtime_r (POSIX) fails, the result is "".
std::string formatDateTime(std::chrono::system_clock::time_point instant,
                           const LocaleFormat& locale) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    const std::string& sep = locale.timeSeparator;
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900: a tm_mon of 2 prints as
    // "03".
    return twoDigits(local.tm_mday) + "." + twoDigits(local.tm_mon + 1) + "." +
           std::to_string(local.tm_year + 1900) + " " + twoDigits(local.tm_hour) + sep +
           twoDigits(local.tm_min) + sep + twoDigits(local.tm_sec);
}

// The elapsed seconds are exactSeconds(now) less startSeconds, passed through roundHalfEven. The
// start and end times printed come from `started` and `now` instead. The totals line gets no CR
// LF, since it is the summary's last line.
void CompleteSummary(std::u16string& summary, const SummaryEnd& end) {
    const ModeTexts& texts = modeTexts(end.options.mode);
    const int64_t duration = static_cast<int64_t>(
        roundHalfEven(exactSeconds(end.now) - static_cast<double>(end.startSeconds)));
    std::string tail = "Файл исключений:\r\n" + end.exceptionsPath + "\r\n";
    tail += "Режим:  " + std::string(texts.modeWord) + optionsPart(end.options) + "\r\n";
    tail += formatDateTime(end.started, end.locale) + " - " + formatDateTime(end.now, end.locale) +
            "\r\n";
    tail += "Всего " + std::string(texts.typeWord) + ": " + std::to_string(end.itemCount) + " (" +
            std::to_string(duration) + " c)";
    summary += toUtf16(tail);
}

}  // namespace pipeline
