// The progress display's texts and the bar's arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "CallLog.h"
#include "ScriptedHost.h"
#include "pipeline/ProgressBar.h"
#include "pipeline/ProgressDisplay.h"

namespace {

// Counts the clock reads and notes the instant each elapsed text was written.
class ClockCountingHost : public testing_support::ScriptedHost {
  public:
    using ScriptedHost::ScriptedHost;
    // Every clock read is counted, so the pace test can check how often the display consults the
    // clock. reads is mutable because now is const.
    std::chrono::system_clock::time_point now() const override {
        ++reads;
        return clock;
    }
    // Each label is stored with the clock at the moment it was written, so the test can measure
    // how late each second's label came.
    void setElapsedText(std::string_view text) override {
        written.emplace_back(std::string(text), clock);
    }
    mutable int64_t reads = 0;
    std::vector<std::pair<std::string, std::chrono::system_clock::time_point>> written;
};

// The clock moves by perItem before each of items calls. The three cases run for 1 µs × 4,000,000
// = 4 s, 50 µs × 100,000 = 5 s and 30 ms × 200 = 6 s.
struct PaceCase {
    const char* name;
    std::chrono::microseconds perItem;
    int64_t items;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class ElapsedPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ElapsedPace, LabelTurnsWithinMillisecondsOfEachSecond) {
    // Items at a steady pace, fast or slow, the clock moved by the test: every whole second is
    // written once, in order, no later than 15 ms after it began (or at the first item after it,
    // for slow items); fast items share clock reads.
    const PaceCase& c = GetParam();
    testing_support::CallLog log;
    ClockCountingHost host(log);
    const auto start = host.clock;
    pipeline::ProgressDisplay display(host, pipeline::wholeSeconds(start));
    for (int64_t i = 1; i <= c.items; ++i) {
        host.clock += c.perItem;
        display.ShowElapsed();
    }
    // Whole seconds from 0 to seconds inclusive each get one label, hence seconds + 1 entries.
    const int64_t seconds = pipeline::wholeSeconds(host.clock) - pipeline::wholeSeconds(start);
    ASSERT_EQ(host.written.size(), static_cast<size_t>(seconds + 1));
    for (int64_t s = 0; s <= seconds; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(host.written[s].first, pipeline::elapsedText(s));
        // Seconds round half to even: second s begins half a second before it.
        const auto begins = start + std::chrono::milliseconds(s == 0 ? 0 : 1000 * s - 500);
        // The allowance is 15 ms or one item's time, whichever is larger. With 30 ms items, a
        // label can first appear at the next item, up to 30 ms late.
        EXPECT_LE(host.written[s].second - begins,
                  std::max<std::chrono::microseconds>(std::chrono::milliseconds(15), c.perItem));
    }
    // Both fast cases must read the clock less than once per ten items, for example under 400,000
    // reads for 4,000,000 items. Items slower than 20 ms read it at every item. No case falls
    // between 100 µs and 20 ms, so that band is not checked.
    if (c.perItem < std::chrono::microseconds(100)) {
        EXPECT_LT(host.reads, c.items / 10);
    } else if (c.perItem > std::chrono::milliseconds(20)) {
        EXPECT_EQ(host.reads, c.items);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progress, ElapsedPace,
    ::testing::Values(PaceCase{"MicrosecondItems", std::chrono::microseconds(1), 4'000'000},
                      PaceCase{"FiftyMicrosecondItems", std::chrono::microseconds(50), 100'000},
                      PaceCase{"SlowItems", std::chrono::microseconds(30'000), 200}),
    [](const auto& info) { return std::string(info.param.name); });

// frame is the bar's full width and end is the bar's end. position is the current position, and
// current is the width the bar has now. width is the expected new width, or nullopt when the bar
// is left as it is.
struct BarCase {
    const char* name;
    int frame;
    int32_t end;
    int32_t position;
    int current;
    std::optional<int> width;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarWidth : public ::testing::TestWithParam<BarCase> {};

// The expected widths trace as frame × position ÷ end rounded half to even, less one, capped at
// frame − 1. For example, 6705 × 500 ÷ 1000 = 3352.5 → 3352 → 3351. A result below current gives
// nullopt. Position −1 gives 0.
TEST_P(BarWidth, WidensOnlyOrEmpties) {
    const BarCase& c = GetParam();
    EXPECT_EQ(pipeline::nextBarWidth(c.frame, c.end, c.position, c.current), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Bar, BarWidth,
    ::testing::Values(BarCase{"HalfRoundsToEven", 6705, 1000, 500, 0, 3351},
                      BarCase{"HalfRoundsUpToEven", 6705, 1000, 300, 0, 2011},  // 2011.5 -> 2012
                      BarCase{"SmallerAfterLarger", 6705, 1000, 400, 3351, std::nullopt},
                      BarCase{"SameWidthAgainStillWidens", 6705, 1000, 500, 3351, 3351},
                      // Exactly half a twip past the current width: the even neighbour decides.
                      BarCase{"HalfPastEvenWidthStays", 8, 16, 9, 4, std::nullopt},  // 4.5 -> 4
                      BarCase{"HalfPastOddWidthWidens", 8, 16, 7, 3, 3},             // 3.5 -> 4
                      BarCase{"PositionBeyondEndFills", 6705, 100, 500, 0, 6704},
                      BarCase{"MinusOneEmpties", 6705, 1000, -1, 5000, 0},
                      BarCase{"MinusOneEmptiesWhateverTheEnd", 6705, 0, -1, 5000, 0},
                      BarCase{"EndZeroChangesNothing", 6705, 0, 10, 0, std::nullopt},
                      BarCase{"FirstTwipIsNoWidth", 6705, 6705, 1, 0, 0},
                      BarCase{"ZeroPositionNothing", 6705, 1000, 0, 0, std::nullopt},
                      BarCase{"NegativeEndNothing", 6705, -5, 3, 0, std::nullopt},
                      BarCase{"HugeValuesCapped", 6705, 1, INT32_MAX, 0, 6704}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero groups to an empty string, not "0". That is why countersText(10, 0) reads "10 ()" and a
// walk with no items logs "counters: ()". Groups of three are split by spaces, with the minus sign
// kept before the first group, down to INT64_MIN.
TEST(ProgressTexts, GroupedNumbers) {
    EXPECT_EQ(pipeline::groupedNumber(0), "");
    EXPECT_EQ(pipeline::groupedNumber(7), "7");
    EXPECT_EQ(pipeline::groupedNumber(999), "999");
    EXPECT_EQ(pipeline::groupedNumber(1000), "1 000");
    EXPECT_EQ(pipeline::groupedNumber(1234), "1 234");
    EXPECT_EQ(pipeline::groupedNumber(1234567), "1 234 567");
    EXPECT_EQ(pipeline::countersText(1234, 56), "1 234 (56)");
    EXPECT_EQ(pipeline::countersText(10, 0), "10 ()");
    EXPECT_EQ(pipeline::countersText(0, 5), " (5)");
    EXPECT_EQ(pipeline::groupedNumber(-1234), "-1 234");
    EXPECT_EQ(pipeline::countersText(INT64_MAX, INT64_MIN),
              "9 223 372 036 854 775 807 (-9 223 372 036 854 775 808)");
    EXPECT_EQ(pipeline::elapsedText(0), "Прошло 0 c");
    EXPECT_EQ(pipeline::filesDoneText(0, 2), "Обработано 0 из 2 файлов");
}

// Ties go to the even neighbour. −0.5 gives −0.0, which EXPECT_EQ accepts as equal to 0.0.
TEST(ProgressTexts, RoundHalfEven) {
    EXPECT_EQ(pipeline::roundHalfEven(2.5), 2.0);
    EXPECT_EQ(pipeline::roundHalfEven(3.5), 4.0);
    EXPECT_EQ(pipeline::roundHalfEven(-0.5), 0.0);
    EXPECT_EQ(pipeline::roundHalfEven(1.49), 1.0);
    EXPECT_EQ(pipeline::roundHalfEven(1.51), 2.0);
    // Whatever the value, the processor's rounding as the library gives it.
    for (const double value : {0.5, 1.5, -1.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                               4503599627370495.5, 4503599627370497.0, 9007199254740993.0,
                               1e300, -1e300, 1769000000.5, 1769000001.5, 6705.0 / 1000 * 300}) {
        // std::nearbyint rounds in the current rounding mode, which by default is round half to
        // even. The values probe ties, values just under a half, and magnitudes too large for a
        // double to hold a fraction.
        EXPECT_EQ(pipeline::roundHalfEven(value), std::nearbyint(value)) << value;
    }
}

}  // namespace
