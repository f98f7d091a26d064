// The host functions of the UI object's part, installed at their offsets: each checks its
// arguments as the rest of the simulated game does and stops with one line at a wrong one.

#include "image/host_image.h"
#include "menus/menus_state.h"
#include "stop.h"
#include "thrown_call.h"

namespace sim {

using namespace menus_detail;

namespace {

// Callers need no null check: a missing UI object stops the simulation here, with `role` naming
// the host function that ran.
Menus& TheMenus(const char* role) {
    Menus* menus = CurrentMenus();
    if (menus == nullptr) {
        StopSimulation("game", "%s ran with no UI object", role);
    }
    return *menus;
}

const host::PooledString* HOSTCALL ConsoleMenuName() {
    return TheMenus("ConsoleMenuName").Internal().consoleName;
}

// The menu table finds its home slots with the same PointerKeyHash and seed 0, so a hash from here
// leads to the slot where a name's chain starts.
void HOSTCALL HashPointerKey(std::uint32_t* hash, std::uint64_t key, std::uint32_t seed) {
    if (hash == nullptr) {
        StopSimulation("game", "HashPointerKey: no place for the hash");
    }
    if (seed != 0) {  // the game's own seed for names, kept here apart from the plugin's
        StopSimulation("game", "HashPointerKey: seed 0x%X; the game hashes names with seed 0",
                       seed);
    }
    *hash = PointerKeyHash(key, seed);
}

// Shared by HeapAllocate and HeapFree so that both accept the same heap. The expected pointer
// comes from the image's own column, so the check follows the runtime in play.
void CheckHeap(const char* role, void* heap, bool aligned) {
    const HostImage& image = TheMenus(role).Internal().image;
    void* mainHeap = image.At<void>(image.Column().MainHeapGlobal);
    if (heap != mainHeap) {
        StopSimulation("game", "%s: heap %p is not the main heap at %p", role, heap, mainHeap);
    }
    if (aligned) {
        StopSimulation("game",
                       "%s: the aligned flag is set; the sink list's blocks are not aligned ones",
                       role);
    }
}

void* HOSTCALL HeapAllocate(void* heap, std::size_t size, std::uint32_t alignment, bool aligned) {
    EnterGameFunction("HeapAllocate");
    CheckHeap("HeapAllocate", heap, aligned);
    if (alignment != 0) {
        StopSimulation("game", "HeapAllocate: alignment %u; the sink list takes the heap's own (0)",
                       alignment);
    }
    // AllocateBlock would turn 0 into a block of 1 byte, so an empty request has to be stopped
    // here.
    if (size == 0) {
        StopSimulation("game", "HeapAllocate: a block of 0 bytes");
    }
    // The size is recorded with the block, and the sink list check later compares it with the
    // list's capacity: 14 entries of 8 bytes need at least 112.
    return AllocateBlock(TheMenus("HeapAllocate").Internal(), size);
}

void HOSTCALL HeapFree(void* heap, void* block, bool aligned) {
    CheckHeap("HeapFree", heap, aligned);
    // A null block gets no special treatment, unlike with C's free: whatever is not recorded as
    // live stops the simulation.
    FreeBlock(TheMenus("HeapFree").Internal(), block, "HeapFree");
}

void HOSTCALL AddMenuOpenCloseSink(host::EventSource* source, host::EventSink* sink) {
    EnterGameFunction("AddMenuOpenCloseSink");
    Menus& menus = TheMenus("AddMenuOpenCloseSink");
    // AddSinkAtFront takes no source and looks up the menus' own, so a wrong pointer would
    // otherwise go unnoticed.
    if (source != menus.MenuOpenCloseSource()) {
        StopSimulation(
            "game", "AddMenuOpenCloseSink: %p is not the UI object's menu open/close source (%p)",
            static_cast<void*>(source), static_cast<void*>(menus.MenuOpenCloseSource()));
    }
    if (sink == nullptr) {
        StopSimulation("game", "AddMenuOpenCloseSink: no sink");
    }
    AddSinkAtFront(menus, menus.Internal(), sink);
}

}  // namespace

namespace menus_detail {

void InstallMenuHostFunctions(HostImage& image) {
    const AddressColumn& column = image.Column();
    image.SetFunction(column.ConsoleMenuName, reinterpret_cast<const void*>(&ConsoleMenuName));
    image.SetFunction(column.HashPointerKey, reinterpret_cast<const void*>(&HashPointerKey));
    // One test covers both heap functions, so a column that has HeapAllocate must give HeapFree a
    // place as well.
    if (column.HeapAllocate != kAbsent) {
        image.SetFunction(column.HeapAllocate, reinterpret_cast<const void*>(&HeapAllocate));
        image.SetFunction(column.HeapFree, reinterpret_cast<const void*>(&HeapFree));
    }
    // Tested apart from the heap functions, since a column may have one and lack the other.
    if (column.AddMenuOpenCloseSink != kAbsent) {
        image.SetFunction(column.AddMenuOpenCloseSink,
                          reinterpret_cast<const void*>(&AddMenuOpenCloseSink));
    }
}

}  // namespace menus_detail

}  // namespace sim
