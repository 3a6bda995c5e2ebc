#include "pipeline/ProgressBar.h"

#include <cmath>

namespace pipeline {

// The processor's own rounding, which is to the nearest with halves to the even neighbour
// unless a program changes it (this one never does): the bar asks for it at every item. Adding
// and taking away 2^52 leaves no bits for a fraction, so the sum is rounded the processor's way;
// the library's nearbyint does the same but saves and restores the exception flags each time.
double roundHalfEven(double value) {
    constexpr double kNoFraction = 4503599627370496.0;  // 2^52
    if (!(std::fabs(value) < kNoFraction)) return value;  // already whole, or not a number
    return value >= 0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
}

namespace {

// frameWidth / end, the same for every item of a document: divided once, not at every item.
double barScale(int frameWidth, int32_t end) {
    thread_local int lastFrameWidth = 0;
    thread_local int32_t lastEnd = 0;
    thread_local double scale = 0.0;
    if (frameWidth != lastFrameWidth || end != lastEnd) {
        lastFrameWidth = frameWidth;
        lastEnd = end;
        scale = static_cast<double>(frameWidth) / end;
    }
    return scale;
}

}  // namespace

std::optional<int> nextBarWidth(int frameWidth, int32_t end, int32_t position, int currentWidth) {
    if (position == -1) return 0;
    if (end == 0) return std::nullopt;
    const double exact = barScale(frameWidth, end) * position;
    // Below currentWidth + ½ no rounding widens the bar.
    if (exact < currentWidth + 0.5) return std::nullopt;
    double w = roundHalfEven(exact);
    if (w > frameWidth) w = frameWidth;
    if (!(w > currentWidth)) return std::nullopt;
    return static_cast<int>(w) - 1;
}

}  // namespace pipeline
