#include "app/FramePacer.h"

#include <time.h>

namespace app {

namespace {

std::chrono::nanoseconds readClock(clockid_t clock, clockid_t fallback) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0) clock_gettime(fallback, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds coarseMonotonic() {
    return readClock(CLOCK_MONOTONIC_COARSE, CLOCK_MONOTONIC);
}

std::chrono::nanoseconds threadProcessorTime() {
    return readClock(CLOCK_THREAD_CPUTIME_ID, CLOCK_MONOTONIC);
}

// How soon to look again when the interval has passed but the work has not: often enough that
// a frame is not late by much, rarely enough that the processor clock is not read per item.
constexpr std::chrono::milliseconds kLookAgain{4};

}  // namespace

FramePacer::FramePacer(Clock wall, Clock work)
    : m_wall(wall ? std::move(wall) : Clock(coarseMonotonic)),
      m_work(work ? std::move(work) : Clock(threadProcessorTime)) {}

bool FramePacer::frameDue() {
    const std::chrono::nanoseconds now = m_wall();
    if (m_started && now < m_nextLook) return false;
    const std::chrono::nanoseconds work = m_work();
    if (m_started && work - m_lastWork < kWork) {
        m_nextLook = now + kLookAgain;
        return false;
    }
    m_started = true;
    m_nextLook = now + kInterval;
    m_lastWork = work;
    return true;
}

}  // namespace app
