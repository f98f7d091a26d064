/*
 * Tries the orders in which several takers can interleave their steps on a lock of two words, and
 * reports the first order that breaks a rule. ExploreSchedules calls LockExplorer::Run once per
 * schedule and builds the next one from the decisions it returns. Run picks a taker for each turn,
 * Advance reruns that taker's code, and the SteppedWords operations in that code lead back into
 * Step. A taker's code must be deterministic and reach shared state only through its SteppedWords,
 * because it is replayed many times.
 */
#include "lock_schedules.h"

#include <algorithm>
#include <cstdio>

namespace testing_support {
namespace {

// Unwinds a taker's code at its next step not yet made.
struct Paused {};

// The first limit bounds one schedule, so takers that retry forever are reported instead of
// hanging the test; the second bounds the whole exploration. Exceeding either counts as a
// violation.
constexpr std::size_t kMostSteps = 400;
constexpr std::size_t kMostSchedules = 500000;

// Values below 0x10000 print in decimal and larger ones as eight hex digits: 65535 stays "65535",
// 65536 becomes "0x00010000". The longest text has ten characters.
std::string Number(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, value < 0x10000 ? "%u" : "0x%08X", value);
    return text;
}

}  // namespace

// Runs on one thread. A taker's code is run again from its start for each of its steps: the
// steps it has made replay their recorded results, the next one is made on the words, and the
// one after that unwinds it (`Paused`). So each taker stands at a known next step between turns,
// with no thread of its own.
class LockExplorer {
public:
    // One turn: the takers that could go on, in ascending order, and the one that did.
    // ExploreSchedules needs that order for its search.
    struct Decision {
        std::vector<std::size_t> enabled;
        std::size_t chosen;
    };

    // Keeps references only, so the lock and the takers must outlive the explorer.
    LockExplorer(const SharedLock& lock, const std::vector<Taker>& takers)
        : lock_(lock), takers_(takers) {}

    // One schedule: the choices of `prefix`, then always the first taker that may go on.
    std::vector<Decision> Run(const std::vector<std::size_t>& prefix);
    // Run does not clear this, so an explorer that has found a violation cannot be used for
    // another schedule.
    const std::string& Violation() const { return violation_; }

    // For the taker's words. An operation of the taker: `operation` makes it on the words, and
    // returns its result and what it did.
    std::uint32_t Step(std::size_t taker, bool isWait,
                       const std::function<std::uint32_t(std::string&)>& operation);
    void Fault(std::size_t taker, const std::string& message);
    void Mark(std::size_t taker, const Hold* hold);
    // Words are told apart by address, so takers must work on the lock's own words and not on
    // copies.
    const char* NameOf(const std::uint32_t& word) const {
        return &word == lock_.words[0] ? lock_.wordNames[0] : lock_.wordNames[1];
    }

private:
    struct State {
        std::vector<std::uint32_t> results;  // of the steps made, in order
        std::size_t marksMade = 0;
        bool done = false;
        bool nextIsWait = false;
        // The words' version when the taker's current attempt began (its first step after a
        // wait): a wait is worth a turn only once the words changed since.
        std::uint64_t attemptVersion = 0;
        bool attemptBegins = true;
        std::vector<Hold> holds;
        // While its code runs again: how far it is, and whether its next step may be made.
        std::size_t replayedSteps = 0;
        std::size_t replayedMarks = 0;
        bool mayStep = false;
    };

    // Runs the taker's code up to its next step (making one first when `makeOne`).
    void Advance(std::size_t taker, bool makeOne);
    void Fail(const std::string& message);
    void CheckHolds(std::size_t taker);
    void CheckWords();

    const SharedLock& lock_;
    const std::vector<Taker>& takers_;
    std::vector<State> states_;
    std::vector<std::string> trace_;
    std::uint64_t version_ = 0;  // counts the steps that changed a word
    std::string violation_;
};

// Only the first violation is kept, with the trace as it stands at that moment.
void LockExplorer::Fail(const std::string& message) {
    if (violation_.empty()) {
        violation_ = message + "\nafter these steps:";
        for (const std::string& step : trace_) {
            violation_ += "\n  " + step;
        }
    }
}

