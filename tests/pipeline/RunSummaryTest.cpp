// The summary lines: statistics line with the locale's separator, options part, date-times and
// totals.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "pipeline/RunSummary.h"
#include "pipeline/TextRules.h"

namespace {

// One row of the size table: the byte count and decimal separator go in, the expected megabyte
// text comes out, and `name` names the generated test.
struct SizeCase {
    const char* name;
    int64_t bytes;
    std::string separator;
    std::string shown;
};

// Makes gtest print only the case name in failure messages, instead of a byte dump of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SourceLineSizes : public ::testing::TestWithParam<SizeCase> {};

// The expected line is the path, two spaces, then in parentheses the size in megabytes and the
// character count, ending in CRLF. For example, 1'234'567 bytes is 1.234567 million bytes, which
// shows as "1,23" with a comma separator.
TEST_P(SourceLineSizes, MegabytesWithTwoDecimals) {
    const SizeCase& c = GetParam();
    // Only the decimal separator is set here; the other LocaleFormat fields keep their defaults.
    pipeline::LocaleFormat locale;
    locale.decimalSeparator = c.separator;
    EXPECT_EQ(pipeline::toUtf8(pipeline::sourceLine("C:/Тексты/a.doc", c.bytes, 987, locale)),
              "C:/Тексты/a.doc  (" + c.shown + "Mb, 987 знаков)\r\n");
}

// The divisor is 1'000'000, not 1'048'576: 1'000'000 bytes shows "1,00". Rounding is to two
// decimals with halves going up: 1'235'000 gives "1,24" and 1'234'999 gives "1,23". Anything under
// 5'000 bytes, including 0, gives "0,00". INT64_MAX is 9223372036854.775807 million bytes, which
// must still come out as "9223372036854,78".
INSTANTIATE_TEST_SUITE_P(Sizes, SourceLineSizes,
                         ::testing::Values(SizeCase{"Comma", 1'234'567, ",", "1,23"},
                                           SizeCase{"Point", 1'234'567, ".", "1.23"},
                                           SizeCase{"ThousandBytes", 1000, ",", "0,00"},
                                           SizeCase{"Empty", 0, ",", "0,00"},
                                           SizeCase{"HalfRoundsUp", 1'235'000, ",", "1,24"},
                                           SizeCase{"JustBelowHalf", 1'234'999, ",", "1,23"},
                                           SizeCase{"MillionsNotMebibytes", 1'000'000, ",", "1,00"},
                                           SizeCase{"Large", 123'456'789'012, ",", "123456,79"},
                                           SizeCase{"LargestSize", INT64_MAX, ",",
                                                    "9223372036854,78"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row for optionsPart: a set of check boxes and the exact text they produce.
struct OptionsCase {
    const char* name;
    pipeline::RunOptions options;
    std::string part;
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class OptionsPart : public ::testing::TestWithParam<OptionsCase> {};

// The expected part is empty when no box is set. Otherwise it is a leading space and parentheses
// around the captions, joined by ", " in the order exceptions, tables, numbers, register, result.
TEST_P(OptionsPart, CaptionsInFixedOrder) {
    EXPECT_EQ(pipeline::optionsPart(GetParam().options), GetParam().part);
}

// Builds RunOptions from the five check-box flags; every other field keeps its default.
pipeline::RunOptions options(bool exc, bool tbl, bool num, bool reg, bool noResult) {
    pipeline::RunOptions o;
    o.chkExc = exc;
    o.chkTbl = tbl;
    o.chkNum = num;
    o.chkReg = reg;
    o.chkNoResult = noResult;
    return o;
}

// The "All" row fixes the caption order, and "TablesAndSave" shows that unset boxes leave no gap
// or stray comma.
INSTANTIATE_TEST_SUITE_P(
    Boxes, OptionsPart,
    ::testing::Values(
        OptionsCase{"Nothing", options(false, false, false, false, false), ""},
        OptionsCase{"DefaultReg", options(false, false, false, true, false), " (без региста)"},
        OptionsCase{
            "All", options(true, true, true, true, true),
            " (без исключений, без таблиц, без чисел, без региста, не показывать результат)"},
        OptionsCase{"TablesAndSave", options(false, true, false, false, true),
                    " (без таблиц, не показывать результат)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test runs with TZ set to UTC, so the local-time text has the same digits on every machine.
// `at` turns fractional seconds since the epoch into a system_clock time point, cut to the clock's
// tick.
class SummaryClock : public ::testing::Test {
  protected:
    void SetUp() override {
        // tzset is needed after setenv, so that later local-time conversions read the new TZ
        // value.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static std::chrono::system_clock::time_point at(double seconds) {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<double>(seconds)));
    }
};

TEST_F(SummaryClock, DateTimeUsesTheLocaleTimeSeparator) {
    // 2027-01-05 03:04:09.7 UTC: seconds are cut, not rounded.
    const auto instant = at(1'799'118'249.7);
    // The second LocaleFormat field is the time separator. It changes only the hours, minutes and
    // seconds; the date keeps its dots.
    EXPECT_EQ(pipeline::formatDateTime(instant, {",", ":"}), "05.01.2027 03:04:09");
    EXPECT_EQ(pipeline::formatDateTime(instant, {",", "."}), "05.01.2027 03.04.09");
}

// CompleteSummary appends to the text already there. It adds the exceptions header and path, the
// mode line, the start–now range and, last, the totals line with no CRLF after it. 1'800'000'000 s
// is 15.01.2027 08:00:00 UTC.
TEST_F(SummaryClock, CompleteSummaryAppendsTheLastLines) {
    std::u16string summary = u"Источники:\r\n";
    pipeline::SummaryEnd end;
    end.exceptionsPath = "/home/u/исключения.txt";
    end.options.mode = pipeline::BuildMode::Paragraphs;
    // With chkReg cleared and no other box set, the options part is empty, so the mode line is
    // just the mode word.
    end.options.chkReg = false;
    end.started = at(1'800'000'000.0);
    // The start is given both as a time point, which is shown, and as whole seconds; the test
    // keeps the two consistent.
    end.startSeconds = 1'800'000'000;
    end.now = at(1'800'000'056.5);  // 56.5 s: a half goes to the even neighbour
    end.itemCount = 1234;
    pipeline::CompleteSummary(summary, end);
    EXPECT_EQ(pipeline::toUtf8(summary),
              "Источники:\r\nФайл исключений:\r\n/home/u/исключения.txt\r\nРежим:  абзацы\r\n"
              "15.01.2027 08:00:00 - 15.01.2027 08:00:56\r\nВсего абзацев: 1234 (56 c)");
}

// With default options the mode line carries the register caption, so the defaults have chkReg
// set. Start equals now and no items are counted, so each totals line ends "0 (0 c)"; only the
// mode word and the totals noun change with the mode.
TEST_F(SummaryClock, ModeAndTypeWordsPerMode) {
    for (const auto& [mode, modeLine, totals] :
         {std::tuple{pipeline::BuildMode::Words, "Режим:  слова (без региста)", "Всего слов: 0 (0 c)"},
          std::tuple{pipeline::BuildMode::Sentences, "Режим:  предложения (без региста)",
                     "Всего предложений: 0 (0 c)"}}) {
        std::u16string summary;
        pipeline::SummaryEnd end;
        end.options.mode = mode;
        // Both time points are the same instant, so the elapsed time is exactly zero.
        end.started = end.now = at(1'800'000'000.0);
        end.startSeconds = 1'800'000'000;
        pipeline::CompleteSummary(summary, end);
        const std::string text = pipeline::toUtf8(summary);
        // Searching with CRLF on both sides proves the mode text is a whole line, not part of a
        // longer one.
        EXPECT_NE(text.find(std::string("\r\n") + modeLine + "\r\n"), std::string::npos) << text;
        // The text after the last CRLF is the totals line, which the summary leaves unterminated.
        EXPECT_EQ(text.substr(text.rfind("\r\n") + 2), totals);
        EXPECT_EQ(text.rfind("Файл исключений:\r\n\r\n", 0), 0u);  // the empty path keeps its line
    }
}

}  // namespace
