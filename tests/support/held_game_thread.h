#pragma once
// A game thread of the test's own that takes one of the game's locks and is held inside its hold,
// or between two steps of the game's takers, so that the plugin meets the lock in that state.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "locks/lock_steps.h"

namespace testing_support {

class HeldGameThread {
public:
    // What the thread does; it calls `holdHere` where it is to be held until let go.
    using Work = std::function<void(const std::function<void()>& holdHere)>;

    // Starts `work` on a thread of its own and returns once that thread is held, or once the
    // work is over when it never calls `holdHere` (WasHeld() then says so).
    explicit HeldGameThread(Work work);
    // Lets the thread go on, if it is still held, and waits for its work to end.
    ~HeldGameThread();
    HeldGameThread(const HeldGameThread&) = delete;
    HeldGameThread& operator=(const HeldGameThread&) = delete;

    // Work that takes the game's lock as `take` does and gives it back as `giveBack` does, held
    // at `step` of the game's takers on the way.
    static Work HeldAtStep(sim::LockStep step, std::function<void()> take,
                           std::function<void()> giveBack);

    bool WasHeld() const { return wasHeld_; }
    // True from the start of the work until it is let go: the game is in what the lock guards,
    // or on its way in, or held on its way out. Once let go, the game gives the lock back at once
    // and another taker may win it before the work has returned, so that is no longer "inside".
    bool Inside() const { return inside_.load(); }
    void LetGo();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool heldOrOver_ = false;
    bool letGo_ = false;
    bool wasHeld_ = false;
    std::atomic<bool> inside_{true};
    std::thread thread_;
};

}  // namespace testing_support
