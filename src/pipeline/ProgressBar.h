#pragma once
// The progress bar's arithmetic, shared by every front end that draws a bar.
//
// Widths are in twips. The bar fills W / end * position of the frame (W the frame's width),
// rounded half to even and capped at W, and is drawn one twip narrower than that. It only ever
// widens, except that position -1 empties it.

#include <cstdint>
#include <optional>

namespace pipeline {

// The width to give the bar, or nullopt when the bar stays as it is (then nothing else
// happens either). Position -1 gives 0 whatever the end. Any other result is a widening, after
// which the front end processes its pending events; an end of 0 changes nothing.
std::optional<int> nextBarWidth(int frameWidth, int32_t end, int32_t position, int currentWidth);

// Rounds to the nearest integer, a half to the even neighbour.
double roundHalfEven(double value);

}  // namespace pipeline
