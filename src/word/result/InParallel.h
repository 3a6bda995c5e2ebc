#pragma once
// Two pieces of work at once, for the steps of writing a large result that split in halves.

#include <functional>
#include <system_error>
#include <thread>

namespace word {

// Runs `work` on a second thread while this one runs `own`, or one after the other when no
// thread can be had. `work` must not throw; whatever `own` throws is passed on once `work` is
// done.
inline void inParallel(const std::function<void()>& work, const std::function<void()>& own) {
    std::thread helper;
    try {
        helper = std::thread(work);
    } catch (const std::system_error&) {
        work();
        own();
        return;
    }
    try {
        own();
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
}

}  // namespace word
