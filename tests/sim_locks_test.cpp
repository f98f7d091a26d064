// The simulated game's spin lock and read-write lock on their real words: what each take and leave
// writes, who waits for whom, the words at each point where a thread can be held, and the
// give-backs that stop the simulation.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/layouts/building_blocks.h"
#include "image/os_memory.h"
#include "locks/game_locks.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWhat = "the test's lock";
constexpr std::uint32_t kWriting = 0x80000000;

// Not a measure of speed: a taker that ignored the hold would be in long before this.
constexpr auto kChanceToGetIn = 100ms;

enum class Hold { kSpin, kRead, kWrite };

struct TestLocks {
    host::SpinLock spin{};
    host::ReadWriteLock readWrite{};
};

void Take(TestLocks& locks, Hold hold) {
    switch (hold) {
        case Hold::kSpin:
            sim::TakeSpinLock(locks.spin, kWhat);
            return;
        case Hold::kRead:
            sim::TakeForReading(locks.readWrite, kWhat);
            return;
        case Hold::kWrite:
            sim::TakeForWriting(locks.readWrite, kWhat);
            return;
    }
}

void GiveBack(TestLocks& locks, Hold hold) {
    switch (hold) {
        case Hold::kSpin:
            sim::GiveBackSpinLock(locks.spin, kWhat);
            return;
        case Hold::kRead:
            sim::GiveBackReading(locks.readWrite, kWhat);
            return;
        case Hold::kWrite:
            sim::GiveBackWriting(locks.readWrite, kWhat);
            return;
    }
}

// Both locks: a thread id at 0 (owner or writer), then the count or lock word.
struct LockWords {
    std::uint32_t thread;
    std::uint32_t count;
    bool operator==(const LockWords&) const = default;
};

void PrintTo(const LockWords& words, std::ostream* out) {
    *out << "{thread " << words.thread << ", count 0x" << std::hex << words.count << std::dec
         << "}";
}

// Loaded atomically: another thread may be between two of its steps on them.
LockWords WordsOf(TestLocks& locks, Hold hold) {
    std::uint32_t& thread =
        hold == Hold::kSpin ? locks.spin.ownerThreadId : locks.readWrite.writerThreadId;
    std::uint32_t& count =
        hold == Hold::kSpin ? locks.spin.recursionCount : locks.readWrite.lockWord;
    return {std::atomic_ref<std::uint32_t>(thread).load(),
            std::atomic_ref<std::uint32_t>(count).load()};
}

// Takes `hold` on a thread of its own, records the words it sees once in, then gives it back.
class OtherTaker {
public:
    OtherTaker(TestLocks& locks, Hold hold)
        : thread_([this, &locks, hold] {
              threadId_ = sim::os::CurrentThreadId();
              Take(locks, hold);
              seen_ = WordsOf(locks, hold);
              entered_ = true;
              GiveBack(locks, hold);
          }) {}

    bool Entered() const { return entered_; }
    void Join() { thread_.join(); }
    // After Join.
    std::uint32_t ThreadId() const { return threadId_; }
    LockWords Seen() const { return seen_; }

private:
    std::atomic<bool> entered_{false};
    std::uint32_t threadId_ = 0;
    LockWords seen_{};
    std::thread thread_;
};

// One thread: recursion counts up and down, the owner and writer are written with the first hold
// and cleared with the last, and readers count up without a writer.
TEST(SimLocksTest, WordsAfterEachTakeAndLeave) {
    const std::uint32_t self = sim::os::CurrentThreadId();
    struct Step {
        bool take;
        Hold hold;
        LockWords after;
    };
    const std::vector<Step> steps = {
        {true, Hold::kSpin, {self, 1}},
        {true, Hold::kSpin, {self, 2}},
        {true, Hold::kSpin, {self, 3}},
        {false, Hold::kSpin, {self, 2}},
        {false, Hold::kSpin, {self, 1}},
        {false, Hold::kSpin, {0, 0}},
        {true, Hold::kSpin, {self, 1}},
        {false, Hold::kSpin, {0, 0}},
        {true, Hold::kWrite, {self, kWriting | 1}},
        {true, Hold::kWrite, {self, kWriting | 2}},
        {true, Hold::kWrite, {self, kWriting | 3}},
        {false, Hold::kWrite, {self, kWriting | 2}},
        {false, Hold::kWrite, {self, kWriting | 1}},
        {false, Hold::kWrite, {0, 0}},
        {true, Hold::kRead, {0, 1}},
        {true, Hold::kRead, {0, 2}},
        {false, Hold::kRead, {0, 1}},
        {false, Hold::kRead, {0, 0}},
        {true, Hold::kWrite, {self, kWriting | 1}},
        {false, Hold::kWrite, {0, 0}},
    };
    TestLocks locks;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.take) {
            Take(locks, step.hold);
        } else {
            GiveBack(locks, step.hold);
        }
        ASSERT_EQ(WordsOf(locks, step.hold), step.after) << "after step " << i;
    }
    EXPECT_EQ(WordsOf(locks, Hold::kSpin), (LockWords{0, 0}));
}

