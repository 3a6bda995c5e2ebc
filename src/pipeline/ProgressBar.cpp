#include "pipeline/ProgressBar.h"

#include <cmath>

namespace pipeline {

double roundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<int> nextBarWidth(int frameWidth, int32_t end, int32_t position, int currentWidth) {
    if (position == -1) return 0;
    if (end == 0) return std::nullopt;
    double w = roundHalfEven(static_cast<double>(frameWidth) / end * position);
    if (w > frameWidth) w = frameWidth;
    if (!(w > currentWidth)) return std::nullopt;
    return static_cast<int>(w) - 1;
}

}  // namespace pipeline
