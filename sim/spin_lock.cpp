/*
 * Implements a recursive lock on two fields: the owner's thread id, 0 while the lock is free, and
 * a count of how often the owner has taken it. The id is read and written atomically; the count is
 * a plain field that changes only while the calling thread is the owner.
 */
#include "spin_lock.h"

#include <atomic>
#include <cstdint>

#include "image/os_memory.h"
#include "stop.h"

namespace sim {
namespace {

// The waits of 0 ms before a taker of the lock falls back to waits of 1 ms.
constexpr std::uint32_t kYieldingWaits = 10000;

std::atomic_ref<std::uint32_t> Owner(host::SpinLock& lock) {
    return std::atomic_ref<std::uint32_t>(lock.ownerThreadId);
}

}  // namespace

void TakeSpinLock(host::SpinLock& lock) {
    const std::uint32_t self = os::CurrentThreadId();
    // No other thread stores this thread's id, so a match cannot change under the check and the
    // count can go up without another exchange.
    if (Owner(lock).load(std::memory_order_acquire) == self) {
        ++lock.recursionCount;
        return;
    }
    for (std::uint32_t waits = 0;; ++waits) {
        // A failed exchange overwrites expected with the current owner, so it has to be 0 again
        // for the next attempt.
        std::uint32_t expected = 0;
        if (Owner(lock).compare_exchange_strong(expected, self, std::memory_order_acquire)) {
            break;
        }
        os::SleepMilliseconds(waits < kYieldingWaits ? 0 : 1);
    }
    lock.recursionCount = 1;
}

void GiveBackSpinLock(host::SpinLock& lock, const char* what) {
    const std::uint32_t self = os::CurrentThreadId();
    const std::uint32_t owner = Owner(lock).load(std::memory_order_acquire);
    if (owner != self || lock.recursionCount == 0) {
        StopSimulation("game", "thread %u gives back %s, held by thread %u (count %u)", self, what,
                       owner, lock.recursionCount);
    }
    if (--lock.recursionCount == 0) {
        // The count is already 0 here, and the release order makes it and the guarded data visible
        // to the next taker.
        Owner(lock).store(0, std::memory_order_release);
    }
}

}  // namespace sim
