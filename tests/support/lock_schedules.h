#pragma once
// Runs the takers of one lock one word operation at a time, in every order the operations can
// come in, and tells the first order (the schedule) that breaks a lock's rules. The takers are
// real code (the plugin's steps and the simulated game's), given a `SteppedWords` as their words:
// each of its operations is one step, made only when the schedule gives that taker its turn.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class LockExplorer;

// What a taker holds between a take and its leave.
enum class Hold { kRead, kWrite };

class SteppedWords {
public:
    SteppedWords(LockExplorer& explorer, std::size_t taker, std::uint32_t threadId)
        : explorer_(explorer), taker_(taker), threadId_(threadId) {}

    std::uint32_t Load(std::uint32_t& word);
    void Store(std::uint32_t& word, std::uint32_t value);
    std::uint32_t Exchange(std::uint32_t& word, std::uint32_t value);
    bool CompareExchange(std::uint32_t& word, std::uint32_t expected, std::uint32_t desired);
    std::uint32_t FetchAdd(std::uint32_t& word, std::uint32_t n);
    std::uint32_t FetchSub(std::uint32_t& word, std::uint32_t n);
    std::uint32_t ThreadId() const { return threadId_; }
    void Wait(std::uint32_t waitsOrMilliseconds);
    // The game's own points between steps: here every step is one.
    template <typename Step>
    void Reached(Step) {}
    // The game's takers found the words showing a hold that is not theirs.
    void Fault(const char* message);

    // Marks the body sets around what it holds: after a take returns (then one step of using
    // what the lock guards, where others may step too), and before its leave starts.
    void Holding(Hold hold);
    void Leaving();

private:
    LockExplorer& explorer_;
    std::size_t taker_;
    std::uint32_t threadId_;
};

struct Taker {
    std::string name;  // "plugin", "game thread"
    std::uint32_t threadId;
    // Takes, marks its holds and leaves, through the words it is given.
    std::function<void(SteppedWords&)> run;
};

// The lock the takers share: its two words, as they are laid out (offset 0, offset 4).
struct SharedLock {
    std::uint32_t* words[2];
    const char* wordNames[2];
    // A word state no lock may ever show (a count gone below zero), or empty when it may.
    std::function<std::string(std::uint32_t first, std::uint32_t second)> broken;
    // Whether the words say that nobody holds the lock.
    std::function<bool(std::uint32_t first, std::uint32_t second)> readsFree;
};

struct Exploration {
    std::size_t schedules = 0;  // complete schedules run
    // Empty when every schedule kept the rules; otherwise what went wrong, then the schedule,
    // one step a line.
    std::string violation;
};

// Starts from free words for every schedule. The rules: at most one holder while anyone holds
// for writing; no holder while the words read free, and none that writes while the thread word
// (offset 0) names another thread; no word state that `broken` names; no
// fault of the game's takers; every taker gets through (a taker that waits is given its turn
// again only while the words change); and the words end free.
Exploration ExploreSchedules(const SharedLock& lock, const std::vector<Taker>& takers);

}  // namespace testing_support
