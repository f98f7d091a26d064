/*
 * Finds menus by interned name in the game's hash table and, except on runtime 1.9.4, puts event
 * sinks at the front of a source's list. Both work directly on the game's own structures, so
 * hashing and heap calls go through the game's functions. A sink insertion holds the source's lock
 * from the duplicate check through growth to the final count.
 */
#include "host/menus.h"

#include <algorithm>
#include <cstring>

#include "host/game_locks.h"

namespace host::ui {
namespace {

// Hashes the entry's address, not its characters, so equal text in a different entry would not
// match.
std::uint32_t HashOfName(PooledString name) {
    using Function = void(std::uint32_t*, std::uint64_t, std::uint32_t);
    std::uint32_t hash = 0;
    HostFunction<HostOffsets::HashPointerKey, Function>::Call(
        &hash, reinterpret_cast<std::uint64_t>(name.entry), kPointerHashSeed);
    return hash;
}

#if !defined(ZEPHYRLENS_RUNTIME_1_9_4)
constexpr std::uint32_t kSinkListGrowth = 10;

void* MainHeap() {
    return HostGlobal<void, HostOffsets::MainHeapGlobal>();
}

void* HeapAllocate(std::size_t size) {
    using Function = void*(void*, std::size_t, std::uint32_t, bool);
    return HostFunction<HostOffsets::HeapAllocate, Function>::Call(MainHeap(), size, 0, false);
}

void HeapFree(void* block) {
    HostFunction<HostOffsets::HeapFree, void(void*, void*, bool)>::Call(MainHeap(), block, false);
}

// Gives the list room for one more sink; false when the heap has none.
bool MakeRoomForOne(HostArray<EventSink*>& sinks) {
    if (sinks.count < sinks.capacity) {
        return true;
    }
    const std::uint32_t capacity = sinks.capacity + kSinkListGrowth;
    auto* elements = static_cast<EventSink**>(HeapAllocate(capacity * sizeof(EventSink*)));
    if (elements == nullptr) {
        return false;
    }
    // The old block goes back only after its pointers are copied; a failed allocation has already
    // returned with the list untouched. With count and capacity both 10, the new block holds 20.
    if (sinks.elements != nullptr) {
        std::memcpy(elements, sinks.elements, sinks.count * sizeof(EventSink*));
        HeapFree(sinks.elements);
    }
    sinks.elements = elements;
    sinks.capacity = capacity;
    return true;
}
#endif

}  // namespace

MenuTableEntry* FindMenuEntry(UserInterface& ui, PooledString name) {
    HostHashSet<MenuTableEntry>& table = ui.menuTable;
    if (table.entries == nullptr || table.capacity == 0) {
        return nullptr;
    }
    MenuTableEntry* entry = &table.entries[table.SlotOf(HashOfName(name))];
    if (entry->next == nullptr) {
        return nullptr;  // a free slot: no chain starts here
    }
    // Different names can share a chain, which ends at the table's endOfChain marker rather than
    // at null.
    while (entry->name.entry != name.entry) {
        entry = entry->next;
        if (entry == table.endOfChain) {
            return nullptr;
        }
    }
    return entry;
}

#if !defined(ZEPHYRLENS_RUNTIME_1_9_4)
void AddSinkAtFront(EventSource& source, EventSink* sink) {
    const SpinLockGuard guard(source.lock);
    HostArray<EventSink*>& sinks = source.sinks;
    EventSink** end = sinks.elements + sinks.count;
    if (std::find(sinks.elements, end, sink) != end || !MakeRoomForOne(sinks)) {
        return;
    }
    // Growth may have replaced the block, so elements is read afresh here and `end` is no longer
    // used.
    std::memmove(sinks.elements + 1, sinks.elements, sinks.count * sizeof(EventSink*));
    sinks.elements[0] = sink;
    ++sinks.count;
}
#endif

}  // namespace host::ui
