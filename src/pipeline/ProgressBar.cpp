#include "pipeline/ProgressBar.h"

#include <cmath>

namespace pipeline {

// The processor's own rounding, which is to the nearest with halves to the even neighbour
// unless a program changes it (this one never does): the bar asks for it at every item.
double roundHalfEven(double value) { return std::nearbyint(value); }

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
    double w = roundHalfEven(barScale(frameWidth, end) * position);
    if (w > frameWidth) w = frameWidth;
    if (!(w > currentWidth)) return std::nullopt;
    return static_cast<int>(w) - 1;
}

}  // namespace pipeline