// A taker on another thread against a thread that holds the lock twice: it waits until both holds
// are given back, or, a reader among readers, gets in at once.
TEST(SimLocksTest, TakerOnAnotherThreadWaitsForTheHolds) {
    struct Case {
        const char* name;
        Hold held;
        Hold taker;
        bool waits;
        bool takerIsRecorded;  // as owner or writer
        std::uint32_t countSeenByTaker;
    };
    const std::vector<Case> cases = {
        {"spin lock taker waits for its owner", Hold::kSpin, Hold::kSpin, true, true, 1},
        {"writer waits for readers", Hold::kRead, Hold::kWrite, true, true, kWriting | 1},
        {"writer waits for a writer", Hold::kWrite, Hold::kWrite, true, true, kWriting | 1},
        {"reader waits for a writer", Hold::kWrite, Hold::kRead, true, false, 1},
        {"reader shares with readers", Hold::kRead, Hold::kRead, false, false, 3},
    };
    constexpr int kHolds = 2;
    for (const Case& c : cases) {
        TestLocks locks;
        for (int i = 0; i < kHolds; ++i) {
            Take(locks, c.held);
        }
        OtherTaker taker(locks, c.taker);
        if (c.waits) {
            for (int left = kHolds; left > 0; --left) {
                std::this_thread::sleep_for(kChanceToGetIn);
                EXPECT_FALSE(taker.Entered()) << c.name << ", holds left: " << left;
                GiveBack(locks, c.held);
            }
            taker.Join();
        } else {
            // A reader that waited for readers never gets here: its waits run out and stop the
            // simulation.
            taker.Join();
            for (int i = 0; i < kHolds; ++i) {
                GiveBack(locks, c.held);
            }
        }
        EXPECT_TRUE(taker.Entered()) << c.name;
        const LockWords expected{c.takerIsRecorded ? taker.ThreadId() : 0, c.countSeenByTaker};
        EXPECT_EQ(taker.Seen(), expected) << c.name;
        EXPECT_EQ(WordsOf(locks, c.held), (LockWords{0, 0})) << c.name;
    }
}

