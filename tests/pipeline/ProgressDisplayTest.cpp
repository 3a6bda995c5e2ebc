// The progress display's texts and the bar's arithmetic.

#include <gtest/gtest.h>

#include "pipeline/ProgressBar.h"
#include "pipeline/ProgressDisplay.h"

namespace {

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
                      BarCase{"PositionBeyondEndFills", 6705, 100, 500, 0, 6704},
                      BarCase{"MinusOneEmpties", 6705, 1000, -1, 5000, 0},
                      BarCase{"MinusOneEmptiesWhateverTheEnd", 6705, 0, -1, 5000, 0},
                      BarCase{"EndZeroChangesNothing", 6705, 0, 10, 0, std::nullopt},
                      BarCase{"FirstTwipIsNoWidth", 6705, 6705, 1, 0, 0},
                      BarCase{"ZeroPositionNothing", 6705, 1000, 0, 0, std::nullopt},
                      BarCase{"NegativeEndNothing", 6705, -5, 3, 0, std::nullopt},
                      BarCase{"HugeValuesCapped", 6705, 1, INT32_MAX, 0, 6704}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(pipeline::elapsedText(0), "Прошло 0 c");
    EXPECT_EQ(pipeline::filesDoneText(0, 2), "Обработано 0 из 2 файлов");
}

TEST(ProgressTexts, RoundHalfEven) {
    EXPECT_EQ(pipeline::roundHalfEven(2.5), 2.0);
    EXPECT_EQ(pipeline::roundHalfEven(3.5), 4.0);
    EXPECT_EQ(pipeline::roundHalfEven(-0.5), 0.0);
    EXPECT_EQ(pipeline::roundHalfEven(1.49), 1.0);
    EXPECT_EQ(pipeline::roundHalfEven(1.51), 2.0);
}

}  // namespace
