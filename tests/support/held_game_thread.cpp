/*
 * Runs the given work on a thread of its own and stops it where it calls back, until LetGo. One
 * mutex and condition variable carry both signals: the worker's heldOrOver_ and the owner's
 * letGo_.
 */
#include "held_game_thread.h"

#include <utility>

#include "locks/game_locks.h"

namespace testing_support {

HeldGameThread::HeldGameThread(Work work) {
    thread_ = std::thread([this, work = std::move(work)] {
        work([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            wasHeld_ = true;
            heldOrOver_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return letGo_; });
        });
        inside_ = false;
        const std::lock_guard<std::mutex> lock(mutex_);
        heldOrOver_ = true;
        changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return heldOrOver_; });
}

HeldGameThread::Work HeldGameThread::HeldAtStep(sim::LockStep step, std::function<void()> take,
                                                std::function<void()> giveBack) {
    return [step, take = std::move(take),
            giveBack = std::move(giveBack)](const std::function<void()>& holdHere) {
        // Set before `take` runs, so that a step on the way in can already stop the thread.
        sim::PauseAtLockStep(step, holdHere);
        take();
        giveBack();
        sim::PauseAtLockStep(step, nullptr);
    };
}

void HeldGameThread::LetGo() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the thread is woken, so Inside() is already false when the lock is given
        // back.
        inside_ = false;
        letGo_ = true;
    }
    changed_.notify_all();
    // The destructor may follow an explicit LetGo, which leaves nothing to join.
    if (thread_.joinable()) {
        thread_.join();
    }
}

HeldGameThread::~HeldGameThread() {
    LetGo();
}

}  // namespace testing_support