// A thread held between two steps of a take or a leave shows the half-done words, and no taker on
// another thread gets in until it goes on.
TEST(SimLocksTest, ThreadHeldAtAPausePointKeepsOthersOut) {
    struct Case {
        const char* name;
        sim::LockStep step;
        Hold holder;
        LockWords atPause;
        Hold taker;
        bool takerIsRecorded;
        std::uint32_t countSeenByTaker;
    };
    const std::vector<Case> cases = {
        {"spin count won, spin taker",
         sim::LockStep::kSpinCountWon,
         Hold::kSpin,
         {0, 1},
         Hold::kSpin,
         true,
         1},
        {"spin owner cleared, spin taker",
         sim::LockStep::kSpinOwnerCleared,
         Hold::kSpin,
         {0, 1},
         Hold::kSpin,
         true,
         1},
        {"write word won, writer",
         sim::LockStep::kWriteWordWon,
         Hold::kWrite,
         {0, kWriting | 1},
         Hold::kWrite,
         true,
         kWriting | 1},
        {"write word won, reader",
         sim::LockStep::kWriteWordWon,
         Hold::kWrite,
         {0, kWriting | 1},
         Hold::kRead,
         false,
         1},
        {"writer cleared, writer",
         sim::LockStep::kWriterCleared,
         Hold::kWrite,
         {0, kWriting | 1},
         Hold::kWrite,
         true,
         kWriting | 1},
        {"writer cleared, reader",
         sim::LockStep::kWriterCleared,
         Hold::kWrite,
         {0, kWriting | 1},
         Hold::kRead,
         false,
         1},
    };
    for (const Case& c : cases) {
        TestLocks locks;
        std::mutex mutex;
        std::condition_variable changed;
        bool paused = false;
        bool released = false;
        bool holderDone = false;
        std::thread holder([&] {
            sim::PauseAtLockStep(c.step, [&] {
                std::unique_lock lock(mutex);
                paused = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            });
            Take(locks, c.holder);
            GiveBack(locks, c.holder);
            sim::PauseAtLockStep(c.step, nullptr);
            std::lock_guard lock(mutex);
            holderDone = true;
            changed.notify_all();
        });
        bool pausedThere = false;
        {
            // A holder that never reaches the step finishes instead.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return paused || holderDone; });
            pausedThere = paused;
        }
        const LockWords atPause = WordsOf(locks, c.holder);
        OtherTaker taker(locks, c.taker);
        std::this_thread::sleep_for(kChanceToGetIn);
        const bool enteredWhilePaused = taker.Entered();
        {
            std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
        holder.join();
        taker.Join();

        EXPECT_TRUE(pausedThere) << c.name;
        EXPECT_EQ(atPause, c.atPause) << c.name;
        EXPECT_FALSE(enteredWhilePaused) << c.name;
        EXPECT_TRUE(taker.Entered()) << c.name;
        const LockWords expected{c.takerIsRecorded ? taker.ThreadId() : 0, c.countSeenByTaker};
        EXPECT_EQ(taker.Seen(), expected) << c.name;
        EXPECT_EQ(WordsOf(locks, c.holder), (LockWords{0, 0})) << c.name;
    }
}

// Holds another thread took and left in place; that thread has ended, so the words name a thread
// that is not the caller.
std::uint32_t TakeOnAnotherThread(TestLocks& locks, Hold hold) {
    std::uint32_t threadId = 0;
    std::thread other([&] {
        threadId = sim::os::CurrentThreadId();
        Take(locks, hold);
    });
    other.join();
    return threadId;
}

// Each give-back that is not the caller's stops the simulation. The caller is the death test's
// own process, whose thread number the parent does not know.
TEST(SimLocksDeathTest, GivingBackWhatTheCallerDoesNotHoldStops) {
    TestLocks spinOfOther;
    const std::string spinOwner = std::to_string(TakeOnAnotherThread(spinOfOther, Hold::kSpin));
    TestLocks writtenByOther;
    const std::string writer = std::to_string(TakeOnAnotherThread(writtenByOther, Hold::kWrite));
    TestLocks writtenBySelf;
    Take(writtenBySelf, Hold::kWrite);
    TestLocks read;
    Take(read, Hold::kRead);
    TestLocks freeLocks;

    const std::string readHold =
        ": the test's lock: a read hold was given back while it held none or a writer held it";
    struct Case {
        const char* name;
        TestLocks& locks;
        Hold giveBack;
        std::string line;  // after the caller's thread number
    };
    const std::vector<Case> cases = {
        {"spin lock of another thread", spinOfOther, Hold::kSpin,
         " gives back the test's lock, held by thread " + spinOwner + " \\(count 1\\)"},
        {"free spin lock", freeLocks, Hold::kSpin,
         " gives back the test's lock, held by thread 0 \\(count 0\\)"},
        {"write hold of another thread", writtenByOther, Hold::kWrite,
         " gives back a write hold of the test's lock \\(writer " + writer + ", word 80000001\\)"},
        {"write hold of a free lock", freeLocks, Hold::kWrite,
         " gives back a write hold of the test's lock \\(writer 0, word 00000000\\)"},
        {"write hold of a lock held for reading", read, Hold::kWrite,
         " gives back a write hold of the test's lock \\(writer 0, word 00000001\\)"},
        {"read hold of a free lock", freeLocks, Hold::kRead, readHold},
        {"read hold of a lock another thread writes", writtenByOther, Hold::kRead, readHold},
        {"read hold of a lock this thread writes", writtenBySelf, Hold::kRead, readHold},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(GiveBack(c.locks, c.giveBack),
                     "^simulated game: thread [0-9]+" + c.line + "\n$")
            << c.name;
    }
    GiveBack(writtenBySelf, Hold::kWrite);
    GiveBack(read, Hold::kRead);
}

}  // namespace
