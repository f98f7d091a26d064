#pragma once
// The game's own takers and leaves of its spin lock and its read-write lock, one operation on one
// lock word at a time, through `Words`: the simulated game runs them on the words themselves, a
// test one step at a time between another taker's.
//
// `Words` provides, on a std::uint32_t& word: Load, Store, Exchange (-> previous),
// CompareExchange(word, expected, desired) (-> swapped), FetchAdd and FetchSub (-> previous);
// ThreadId(); Wait(waits so far), between two attempts; Reached(LockStep), at each point where a
// test may hold the thread; Fault(message), where the words show a hold that is not the caller's.

#include <cstdint>

#include "game_numbers.h"
#include "host/layouts/building_blocks.h"

namespace sim {

// The points between two steps of the game's takers where a thread can be held.
enum class LockStep {
    kSpinCountWon,      // spin lock: the count swapped from 0 to 1, the owner not yet written
    kSpinOwnerCleared,  // leaving it: the owner cleared, the count not yet swapped back to 0
    kWriteWordWon,      // read-write lock: the word swapped to one write hold, no writer yet
    kWriterCleared,     // leaving that hold: the writer cleared, the word not yet 0
};

namespace lock_steps {

inline constexpr std::uint32_t kWriting = game_numbers::read_write_lock::kHeldForWriting;
inline constexpr std::uint32_t kHolds = game_numbers::read_write_lock::kHolds;

template <typename Words>
void TakeSpin(host::SpinLock& lock, Words& words) {
    const std::uint32_t self = words.ThreadId();
    if (words.Load(lock.ownerThreadId) == self) {
        words.FetchAdd(lock.recursionCount, 1);
        return;
    }
    std::uint32_t waits = 0;
    while (!words.CompareExchange(lock.recursionCount, 0, 1)) {
        words.Wait(waits++);
    }
    words.Reached(LockStep::kSpinCountWon);
    words.Store(lock.ownerThreadId, self);
}

template <typename Words>
void LeaveSpin(host::SpinLock& lock, Words& words) {
    if (words.Load(lock.recursionCount) != 1) {
        words.FetchSub(lock.recursionCount, 1);
        return;
    }
    words.Store(lock.ownerThreadId, 0);
    words.Reached(LockStep::kSpinOwnerCleared);
    if (!words.CompareExchange(lock.recursionCount, 1, 0)) {
        words.Fault("its count changed while its last hold was given back");
    }
}

template <typename Words>
void TakeWrite(host::ReadWriteLock& lock, Words& words) {
    const std::uint32_t self = words.ThreadId();
    if (words.Load(lock.writerThreadId) == self) {
        words.FetchAdd(lock.lockWord, 1);
        return;
    }
    std::uint32_t waits = 0;
    while (!words.CompareExchange(lock.lockWord, 0, kWriting | 1)) {
        words.Wait(waits++);
    }
    words.Reached(LockStep::kWriteWordWon);
    words.Store(lock.writerThreadId, self);
}

template <typename Words>
void LeaveWrite(host::ReadWriteLock& lock, Words& words) {
    if (words.Load(lock.lockWord) != (kWriting | 1)) {
        words.FetchSub(lock.lockWord, 1);
        return;
    }
    words.Store(lock.writerThreadId, 0);
    words.Reached(LockStep::kWriterCleared);
    if (words.Exchange(lock.lockWord, 0) != (kWriting | 1)) {
        words.Fault("its word changed while its last write hold was given back");
    }
}

template <typename Words>
void TakeRead(host::ReadWriteLock& lock, Words& words) {
    std::uint32_t waits = 0;
    for (;;) {
        const std::uint32_t word = words.Load(lock.lockWord);
        if ((word & kWriting) == 0 && words.CompareExchange(lock.lockWord, word, word + 1)) {
            break;
        }
        words.Wait(waits++);
    }
}

template <typename Words>
void LeaveRead(host::ReadWriteLock& lock, Words& words) {
    const std::uint32_t before = words.FetchSub(lock.lockWord, 1);
    if ((before & kWriting) != 0 || (before & kHolds) == 0) {
        words.Fault("a read hold was given back while it held none or a writer held it");
    }
}

}  // namespace lock_steps
}  // namespace sim
