#pragma once
// When the window shows a new frame during a run. A run may report progress a million times a
// second; the user sees at most about thirty frames a second, so labels and the bar reach the
// screen, and pending events are let through, only when a frame is due.
//
// A frame is due when kInterval has passed since the last one and the run has had at least
// kWork of processor time meanwhile. On a machine with processor time to spare the second
// condition always holds; on a crowded one, where the run gets a small share of a processor,
// it keeps the frames from eating that share (they are the same work however slowly the run
// goes).

#include <chrono>
#include <functional>

namespace app {

class FramePacer {
  public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    static constexpr std::chrono::milliseconds kInterval{33};
    static constexpr std::chrono::milliseconds kWork{8};

    // `wall` gives a monotonic time, `work` the processor time of the calling thread. Empty:
    // the system's coarse monotonic clock (cheap enough to read on every item, fine enough for
    // frames of 33 ms) and the thread's processor clock (read at most once per interval).
    explicit FramePacer(Clock wall = {}, Clock work = {});

    // True when a frame is due (always for the first after restart); a true answer starts the
    // next interval.
    bool frameDue();
    // The next frameDue is true at once.
    void restart() { m_started = false; }

  private:
    Clock m_wall;
    Clock m_work;
    std::chrono::nanoseconds m_nextLook{};
    std::chrono::nanoseconds m_lastWork{};
    bool m_started = false;
};

}  // namespace app
