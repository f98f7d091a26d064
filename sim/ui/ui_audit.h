#pragma once
// What an audit of the simulated UI runtime found: references the plugin kept that nobody
// accounts for, references it dropped that were not its own, and operations the host would not
// accept as given.

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using UiNodeId = std::uint32_t;  // 0 is no node

struct UiNodeReport {
    UiNodeId node = 0;
    std::int32_t count = 0;               // the node's reference count
    std::int32_t held = 0;                // references its parents and the test hold
    std::int32_t releasesAfterDeath = 0;  // releases that arrived with the count already at 0
    std::string description;  // kind, content and where it hangs, e.g. "#7 object {text, ...}"
};

// A string the plugin handed to the movie that is not UTF-8, which the movie shows with U+FFFD in
// place of each broken sequence.
struct UiBrokenText {
    // Where the movie has it: the string's place under the value it was first put in, e.g.
    // "GetExtraData result[3].text" ("#12" for a value nobody holds), or the call it was an
    // argument of, e.g. argument 1 of invoke "root.dispatchEvent".
    std::string where;
    std::string member;  // the member that holds it, e.g. "text"; "" for an element or argument
    std::string bytes;   // as the plugin handed them
};

struct UiAudit {
    std::vector<UiNodeReport> leaked;        // count above what its holders account for
    std::vector<UiNodeReport> overReleased;  // count below its holders, or released at 0
    std::vector<std::string> misuses;        // e.g. a display-object flag that does not match
    // In the order the movie read them. Not a fault of the plugin's by itself: the game's names
    // pass through it as they are.
    std::vector<UiBrokenText> brokenTexts;

    // Whether every reference is accounted for and every operation was as the host takes it.
    bool Clean() const { return leaked.empty() && overReleased.empty() && misuses.empty(); }

    // Several lines for a failing test's message; "clean" when there is nothing to say.
    std::string Describe() const;
};

}  // namespace sim
