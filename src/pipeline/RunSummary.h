#pragma once
// The summary the result document begins with: "Источники:", one statistics line per source
// that opened, then the exceptions path, the mode line, the start and end date-times and the
// totals. Lines end with CR LF, the last one has none. Locale-dependent separators come from
// LocaleFormat.

#include <chrono>
#include <cstdint>
#include <string>

#include "pipeline/RunOptions.h"
#include "pipeline/RunHost.h"
#include "word/Contract.h"

namespace pipeline {

// "path  (1,23Mb, 987 знаков)" + CR LF: bytes / 1 000 000 with two decimals, rounded half up.
std::u16string sourceLine(std::string_view path, int64_t fileBytes, int64_t characters,
                          const LocaleFormat& locale);

// Appends the statistics line of an opened source; appends nothing when the file's length or
// the document's character count cannot be had.
void AppendSourceLine(std::u16string& summary, const std::string& path,
                      const word::Document& document, const LocaleFormat& locale);

// " (без исключений, без таблиц, ...)" for the set options, in their fixed order, the five boxes
// first and then the extras (extraCaptions); "" for none.
std::string optionsPart(const RunOptions& options);

// "dd.mm.yyyy hh:nn:ss" in local time, the time separator from the locale.
std::string formatDateTime(std::chrono::system_clock::time_point instant,
                           const LocaleFormat& locale);

struct SummaryEnd {
    std::string exceptionsPath;
    RunOptions options;
    std::chrono::system_clock::time_point started;
    int64_t startSeconds = 0;
    std::chrono::system_clock::time_point now;
    int64_t itemCount = 0;
    LocaleFormat locale;
};

// Appends the exceptions path, mode, date-time and totals lines.
void CompleteSummary(std::u16string& summary, const SummaryEnd& end);

}  // namespace pipeline
