#include "app/FramePacer.h"

#include <time.h>

namespace app {

namespace {

std::chrono::nanoseconds coarseMonotonic() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

FramePacer::FramePacer(Clock clock) : m_clock(clock ? std::move(clock) : Clock(coarseMonotonic)) {}

bool FramePacer::frameDue() {
    const std::chrono::nanoseconds now = m_clock();
    if (m_started && now - m_last < kInterval) return false;
    m_started = true;
    m_last = now;
    return true;
}

}  // namespace app
