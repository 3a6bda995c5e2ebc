#pragma once
// The progress bar's arithmetic, in twips. The bar only grows while a walk goes on; position
// -1 empties it.

#include <cmath>
#include <cstdint>
#include <optional>

namespace app {

struct BarStep {
    int32_t width;       // the bar's new width, twips
    bool processEvents;  // the window lets pending events run (the bar's share grew)
};

// The step for `position` of `end` in a frame `frameWidth` wide, with the bar now
// `currentWidth` wide; nullopt when nothing changes (end 0, or a share no greater than the
// bar). The share is rounded half to even and capped at the frame; the bar is set one twip
// short of it, so the same share again still counts as greater. Position -1 empties the bar
// whatever the end, and lets no events run.
inline std::optional<BarStep> nextBarWidth(int32_t frameWidth, int32_t currentWidth, int32_t end,
                                           int32_t position) {
    if (position == -1) return BarStep{0, false};
    if (end == 0) return std::nullopt;
    double share = std::nearbyint(double(frameWidth) / end * position);
    if (share > frameWidth) share = frameWidth;
    if (!(share > currentWidth)) return std::nullopt;
    return BarStep{static_cast<int32_t>(share) - 1, true};
}

}  // namespace app