// Holds of two takers conflict when at least one of them is a write; readers may overlap, and a
// taker's own nested holds do not count. Checking as a hold is added is enough, since dropping one
// cannot create a conflict.
void LockExplorer::CheckHolds(std::size_t taker) {
    const bool writes =
        std::count(states_[taker].holds.begin(), states_[taker].holds.end(), Hold::kWrite) != 0;
    for (std::size_t other = 0; other < states_.size(); ++other) {
        const std::vector<Hold>& holds = states_[other].holds;
        const bool otherWrites = std::count(holds.begin(), holds.end(), Hold::kWrite) != 0;
        if (other != taker && !holds.empty() && (writes || otherWrites)) {
            Fail(takers_[taker].name + " and " + takers_[other].name + " hold the lock at once");
            return;
        }
    }
}

// Compares the words with the holds the takers have announced. A write hold requires the first
// word to be the holder's thread id, so a lock explored here must keep its owner there.
void LockExplorer::CheckWords() {
    const std::uint32_t first = *lock_.words[0];
    const std::uint32_t second = *lock_.words[1];
    if (lock_.broken) {
        if (const std::string broken = lock_.broken(first, second); !broken.empty()) {
            Fail(broken);
            return;
        }
    }
    for (std::size_t taker = 0; taker < states_.size(); ++taker) {
        const std::vector<Hold>& holds = states_[taker].holds;
        if (!holds.empty() && lock_.readsFree(first, second)) {
            Fail(takers_[taker].name + " holds the lock while its words read free");
            return;
        }
        const bool writes = std::count(holds.begin(), holds.end(), Hold::kWrite) != 0;
        if (writes && first != takers_[taker].threadId) {
            Fail(takers_[taker].name + " holds the lock while its words name thread " +
                 Number(first));
            return;
        }
    }
}

// Steps already made return their recorded result without running `operation`, so no word is
// changed twice. With two results recorded and a step allowed, calls 0 and 1 replay, call 2 is
// made and uses up the permission, and call 3 notes whether it is a wait and unwinds.
std::uint32_t LockExplorer::Step(std::size_t taker, bool isWait,
                                 const std::function<std::uint32_t(std::string&)>& operation) {
    State& state = states_[taker];
    const std::size_t index = state.replayedSteps++;
    if (index < state.results.size()) {
        return state.results[index];
    }
    if (!state.mayStep) {
        state.nextIsWait = isWait;
        throw Paused{};
    }
    state.mayStep = false;
    std::string what;
    const std::uint32_t result = operation(what);
    state.results.push_back(result);
    trace_.push_back(takers_[taker].name + " " + what);
    return result;
}

// Unwinds like a pause, so the taker's code does not run on past its failed check; the recorded
// violation then ends Run's loop.
void LockExplorer::Fault(std::size_t taker, const std::string& message) {
    Fail(takers_[taker].name + "'s own checks: " + message);
    throw Paused{};
}

// Marks are not steps, but they are replayed too, so they have a count of their own to take effect
// once. A null `hold` means leaving and drops the latest hold.
void LockExplorer::Mark(std::size_t taker, const Hold* hold) {
    State& state = states_[taker];
    if (state.replayedMarks++ < state.marksMade) {
        return;
    }
    ++state.marksMade;
    if (hold != nullptr) {
        state.holds.push_back(*hold);
        CheckHolds(taker);
        CheckWords();
    } else if (!state.holds.empty()) {
        state.holds.pop_back();
    }
}

// Starts the taker's code over; it ends by returning, which makes the taker done, or by Paused at
// its next unmade step. The code must let that exception through.
void LockExplorer::Advance(std::size_t taker, bool makeOne) {
    State& state = states_[taker];
    state.replayedSteps = 0;
    state.replayedMarks = 0;
    state.mayStep = makeOne;
    SteppedWords words(*this, taker, takers_[taker].threadId);
    try {
        takers_[taker].run(words);
        state.done = true;
    } catch (const Paused&) {
    }
}

