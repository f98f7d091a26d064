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

struct UiAudit {
    std::vector<UiNodeReport> leaked;        // count above what its holders account for
    std::vector<UiNodeReport> overReleased;  // count below its holders, or released at 0
    std::vector<std::string> misuses;        // e.g. a display-object flag that does not match

    bool Clean() const { return leaked.empty() && overReleased.empty() && misuses.empty(); }

    // Several lines for a failing test's message; "clean" when there is nothing to say.
    std::string Describe() const;
};

}  // namespace sim
