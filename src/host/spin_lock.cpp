/*
 * Takes and frees a recursive lock through its owner field, where 0 means free; the plain count is
 * touched only while owning.
 */
#include "host/spin_lock.h"

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace host {
namespace {

// The waits of 0 ms before the lock's takers fall back to waits of 1 ms.
constexpr std::uint32_t kYieldingWaits = 10000;

std::atomic_ref<std::uint32_t> Owner(SpinLock& lock) {
    return std::atomic_ref<std::uint32_t>(lock.ownerThreadId);
}

}  // namespace

SpinLockGuard::SpinLockGuard(SpinLock& lock) : lock_(lock) {
    const std::uint32_t self = platform::CurrentThreadId();
    if (Owner(lock_).load(std::memory_order_acquire) == self) {
        ++lock_.recursionCount;
        return;
    }
    for (std::uint32_t waits = 0;; ++waits) {
        // Reset on each pass, because a failed exchange overwrites it with the current owner.
        std::uint32_t expected = 0;
        if (Owner(lock_).compare_exchange_strong(expected, self, std::memory_order_acquire)) {
            break;
        }
        platform::SleepMilliseconds(waits < kYieldingWaits ? 0 : 1);
    }
    lock_.recursionCount = 1;
}

SpinLockGuard::~SpinLockGuard() {
    // With two nested guards the count goes 2, 1, 0, and only the last frees the owner.
    if (--lock_.recursionCount == 0) {
        Owner(lock_).store(0, std::memory_order_release);
    }
}

}  // namespace host
