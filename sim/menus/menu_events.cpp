// The menu open/close event source: its spin lock, its list of sinks (grown from the main heap),
// the game's own sinks, and the game's broadcast of an event.

#include <algorithm>
#include <cstring>

#include "game_numbers.h"
#include "image/game_slots.h"
#include "locks/game_locks.h"
#include "menus/menus_state.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_arena.h"

namespace sim {

using namespace game_numbers;
using namespace menus_detail;

namespace {

// How many entries the game adds when its list is full.
constexpr std::uint32_t kSinkListGrowth = 10;

using Receive = host::EventSink::Receive<host::ui::MenuOpenCloseEvent>;

// Sits in slot 0 of the table below, so a destroy call made through a game sink's table ends the
// run here.
void HOSTCALL GameSinkDestroy(host::EventSink*) {
    StopSimulation("game",
                   "a sink of the game's own was destroyed; nobody but the game may do that");
}

// The game's sinks share this function and one record, so an event that reaches two of them is
// stored twice. The sink argument goes unused: the record is found through CurrentMenus, which is
// why a missing Menus stops the run.
host::EventResult HOSTCALL GameSinkReceive(host::EventSink*,
                                           const host::ui::MenuOpenCloseEvent* event,
                                           host::EventSource*) {
    Menus* menus = CurrentMenus();
    if (menus == nullptr || event == nullptr) {
        StopSimulation("game",
                       "a sink of the game's own received an event with no menus or no event");
    }
    // The event lies on the sender's stack and is gone after the broadcast, so the name is kept as
    // text.
    menus->Internal().seenEvents.push_back(
        SeenMenuEvent{PooledStringText(event->menuName), event->opening != 0});
    return event_result::kContinue;
}

// The order is the layout callers index by: destroy at 0, receive at 1. The assertion below breaks
// the build if the slot number the broadcast uses no longer matches.
const void* const kGameSinkTable[] = {reinterpret_cast<const void*>(&GameSinkDestroy),
                                      reinterpret_cast<const void*>(&GameSinkReceive)};
static_assert(slots::kEventSinkReceive == 1);

// Moves the list to a block of `capacity` entries from the main heap and frees the old block.
void MoveSinks(Menus::State& state, host::HostArray<host::EventSink*>& sinks,
               std::uint32_t capacity) {
    // `capacity` must be at least `sinks.count`, because the copy below moves `count` pointers
    // whatever the new size is. `count` itself does not change.
    auto* elements =
        static_cast<host::EventSink**>(AllocateBlock(state, capacity * sizeof(host::EventSink*)));
    // A list that has no block yet has nothing to copy or free. Otherwise the copy must come
    // before the free, and pointers into the old block are stale afterwards.
    if (sinks.elements != nullptr) {
        std::memcpy(elements, sinks.elements, sinks.count * sizeof(host::EventSink*));
        FreeBlock(state, sinks.elements, "the game");
    }
    sinks.elements = elements;
    sinks.capacity = capacity;
}

// The checks build on each other: count against capacity, then capacity against the heap's record
// of the block, and only then are entries read, so the loop stays inside a live block.
void CheckSinkList(const Menus::State& state, const host::EventSource& source, const char* when) {
    const host::HostArray<host::EventSink*>& sinks = source.sinks;
    if (sinks.count > sinks.capacity) {
        StopSimulation("game", "the menu open/close sink list holds %u sinks in room for %u, %s",
                       sinks.count, sinks.capacity, when);
    }
    // A capacity of 0 needs no block. A block larger than the capacity passes too, since
    // IsLiveBlock asks only for a minimum size.
    if (sinks.capacity != 0 &&
        !IsLiveBlock(state, sinks.elements, sinks.capacity * sizeof(host::EventSink*))) {
        StopSimulation(
            "game",
            "the menu open/close sink list's elements %p are no live main-heap block of %u "
            "entries, %s",
            static_cast<void*>(sinks.elements), sinks.capacity, when);
    }
    for (std::uint32_t index = 0; index < sinks.count; ++index) {
        if (sinks.elements[index] == nullptr) {
            StopSimulation("game", "the menu open/close sink list holds a null sink at %u, %s",
                           index, when);
        }
    }
}

}  // namespace

namespace menus_detail {

// The sinks differ only by address, which is what the searches in the list compare.
host::EventSink* MakeGameSink(WorldArena& arena) {
    auto* sink = static_cast<host::EventSink*>(arena.Allocate(sizeof(host::EventSink)));
    sink->vtable = const_cast<void*>(static_cast<const void*>(kGameSinkTable));
    return sink;
}

// A sink already in the list keeps its place and is not added twice. The search runs under the
// lock, so the list cannot change between it and the insertion for others who take the lock.
void AddSinkAtFront(Menus& menus, Menus::State& state, host::EventSink* sink) {
    host::EventSource& source = *menus.MenuOpenCloseSource();
    menus.LockSource();
    host::HostArray<host::EventSink*>& sinks = source.sinks;
    host::EventSink** end = sinks.elements + sinks.count;
    if (std::find(sinks.elements, end, sink) == end) {
        // A full list of 2 grows to 2 + 10 = 12 entries. `end` points into the old block after
        // this, so the code below goes through `sinks.elements` again.
        if (sinks.count == sinks.capacity) {
            MoveSinks(state, sinks, sinks.capacity + kSinkListGrowth);
        }
        // Source and target overlap, hence memmove: [A, B] becomes [A, A, B], then the new sink
        // overwrites the first entry. The slot at `count` must exist, which the growth above
        // ensures.
        std::memmove(sinks.elements + 1, sinks.elements, sinks.count * sizeof(host::EventSink*));
        sinks.elements[0] = sink;
        ++sinks.count;
    }
    menus.UnlockSource();
}

}  // namespace menus_detail

void Menus::LockSource() {
    TakeSpinLock(MenuOpenCloseSource()->lock, "the menu open/close source's lock");
}

void Menus::UnlockSource() {
    GiveBackSpinLock(MenuOpenCloseSource()->lock, "the menu open/close source's lock");
}

void Menus::SendMenuOpenCloseEvent(std::string_view name, bool opening) {
    host::EventSource& source = *MenuOpenCloseSource();
    // This has to come before LockSource, while the fields still show someone else's hold and not
    // this call's own.
    if (source.lock.ownerThreadId != 0 || source.lock.recursionCount != 0) {
        StopSimulation(
            "game",
            "the menu open/close source's lock is still held (owner thread %u, count %u) when "
            "the game sends an event",
            source.lock.ownerThreadId, source.lock.recursionCount);
    }
    LockSource();
    CheckSinkList(*state_, source, "before the game sends an event");
    // Interning gives equal names the same entry. The event is valid only until this method
    // returns.
    const host::ui::MenuOpenCloseEvent event{Intern(name), static_cast<std::uint8_t>(opening), {}};
    source.broadcasting = 1;
    // Count and elements are read afresh on each pass, so a change a sink makes to the list during
    // the broadcast takes effect at once.
    for (std::uint32_t index = 0; index < source.sinks.count; ++index) {
        host::EventSink* sink = source.sinks.elements[index];
        const auto receive =
            reinterpret_cast<Receive>(static_cast<void**>(sink->vtable)[slots::kEventSinkReceive]);
        // Stop leaves only the loop: later sinks miss the event, but the flag is still cleared,
        // the list checked and the lock given back.
        if (receive(sink, &event, &source) == event_result::kStop) {
            break;
        }
    }
    source.broadcasting = 0;
    CheckSinkList(*state_, source, "after the sinks received the event");
    UnlockSource();
}

// Returns a copy, so later changes to the list do not touch the result.
std::vector<host::EventSink*> Menus::Sinks() const {
    const host::HostArray<host::EventSink*>& sinks = MenuOpenCloseSource()->sinks;
    return {sinks.elements, sinks.elements + sinks.count};
}

std::vector<host::EventSink*> Menus::GameSinks() const {
    return state_->gameSinks;
}

// Returns the live record, which grows with later events.
const std::vector<SeenMenuEvent>& Menus::EventsSeenByGameSinks() const {
    return state_->seenEvents;
}

// Grows to exactly `capacity`, without kSinkListGrowth on top; an equal or smaller request changes
// nothing.
void Menus::ReserveSinkCapacity(std::uint32_t capacity) {
    host::HostArray<host::EventSink*>& sinks = MenuOpenCloseSource()->sinks;
    if (capacity > sinks.capacity) {
        LockSource();
        MoveSinks(*state_, sinks, capacity);
        UnlockSource();
    }
}

host::EventSink* Menus::AddGameSink() {
    LockSource();
    host::HostArray<host::EventSink*>& sinks = MenuOpenCloseSource()->sinks;
    if (sinks.count == sinks.capacity) {
        MoveSinks(*state_, sinks, sinks.capacity + kSinkListGrowth);
    }
    // The sink goes into both the game's own record and the source's list; RemoveGameSink insists
    // on finding it in both.
    host::EventSink* sink = MakeGameSink(state_->arena);
    state_->gameSinks.push_back(sink);
    sinks.elements[sinks.count++] = sink;
    CheckSinkList(*state_, *MenuOpenCloseSource(), "after the game added a sink");
    UnlockSource();
    return sink;
}

void Menus::RemoveGameSink(host::EventSink* sink) {
    LockSource();
    std::vector<host::EventSink*>& own = state_->gameSinks;
    host::HostArray<host::EventSink*>& sinks = MenuOpenCloseSource()->sinks;
    host::EventSink** end = sinks.elements + sinks.count;
    host::EventSink** found = std::find(sinks.elements, end, sink);
    if (found == end || std::find(own.begin(), own.end(), sink) == own.end()) {
        StopSimulation("game", "the game takes out %p, which is no sink of its own in the list",
                       static_cast<void*>(sink));
    }
    // Closes the gap and keeps the order. Taking B out of [A, B, C] moves 3 - 1 - 1 = 1 pointer;
    // taking out the last moves none. The block and its capacity stay as they are.
    std::memmove(found, found + 1, (end - found - 1) * sizeof(host::EventSink*));
    --sinks.count;
    own.erase(std::find(own.begin(), own.end(), sink));
    CheckSinkList(*state_, *MenuOpenCloseSource(), "after the game took out a sink");
    UnlockSource();
}

// Entries are written without a capacity check or the lock, so the list must be empty on entry.
void Menus::AddGameSinks() {
    host::HostArray<host::EventSink*>& sinks = MenuOpenCloseSource()->sinks;
    MoveSinks(*state_, sinks, kGameSinks);  // exactly full: the plugin's sink makes it grow
    for (std::size_t index = 0; index < kGameSinks; ++index) {
        host::EventSink* sink = MakeGameSink(state_->arena);
        state_->gameSinks.push_back(sink);
        sinks.elements[sinks.count++] = sink;
    }
}

}  // namespace sim
