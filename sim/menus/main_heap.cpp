// The game's main heap, as far as the menus use it: blocks for the sink list. Blocks come from
// the world's arena, so they lie at the same addresses in every run; a freed block is never
// handed out again, so a late use of it is still told apart.

#include <algorithm>

#include "menus/menus_state.h"
#include "stop.h"
#include "world/world_arena.h"

namespace sim::menus_detail {

void* AllocateBlock(Menus::State& state, std::size_t size) {
    void* block = state.arena.Allocate(std::max<std::size_t>(size, 1));
    state.liveBlocks[block] = size;
    ++state.allocations;
    return block;
}

void FreeBlock(Menus::State& state, const void* block, const char* who) {
    const auto found = state.liveBlocks.find(block);
    if (found == state.liveBlocks.end()) {
        StopSimulation(
            "game",
            "%s frees %p, which is no live block of the main heap (freed twice, or never "
            "allocated there)",
            who, block);
    }
    state.liveBlocks.erase(found);
    ++state.frees;
}

bool IsLiveBlock(const Menus::State& state, const void* block, std::size_t atLeast) {
    const auto found = state.liveBlocks.find(block);
    return found != state.liveBlocks.end() && found->second >= atLeast;
}

}  // namespace sim::menus_detail
