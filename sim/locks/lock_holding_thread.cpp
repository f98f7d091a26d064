#include "locks/lock_holding_thread.h"

#include "locks/game_locks.h"

namespace sim {

LockHoldingThread::LockHoldingThread(host::ReadWriteLock& lock, LockHold hold,
                                     std::chrono::milliseconds holdFor, const char* what)
    : lock_(lock), hold_(hold), holdFor_(holdFor), what_(what), thread_([this] { Run(); }) {
    // The lock is held from here on, not from some moment the thread happens to reach.
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return holding_; });
}

LockHoldingThread::~LockHoldingThread() {
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void LockHoldingThread::StartCountdown() {
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (letGoAt_) {
            return;
        }
        letGoAt_ = std::chrono::steady_clock::now() + holdFor_;
    }
    changed_.notify_all();
}

bool LockHoldingThread::Holding() const {
    const std::lock_guard<std::mutex> guard(mutex_);
    return holding_;
}

void LockHoldingThread::Run() {
    if (hold_ == LockHold::Reading) {
        TakeForReading(lock_, what_);
    } else {
        TakeForWriting(lock_, what_);
    }
    {
        std::unique_lock<std::mutex> guard(mutex_);
        holding_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return ending_ || letGoAt_.has_value(); });
        changed_.wait_until(guard, letGoAt_.value_or(std::chrono::steady_clock::now()),
                            [this] { return ending_; });
        // Before the lock is free: whoever takes it next sees this thread as done with it.
        holding_ = false;
    }
    if (hold_ == LockHold::Reading) {
        GiveBackReading(lock_, what_);
    } else {
        GiveBackWriting(lock_, what_);
    }
}

}  // namespace sim
