#pragma once
// When the window shows a new frame during a run. A run may report progress a million times a
// second; the user sees at most about thirty frames a second, so labels and the bar reach the
// screen, and pending events are let through, only when a frame is due.

#include <chrono>
#include <functional>

namespace app {

class FramePacer {
  public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    static constexpr std::chrono::milliseconds kInterval{33};

    // `clock` gives a monotonic time; empty: the system's coarse monotonic clock, which is
    // cheap enough to read on every item and fine enough for frames of 33 ms.
    explicit FramePacer(Clock clock = {});

    // True when at least kInterval has passed since the last frame (always for the first);
    // a true answer starts the next interval.
    bool frameDue();
    // The next frameDue is true at once.
    void restart() { m_started = false; }

  private:
    Clock m_clock;
    std::chrono::nanoseconds m_last{};
    bool m_started = false;
};

}  // namespace app
