#pragma once
// Counts heap allocations made through operator new while counting is on, and tells those the
// plugin's own code asked for from those of the simulated game: an allocation belongs to the
// plugin when the nearest caller outside the C and C++ libraries lies in a watched module.
// Finding the caller walks the stack, so counting is for a pass of its own, never a timed one.

#include <cstdint>

namespace bench {

struct AllocationCount {
    std::uint64_t plugin = 0;  // asked for by a watched module's code
    std::uint64_t all = 0;
};

// Watches the module `handle` (from dlopen); call before counting starts.
void WatchModule(void* handle);

void StartCountingAllocations();
AllocationCount StopCountingAllocations();

}  // namespace bench
