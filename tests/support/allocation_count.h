#pragma once
// Counts heap allocations made through operator new while counting is on, and tells those the
// plugin's own code asked for from those of the simulated game: an allocation belongs to the
// plugin when the nearest caller outside the C and C++ libraries lies in a watched module. It can
// also make one of the plugin's allocations fail, as when memory runs out half-way through a
// call. Finding the caller walks the stack, so counting is for a pass of its own, never a timed
// one. A program that links this replaces operator new for the whole process.

#include <cstdint>

namespace testing_support {

struct AllocationCount {
    std::uint64_t plugin = 0;  // asked for by a watched module's code
    std::uint64_t all = 0;
};

// Watches the module `handle` (from dlopen); call before counting starts.
void WatchModule(void* handle);

// Counts from now on; with `failPluginAllocation` N above 0, the N-th allocation a watched module
// asks for throws std::bad_alloc instead (the nothrow forms give null).
void StartCountingAllocations(std::uint64_t failPluginAllocation = 0);
AllocationCount StopCountingAllocations();

}  // namespace testing_support