std::vector<LockExplorer::Decision> LockExplorer::Run(const std::vector<std::size_t>& prefix) {
    *lock_.words[0] = 0;
    *lock_.words[1] = 0;
    states_.assign(takers_.size(), State{});
    trace_.clear();
    version_ = 0;
    // Brings each taker to its first step, so that nextIsWait is known before the first choice.
    for (std::size_t taker = 0; taker < takers_.size(); ++taker) {
        Advance(taker, false);
    }
    std::vector<Decision> decisions;
    while (violation_.empty()) {
        std::vector<std::size_t> enabled;
        std::string waiting;
        for (std::size_t taker = 0; taker < states_.size(); ++taker) {
            const State& state = states_[taker];
            if (state.done) {
                continue;
            }
            waiting += (waiting.empty() ? "" : " and ") + takers_[taker].name;
            // If no word changed since the attempt began, a retry would read the same values and
            // wait again. An attempt begun at version 3 may wait only once the version has moved
            // on, say to 4.
            if (!state.nextIsWait || state.attemptVersion != version_) {
                enabled.push_back(taker);
            }
        }
        if (enabled.empty()) {
            // Takers that are left but cannot go on are a deadlock; with none left, the schedule
            // is simply complete.
            if (!waiting.empty()) {
                Fail(waiting + " can never go on: the words no longer change");
            }
            break;
        }
        if (decisions.size() == kMostSteps) {
            Fail("the takers are not through after " + std::to_string(kMostSteps) + " steps");
            break;
        }
        const std::size_t chosen =
            decisions.size() < prefix.size() ? prefix[decisions.size()] : enabled.front();
        // The prefix comes from an earlier run with the same choices up to here, so its taker must
        // be able to go on again.
        if (std::find(enabled.begin(), enabled.end(), chosen) == enabled.end()) {
            Fail("a schedule could not be replayed: the takers are not deterministic");
            break;
        }
        decisions.push_back({std::move(enabled), chosen});

        State& state = states_[chosen];
        // A wait ends the attempt, and the next other step opens a new one. The version is noted
        // before that step is made, so a change by the taker itself also lets it take its wait.
        if (state.nextIsWait) {
            state.attemptBegins = true;
        } else if (state.attemptBegins) {
            state.attemptVersion = version_;
            state.attemptBegins = false;
        }
        const std::uint32_t before[2] = {*lock_.words[0], *lock_.words[1]};
        Advance(chosen, true);
        // Values are compared, so a lost swap or a store of the same value does not enable a
        // waiting taker.
        if (*lock_.words[0] != before[0] || *lock_.words[1] != before[1]) {
            ++version_;
        }
        CheckWords();
    }
    const std::uint32_t first = *lock_.words[0];
    const std::uint32_t second = *lock_.words[1];
    // With no holder left, CheckWords cannot notice a leftover owner or count, so the end state is
    // tested here.
    if (violation_.empty() && !lock_.readsFree(first, second)) {
        Fail(std::string("the lock ends held: ") + lock_.wordNames[0] + " " + Number(first) + ", " +
             lock_.wordNames[1] + " " + Number(second));
    }
    return decisions;
}

std::uint32_t SteppedWords::Load(std::uint32_t& word) {
    return explorer_.Step(taker_, false, [&](std::string& what) {
        what = std::string("reads ") + explorer_.NameOf(word) + " " + Number(word);
        return word;
    });
}

void SteppedWords::Store(std::uint32_t& word, std::uint32_t value) {
    explorer_.Step(taker_, false, [&](std::string& what) {
        word = value;
        what = std::string("writes ") + explorer_.NameOf(word) + " " + Number(value);
        return 0u;
    });
}

std::uint32_t SteppedWords::Exchange(std::uint32_t& word, std::uint32_t value) {
    return explorer_.Step(taker_, false, [&](std::string& what) {
        const std::uint32_t previous = word;
        word = value;
        what = std::string("exchanges ") + explorer_.NameOf(word) + " " + Number(previous) +
               " for " + Number(value);
        return previous;
    });
}

