// The plugin's lock takers against the game's, in every order of their steps. Each step is one
// operation on one of a lock's two words; a window of a few instructions that threads would hit
// once in millions of runs is here one schedule among a few hundred. The plugin's steps are the
// module's own (host/lock_protocol.h); the game's are the simulated game's (locks/lock_steps.h).
//
// The older protocol below, gated on the owner word, is kept only to show that these schedules
// see what it lets through.

#include "lock_schedules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "game_numbers.h"
#include "host/layouts/building_blocks.h"
#include "host/lock_protocol.h"
#include "locks/lock_steps.h"

namespace {

using testing_support::Exploration;
using testing_support::ExploreSchedules;
using testing_support::Hold;
using testing_support::SharedLock;
using testing_support::SteppedWords;
using testing_support::Taker;

constexpr std::uint32_t kPluginThread = 0x1A40;
constexpr std::uint32_t kGameThread = 0x2B7C;
constexpr std::uint32_t kHeldForWriting = sim::game_numbers::read_write_lock::kHeldForWriting;
constexpr std::uint32_t kHolds = sim::game_numbers::read_write_lock::kHolds;

struct Locks {
    host::SpinLock spin{};
    host::ReadWriteLock list{};
};

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

SharedLock SpinWords(host::SpinLock& lock) {
    return {{&lock.ownerThreadId, &lock.recursionCount},
            {"owner", "count"},
            [](std::uint32_t, std::uint32_t count) {
                return count >= 0x80000000 ? "the count went below zero: " + Hex(count)
                                           : std::string();
            },
            [](std::uint32_t, std::uint32_t count) { return count == 0; }};
}

SharedLock ListWords(host::ReadWriteLock& lock) {
    return {{&lock.writerThreadId, &lock.lockWord},
            {"writer", "word"},
            [](std::uint32_t, std::uint32_t word) {
                // A count below zero wraps to the top of the holds.
                return (word & kHolds) >= (kHolds & 0xFFFF0000)
                           ? "the count of holds went below zero: " + Hex(word)
                           : std::string();
            },
            [](std::uint32_t, std::uint32_t word) { return word == 0; }};
}

// --- The game's takers ---

void GameSpinHold(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeSpin(locks.spin, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    sim::lock_steps::LeaveSpin(locks.spin, words);
}

void GameSpinHoldTwice(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeSpin(locks.spin, words);
    words.Holding(Hold::kWrite);
    GameSpinHold(locks, words);
    words.Leaving();
    sim::lock_steps::LeaveSpin(locks.spin, words);
}

void GameWriteHold(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeWrite(locks.list, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    sim::lock_steps::LeaveWrite(locks.list, words);
}

void GameReadHold(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeRead(locks.list, words);
    words.Holding(Hold::kRead);
    words.Leaving();
    sim::lock_steps::LeaveRead(locks.list, words);
}

// --- The plugin's takers: the menu source's lock while subscribing, the inventory list's lock
// while describing equipment ---

void PluginSpinHold(Locks& locks, SteppedWords& words) {
    host::lock_protocol::TakeSpinLock(locks.spin, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    host::lock_protocol::LeaveSpinLock(locks.spin, words);
}

void PluginListHold(Locks& locks, SteppedWords& words) {
    host::lock_protocol::TakeForWriting(locks.list, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    host::lock_protocol::LeaveWriting(locks.list, words);
}

// The plugin walks the list and calls a game function that takes the list again on its thread.
void PluginListHoldCallingTheGame(Locks& locks, SteppedWords& words) {
    host::lock_protocol::TakeForWriting(locks.list, words);
    words.Holding(Hold::kWrite);
    GameWriteHold(locks, words);
    words.Leaving();
    host::lock_protocol::LeaveWriting(locks.list, words);
}

// The game holds the lock on a thread that then calls into the plugin.
void GameSpinHoldCallingThePlugin(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeSpin(locks.spin, words);
    words.Holding(Hold::kWrite);
    PluginSpinHold(locks, words);
    words.Leaving();
    sim::lock_steps::LeaveSpin(locks.spin, words);
}

void GameWriteHoldCallingThePlugin(Locks& locks, SteppedWords& words) {
    sim::lock_steps::TakeWrite(locks.list, words);
    words.Holding(Hold::kWrite);
    PluginListHold(locks, words);
    words.Leaving();
    sim::lock_steps::LeaveWrite(locks.list, words);
}

// --- The older protocol: the owner word swapped from 0, the count stored plainly ---

void OlderTake(std::uint32_t& owner, std::uint32_t& count, SteppedWords& words) {
    const std::uint32_t self = words.ThreadId();
    if (words.Load(owner) == self) {
        words.Store(count, words.Load(count) + 1);
        return;
    }
    for (std::uint32_t waits = 0; !words.CompareExchange(owner, 0, self); ++waits) {
        words.Wait(waits);
    }
    words.Store(count, 1);
}

void OlderLeave(std::uint32_t& owner, std::uint32_t& count, SteppedWords& words) {
    const std::uint32_t left = words.Load(count) - 1;
    words.Store(count, left);
    if (left == 0) {
        words.Store(owner, 0);
    }
}

void OlderSpinHold(Locks& locks, SteppedWords& words) {
    OlderTake(locks.spin.ownerThreadId, locks.spin.recursionCount, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    OlderLeave(locks.spin.ownerThreadId, locks.spin.recursionCount, words);
}

void OlderListHold(Locks& locks, SteppedWords& words) {
    OlderTake(locks.list.writerThreadId, locks.list.lockWord, words);
    words.Holding(Hold::kWrite);
    words.Leaving();
    OlderLeave(locks.list.writerThreadId, locks.list.lockWord, words);
}

// --- The cases ---

using Body = void (*)(Locks&, SteppedWords&);
enum class Lock { kMenuSource, kInventoryList };

struct Case {
    const char* name;
    Lock lock;
    Body plugin;  // runs on the plugin's thread
    Body game;    // runs on another game thread
};

Exploration Explore(const Case& c) {
    Locks locks;
    const SharedLock shared =
        c.lock == Lock::kMenuSource ? SpinWords(locks.spin) : ListWords(locks.list);
    const std::vector<Taker> takers = {
        {"plugin thread", kPluginThread, [&](SteppedWords& words) { c.plugin(locks, words); }},
        {"game thread", kGameThread, [&](SteppedWords& words) { c.game(locks, words); }},
    };
    return ExploreSchedules(shared, takers);
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class LockSchedulesTest : public testing::TestWithParam<Case> {};

// No schedule lets two holders in where one of them writes, drives a count below zero, leaves a
// taker waiting for ever, or ends with the lock held.
TEST_P(LockSchedulesTest, EveryOrderOfStepsExcludesTheGamesTakers) {
    const Exploration exploration = Explore(GetParam());
    EXPECT_EQ(exploration.violation, "");
    EXPECT_GT(exploration.schedules, 20u) << "the takers hardly met";
}

const Case kCases[] = {
    {"SourceLockAgainstAGameTaker", Lock::kMenuSource, PluginSpinHold, GameSpinHold},
    {"SourceLockAgainstAGameTakerThatTakesItTwice", Lock::kMenuSource, PluginSpinHold,
     GameSpinHoldTwice},
    {"SourceLockTakenInsideTheGamesHoldOnItsThread", Lock::kMenuSource,
     GameSpinHoldCallingThePlugin, GameSpinHold},
    {"ListLockAgainstAGameWriter", Lock::kInventoryList, PluginListHold, GameWriteHold},
    {"ListLockAgainstAGameReader", Lock::kInventoryList, PluginListHold, GameReadHold},
    {"ListLockWhileAGameFunctionTakesItAgainAgainstAWriter", Lock::kInventoryList,
     PluginListHoldCallingTheGame, GameWriteHold},
    {"ListLockWhileAGameFunctionTakesItAgainAgainstAReader", Lock::kInventoryList,
     PluginListHoldCallingTheGame, GameReadHold},
    {"ListLockTakenInsideTheGamesWriteHoldOnItsThread", Lock::kInventoryList,
     GameWriteHoldCallingThePlugin, GameReadHold},
};

INSTANTIATE_TEST_SUITE_P(Plugin, LockSchedulesTest, testing::ValuesIn(kCases), CaseName);

class OlderProtocolSchedulesTest : public testing::TestWithParam<Case> {};

// The schedules are not blind: the owner-gated protocol, against the same game takers, breaks a
// rule in one of them, and the report names the steps.
TEST_P(OlderProtocolSchedulesTest, SomeOrderLetsTwoHoldersIn) {
    const Exploration exploration = Explore(GetParam());
    ASSERT_NE(exploration.violation, "");
    EXPECT_NE(exploration.violation.find("after these steps:\n"), std::string::npos);
    std::cout << GetParam().name << ", schedule " << exploration.schedules << ": "
              << exploration.violation << "\n";
}

const Case kOlderCases[] = {
    {"SourceLockAgainstAGameTaker", Lock::kMenuSource, OlderSpinHold, GameSpinHold},
    {"ListLockAgainstAGameWriter", Lock::kInventoryList, OlderListHold, GameWriteHold},
    {"ListLockAgainstAGameReader", Lock::kInventoryList, OlderListHold, GameReadHold},
};

INSTANTIATE_TEST_SUITE_P(Older, OlderProtocolSchedulesTest, testing::ValuesIn(kOlderCases),
                         CaseName);

}  // namespace
