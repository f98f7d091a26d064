/*
 * Runs the lock_steps algorithms on the lock words in the game's memory, with atomic operations,
 * the system's thread numbers and its sleep. Each take or give-back builds a short-lived GameWords
 * and passes it with the lock to the matching template, which calls back for its accesses, waits
 * and pause points. Spin and write holds are checked against the calling thread before anything
 * changes. A read hold is checked only inside LeaveRead, because the word counts readers without
 * naming them.
 */
#include "locks/game_locks.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>

#include "image/os_memory.h"
#include "stop.h"

namespace sim {
namespace {

// The game's waits: the first give up the time slice, later ones sleep a millisecond.
constexpr std::uint32_t kYieldingWaits = 10000;
// A taker still waiting after this many waits (over ten seconds) waits on a lock that no thread
// holds any more: a count driven below zero, or a hold given back on the wrong word.
constexpr std::uint32_t kHopelessWaits = kYieldingWaits + 10000;

// Kept per thread, so a pause holds only the thread that set it and the map needs no lock.
thread_local std::map<LockStep, std::function<void()>> pausesOfThisThread;

// The lock's words in the game's memory, each step one atomic operation.
class GameWords {
public:
    // `first` is the lock's word at offset 0; the other follows it.
    GameWords(const char* what, std::uint32_t* first) : what_(what), first_(first) {}

    std::uint32_t Load(std::uint32_t& word) const { return At(word).load(); }
    void Store(std::uint32_t& word, std::uint32_t value) const { At(word).store(value); }
    std::uint32_t Exchange(std::uint32_t& word, std::uint32_t value) const {
        return At(word).exchange(value);
    }
    bool CompareExchange(std::uint32_t& word, std::uint32_t expected, std::uint32_t desired) const {
        // The strong form matters: LeaveSpin takes a failed swap as proof that the count changed,
        // and a weak exchange may fail without that. The value seen on failure lands in the local
        // `expected` and is dropped.
        return At(word).compare_exchange_strong(expected, desired);
    }
    std::uint32_t FetchAdd(std::uint32_t& word, std::uint32_t n) const {
        return At(word).fetch_add(n);
    }
    std::uint32_t FetchSub(std::uint32_t& word, std::uint32_t n) const {
        return At(word).fetch_sub(n);
    }
    std::uint32_t ThreadId() const { return os::CurrentThreadId(); }

    // With waitsSoFar at 9999 the thread still yields, 10000 brings the first one-millisecond
    // sleep, and 20000 stops the simulation.
    void Wait(std::uint32_t waitsSoFar) const {
        if (waitsSoFar >= kHopelessWaits) {
            StopSimulation("game",
                           "thread %u has waited over ten seconds for %s (words %08X %08X): no "
                           "thread holds it that could let go",
                           ThreadId(), what_, At(first_[0]).load(), At(first_[1]).load());
        }
        os::SleepMilliseconds(waitsSoFar < kYieldingWaits ? 0 : 1);
    }

    void Reached(LockStep step) const {
        const auto found = pausesOfThisThread.find(step);
        if (found != pausesOfThisThread.end()) {
            // The function runs from inside the map, so it must not replace or clear the pause of
            // its own step.
            found->second();
        }
    }

    [[noreturn]] void Fault(const char* message) const {
        StopSimulation("game", "thread %u: %s: %s", ThreadId(), what_, message);
    }

private:
    static std::atomic_ref<std::uint32_t> At(std::uint32_t& word) {
        return std::atomic_ref<std::uint32_t>(word);
    }

    const char* what_;
    std::uint32_t* first_;
};

}  // namespace

void TakeSpinLock(host::SpinLock& lock, const char* what) {
    GameWords words(what, &lock.ownerThreadId);
    lock_steps::TakeSpin(lock, words);
}

void GiveBackSpinLock(host::SpinLock& lock, const char* what) {
    GameWords words(what, &lock.ownerThreadId);
    const std::uint32_t owner = words.Load(lock.ownerThreadId);
    const std::uint32_t count = words.Load(lock.recursionCount);
    // Checked before LeaveSpin, which looks at the count alone and would lower another thread's
    // hold.
    if (owner != words.ThreadId() || count == 0) {
        StopSimulation("game", "thread %u gives back %s, held by thread %u (count %u)",
                       words.ThreadId(), what, owner, count);
    }
    lock_steps::LeaveSpin(lock, words);
}

// Not for a thread that already writes under this lock: TakeRead waits for the writing bit to
// clear without looking at the writer, so the thread would wait for itself.
void TakeForReading(host::ReadWriteLock& lock, const char* what) {
    GameWords words(what, &lock.writerThreadId);
    lock_steps::TakeRead(lock, words);
}

void GiveBackReading(host::ReadWriteLock& lock, const char* what) {
    GameWords words(what, &lock.writerThreadId);
    lock_steps::LeaveRead(lock, words);
}

void TakeForWriting(host::ReadWriteLock& lock, const char* what) {
    GameWords words(what, &lock.writerThreadId);
    lock_steps::TakeWrite(lock, words);
}

void GiveBackWriting(host::ReadWriteLock& lock, const char* what) {
    GameWords words(what, &lock.writerThreadId);
    const std::uint32_t writer = words.Load(lock.writerThreadId);
    const std::uint32_t word = words.Load(lock.lockWord);
    // Nested write holds pass: taken twice, the word is kWriting | 2, and the first give-back
    // leaves kWriting | 1 with the writer still set.
    if (writer != words.ThreadId() || (word & lock_steps::kWriting) == 0 ||
        (word & lock_steps::kHolds) == 0) {
        StopSimulation("game", "thread %u gives back a write hold of %s (writer %u, word %08X)",
                       words.ThreadId(), what, writer, word);
    }
    lock_steps::LeaveWrite(lock, words);
}

void PauseAtLockStep(LockStep step, std::function<void()> pause) {
    if (pause) {
        pausesOfThisThread[step] = std::move(pause);
    } else {
        pausesOfThisThread.erase(step);
    }
}

}  // namespace sim