// Succeeds whenever the values match; spurious failures are not modelled. The outcome passes
// through Step as 1 or 0, so it can be recorded and replayed like any other result.
bool SteppedWords::CompareExchange(std::uint32_t& word, std::uint32_t expected,
                                   std::uint32_t desired) {
    return explorer_.Step(taker_, false, [&](std::string& what) {
        const std::uint32_t found = word;
        const bool swapped = found == expected;
        if (swapped) {
            word = desired;
        }
        what = std::string("swaps ") + explorer_.NameOf(word) + " " + Number(expected) + " -> " +
               Number(desired) + (swapped ? " (won)" : " (lost: it is " + Number(found) + ")");
        return static_cast<std::uint32_t>(swapped);
    }) != 0;
}

std::uint32_t SteppedWords::FetchAdd(std::uint32_t& word, std::uint32_t n) {
    return explorer_.Step(taker_, false, [&](std::string& what) {
        const std::uint32_t previous = word;
        word = previous + n;
        what = std::string("counts ") + explorer_.NameOf(word) + " up: " + Number(previous) +
               " -> " + Number(word);
        return previous;
    });
}

// The arithmetic is unsigned: taking 1 from 0 wraps to 0xFFFFFFFF, and the trace shows it.
std::uint32_t SteppedWords::FetchSub(std::uint32_t& word, std::uint32_t n) {
    return explorer_.Step(taker_, false, [&](std::string& what) {
        const std::uint32_t previous = word;
        word = previous - n;
        what = std::string("counts ") + explorer_.NameOf(word) + " down: " + Number(previous) +
               " -> " + Number(word);
        return previous;
    });
}

// Changes no word. The `true` marks the step as a wait, which Run holds back until a word has
// changed.
void SteppedWords::Wait(std::uint32_t) {
    explorer_.Step(taker_, true, [](std::string& what) {
        what = "waits";
        return 0u;
    });
}

void SteppedWords::Fault(const char* message) {
    explorer_.Fault(taker_, message);
}

// The extra step gives the other takers turns while the hold is in place. Without it, taking and
// leaving could fall between the same two steps and an overlap would go unseen.
void SteppedWords::Holding(Hold hold) {
    explorer_.Mark(taker_, &hold);
    explorer_.Step(taker_, false, [](std::string& what) {
        what = "uses what the lock guards";
        return 0u;
    });
}

// Must come before the steps that free the words, or CheckWords would find a holder of a free
// lock.
void SteppedWords::Leaving() {
    explorer_.Mark(taker_, nullptr);
}

Exploration ExploreSchedules(const SharedLock& lock, const std::vector<Taker>& takers) {
    LockExplorer explorer(lock, takers);
    Exploration result;
    std::vector<std::size_t> prefix;
    for (;;) {
        std::vector<LockExplorer::Decision> decisions = explorer.Run(prefix);
        ++result.schedules;
        if (!explorer.Violation().empty()) {
            result.violation = explorer.Violation();
            return result;
        }
        // The next schedule: the last decision that still has a later choice takes it.
        prefix.clear();
        // Searches depth first. With takers 0 and 1 enabled at each of three turns, choices 0,0,0
        // are followed by 0,0,1; then the last decision has no later choice and is dropped, which
        // leads to the prefix 0,1.
        while (!decisions.empty()) {
            const LockExplorer::Decision& last = decisions.back();
            const auto next =
                std::upper_bound(last.enabled.begin(), last.enabled.end(), last.chosen);
            if (next != last.enabled.end()) {
                for (std::size_t index = 0; index + 1 < decisions.size(); ++index) {
                    prefix.push_back(decisions[index].chosen);
                }
                prefix.push_back(*next);
                break;
            }
            decisions.pop_back();
        }
        // Every decision was at its last choice, so no schedule is left and the violation stays
        // empty.
        if (decisions.empty()) {
            return result;
        }
        // Tested only when another schedule remains, so an exploration that needs exactly the
        // limit still passes.
        if (result.schedules == kMostSchedules) {
            result.violation = "more than " + std::to_string(kMostSchedules) + " schedules";
            return result;
        }
    }
}

}  // namespace testing_support
