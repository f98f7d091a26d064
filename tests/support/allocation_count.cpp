#include "allocation_count.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace testing_support {
namespace {

struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
};

enum class Owner { System, Watched, Game };

// Ranges of the watched modules' code, and of the simulation's library. The benchmark program's
// own code counts as a library: it is where operator new lies.
std::vector<Range> g_watched;
std::vector<Range> g_game;
bool g_counting = false;
std::uint64_t g_failAt = 0;  // the plugin's allocation to fail; 0: none
thread_local bool t_inside = false;
AllocationCount g_count;

void AddSegments(const dl_phdr_info* object, std::vector<Range>& ranges) {
    for (int i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = object->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            const std::uintptr_t begin = object->dlpi_addr + header.p_vaddr;
            ranges.push_back({begin, begin + header.p_memsz});
        }
    }
}

bool IsIn(const std::vector<Range>& ranges, std::uintptr_t address) {
    for (const Range& range : ranges) {
        if (address >= range.begin && address < range.end) {
            return true;
        }
    }
    return false;
}

Owner OwnerOf(void* frame) {
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    if (IsIn(g_watched, address)) {
        return Owner::Watched;
    }
    return IsIn(g_game, address) ? Owner::Game : Owner::System;
}

// The simulation's library: the game's side.
int FindGameSegments(dl_phdr_info* object, std::size_t, void*) {
    const char* name = object->dlpi_name;
    if (name != nullptr && std::strstr(name, "libzephyrlens_sim") != nullptr) {
        AddSegments(object, g_game);
    }
    return 0;
}

struct WatchRequest {
    void* handle;
};

int FindWatchedSegments(dl_phdr_info* object, std::size_t, void* data) {
    const auto* request = static_cast<WatchRequest*>(data);
    if (object->dlpi_name == nullptr || *object->dlpi_name == '\0') {
        return 0;
    }
    void* handle = dlopen(object->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
    if (handle == request->handle) {
        AddSegments(object, g_watched);
    }
    if (handle != nullptr) {
        dlclose(handle);
    }
    return 0;
}

// Counts the allocation; true when it is the one to fail.
bool Note() {
    if (!g_counting || t_inside) {
        return false;
    }
    t_inside = true;
    ++g_count.all;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    bool fail = false;
    // The first caller that is neither a library nor this program (whose allocation functions
    // are the innermost frames) asked for the block.
    for (int i = 0; i < depth; ++i) {
        const Owner owner = OwnerOf(frames[i]);
        if (owner != Owner::System) {
            if (owner == Owner::Watched) {
                fail = ++g_count.plugin == g_failAt;
            }
            break;
        }
    }
    t_inside = false;
    return fail;
}

void* Allocate(std::size_t size) {
    if (Note()) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

void WatchModule(void* handle) {
    if (g_game.empty()) {
        dl_iterate_phdr(&FindGameSegments, nullptr);
        // The stack walker loads its library on first use; do that now, outside any count.
        void* frames[2];
        backtrace(frames, 2);
    }
    WatchRequest request{handle};
    dl_iterate_phdr(&FindWatchedSegments, &request);
}

void StartCountingAllocations(std::uint64_t failPluginAllocation) {
    g_count = {};
    g_failAt = failPluginAllocation;
    g_counting = true;
}

AllocationCount StopCountingAllocations() {
    g_counting = false;
    g_failAt = 0;
    return g_count;
}

}  // namespace testing_support

// Every allocation through operator new passes here, the plugin module's too: the process's
// definition takes the place of the C++ library's.
void* operator new(std::size_t size) {
    return testing_support::Allocate(size);
}
void* operator new[](std::size_t size) {
    return testing_support::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return testing_support::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return testing_support::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
