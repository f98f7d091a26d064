#pragma once
// What Menus keeps, shared by the files that implement it (menus.cpp, menu_table.cpp,
// menu_events.cpp, main_heap.cpp, menu_host_functions.cpp). Nothing outside Menus sees it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/layouts/building_blocks.h"
#include "host/layouts/ui.h"
#include "menus/menus.h"

namespace sim {

struct Menus::State {
    State(HostImage& image, UiRuntime& ui, WorldArena& arena)
        : image(image), ui(ui), arena(arena) {}

    HostImage& image;
    UiRuntime& ui;
    WorldArena& arena;

    host::ui::UserInterface* userInterface = nullptr;
    host::PooledString* consoleName = nullptr;  // the name ConsoleMenuName hands out
    std::map<std::string, host::PooledStringEntry*, std::less<>> interned;

    // The main heap: its live blocks and their sizes.
    std::map<const void*, std::size_t> liveBlocks;
    std::size_t allocations = 0;
    std::size_t frees = 0;

    std::vector<host::EventSink*> gameSinks;
    std::vector<SeenMenuEvent> seenEvents;

    std::map<std::string, GFxValue, std::less<>> stages;  // by open menu: the game's hold
    ScrollAnswer scrollAnswer;
    bool scrollMethodResult = true;
    std::vector<ScrollMethodCall> scrollMethodCalls;
};

namespace menus_detail {

// The game's hash of a pointer key (see menu_table.cpp).
std::uint32_t PointerKeyHash(std::uint64_t key, std::uint32_t seed);

using MenuTable = host::HostHashSet<host::ui::MenuTableEntry>;
void InitializeTable(MenuTable& table, WorldArena& arena, std::uint32_t capacity);
// Puts the entry (its `next` ignored) into the table; the name must not be in it.
void InsertEntry(MenuTable& table, const host::ui::MenuTableEntry& entry);
host::ui::MenuTableEntry* FindEntry(const MenuTable& table, host::PooledString name);
bool EraseEntry(MenuTable& table, host::PooledString name);
// How many entries lie in the chain that starts at the slot (0 for a free slot).
std::size_t ChainLength(const MenuTable& table, std::uint32_t slot);

// The main heap's blocks, as the game's own code takes and gives them.
void* AllocateBlock(Menus::State& state, std::size_t size);
void FreeBlock(Menus::State& state, const void* block, const char* who);
bool IsLiveBlock(const Menus::State& state, const void* block, std::size_t atLeast);

// The game's own sinks and the host functions of this part.
host::EventSink* MakeGameSink(WorldArena& arena);
void InstallMenuHostFunctions(HostImage& image);
// The game's own way to put a sink at the front of the list (runtime 1.9.4's host function).
void AddSinkAtFront(Menus& menus, Menus::State& state, host::EventSink* sink);

}  // namespace menus_detail

}  // namespace sim
