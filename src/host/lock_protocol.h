#pragma once
// How the game takes and leaves its two locks, step by step. Each step is one operation on one
// of the lock's two words, made through `Words`, so the plugin runs these steps on the words
// themselves and a test can run them one operation at a time between another taker's.
//
// `Words` provides, on a std::uint32_t& word:
//   Load(word), Store(word, value), Exchange(word, value) -> previous,
//   CompareExchange(word, expected, desired) -> whether it swapped,
//   FetchAdd(word, n) and FetchSub(word, n) -> previous;
// and ThreadId() (the caller's Win32 thread id) and Wait(milliseconds) between attempts.

#include <cstdint>

#include "host/layouts/building_blocks.h"

namespace host::lock_protocol {

// A taker's first waits give up only its time slice; later ones sleep a millisecond.
inline constexpr std::uint32_t kYieldingWaits = 10000;

inline std::uint32_t WaitMilliseconds(std::uint32_t waitsSoFar) {
    return waitsSoFar < kYieldingWaits ? 0 : 1;
}

// The spin lock is won by its count: swap it from 0 to 1, then write the owner. The owner only
// counts up.
template <typename Words>
void TakeSpinLock(SpinLock& lock, Words& words) {
    const std::uint32_t self = words.ThreadId();
    if (words.Load(lock.ownerThreadId) == self) {
        words.FetchAdd(lock.recursionCount, 1);
        return;
    }
    for (std::uint32_t waits = 0; !words.CompareExchange(lock.recursionCount, 0, 1); ++waits) {
        words.Wait(WaitMilliseconds(waits));
    }
    words.Store(lock.ownerThreadId, self);
}

// The last hold clears the owner before it gives the count back, so no other thread ever sees
// itself as the owner of a lock it does not hold.
template <typename Words>
void LeaveSpinLock(SpinLock& lock, Words& words) {
    if (words.Load(lock.recursionCount) == 1) {
        words.Store(lock.ownerThreadId, 0);
        words.CompareExchange(lock.recursionCount, 1, 0);
    } else {
        words.FetchSub(lock.recursionCount, 1);
    }
}

// A write hold of the read-write lock is won by swapping the lock word from 0 (no reader, no
// writer) to the write bit and one hold; then the writer is recorded. The recorded writer only
// counts up, so the game's own functions that take the lock on the writer's thread get through.
template <typename Words>
void TakeForWriting(ReadWriteLock& lock, Words& words) {
    const std::uint32_t self = words.ThreadId();
    if (words.Load(lock.writerThreadId) == self) {
        words.FetchAdd(lock.lockWord, 1);
        return;
    }
    constexpr std::uint32_t kOneWriteHold = ReadWriteLock::kWriteBit | 1;
    for (std::uint32_t waits = 0; !words.CompareExchange(lock.lockWord, 0, kOneWriteHold);
         ++waits) {
        words.Wait(WaitMilliseconds(waits));
    }
    words.Store(lock.writerThreadId, self);
}

template <typename Words>
void LeaveWriting(ReadWriteLock& lock, Words& words) {
    if (words.Load(lock.lockWord) == (ReadWriteLock::kWriteBit | 1)) {
        words.Store(lock.writerThreadId, 0);
        words.Exchange(lock.lockWord, 0);
    } else {
        words.FetchSub(lock.lockWord, 1);
    }
}

}  // namespace host::lock_protocol
