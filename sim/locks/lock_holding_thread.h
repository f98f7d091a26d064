#pragma once
// Another of the game's threads holding a read-write lock, as it does while it works on what the
// lock guards: it has the lock by the time the constructor returns and lets go when its countdown
// runs out, or at once when the object goes. No hold and no thread outlive the object, whatever
// path its owner leaves by.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "host/layouts/building_blocks.h"

namespace sim {

enum class LockHold { Reading, Writing };

class LockHoldingThread {
public:
    // `what` names the lock in the game's messages and must outlive the object.
    LockHoldingThread(host::ReadWriteLock& lock, LockHold hold, std::chrono::milliseconds holdFor,
                      const char* what);
    ~LockHoldingThread();
    LockHoldingThread(const LockHoldingThread&) = delete;
    LockHoldingThread& operator=(const LockHoldingThread&) = delete;

    // The thread lets go `holdFor` from now; a countdown once started is not started again.
    void StartCountdown();
    // False from the moment the thread is about to let go.
    bool Holding() const;

private:
    void Run();

    host::ReadWriteLock& lock_;
    const LockHold hold_;
    const std::chrono::milliseconds holdFor_;
    const char* const what_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool ending_ = false;  // the owner goes: let go now
    std::optional<std::chrono::steady_clock::time_point> letGoAt_;
    std::thread thread_;  // last: it starts once everything it reads is made
};

}  // namespace sim
