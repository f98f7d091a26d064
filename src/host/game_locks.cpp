/*
 * Takes and leaves the game's locks by running the lock_protocol steps on the lock words in place.
 * Each guard takes its lock when built and leaves it when destroyed, with SharedWords supplying
 * the atomic operations, thread id and wait. A guard keeps just a reference, so the lock must
 * outlive it.
 */
#include "host/game_locks.h"

#include <atomic>
#include <cstdint>

#include "host/lock_protocol.h"
#include "platform/platform.h"

namespace host {
namespace {

// The lock words in the game's memory, each step an atomic operation as the game's are.
struct SharedWords {
    static std::atomic_ref<std::uint32_t> At(std::uint32_t& word) {
        return std::atomic_ref<std::uint32_t>(word);
    }
    std::uint32_t Load(std::uint32_t& word) const { return At(word).load(); }
    void Store(std::uint32_t& word, std::uint32_t value) const { At(word).store(value); }
    std::uint32_t Exchange(std::uint32_t& word, std::uint32_t value) const {
        return At(word).exchange(value);
    }
    // `expected` is a copy, so the caller never sees the value found on failure; the strong form
    // fails only when the word differed.
    bool CompareExchange(std::uint32_t& word, std::uint32_t expected, std::uint32_t desired) const {
        return At(word).compare_exchange_strong(expected, desired);
    }
    // Returns the word from before the step: adding 1 to 0 gives 0.
    std::uint32_t FetchAdd(std::uint32_t& word, std::uint32_t n) const {
        return At(word).fetch_add(n);
    }
    std::uint32_t FetchSub(std::uint32_t& word, std::uint32_t n) const {
        return At(word).fetch_sub(n);
    }
    std::uint32_t ThreadId() const { return platform::CurrentThreadId(); }
    void Wait(std::uint32_t milliseconds) const { platform::SleepMilliseconds(milliseconds); }
};

}  // namespace

SpinLockGuard::SpinLockGuard(SpinLock& lock) : lock_(lock) {
    SharedWords words;
    lock_protocol::TakeSpinLock(lock_, words);
}

SpinLockGuard::~SpinLockGuard() {
    // SharedWords holds no state, so a fresh one can leave what another took.
    SharedWords words;
    lock_protocol::LeaveSpinLock(lock_, words);
}

WriteLockGuard::WriteLockGuard(ReadWriteLock& lock) : lock_(lock) {
    SharedWords words;
    lock_protocol::TakeForWriting(lock_, words);
}

WriteLockGuard::~WriteLockGuard() {
    SharedWords words;
    lock_protocol::LeaveWriting(lock_, words);
}

}  // namespace host
