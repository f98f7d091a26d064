/*
 * Hands out memory from one block by moving an offset forward, so single allocations are not freed
 * on their own. An arena either maps its own block or takes one from another arena, and only a
 * mapped block is unmapped at the end.
 */
#include "world/world_arena.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/os_memory.h"

namespace sim {

WorldArena::WorldArena() {
    std::string error;
    base_ = static_cast<std::byte*>(os::MapAt(kAddress, kSize, &error));
    if (base_ == nullptr) {
        std::fprintf(stderr,
                     "simulated world: cannot have the world's memory at 0x%" PRIXPTR
                     " (%s); there is one world at a time per process\n",
                     kAddress, error.c_str());
        std::abort();
    }
    mapped_ = true;
}

WorldArena::WorldArena(WorldArena& whole, std::size_t size)
    : base_(static_cast<std::byte*>(whole.Allocate(size))), size_(size) {}

WorldArena::~WorldArena() {
    if (mapped_) {
        os::Unmap(base_, kSize);
    }
}

void WorldArena::Clear() {
    std::memset(base_, 0, used_);
    used_ = 0;
}

void* WorldArena::Allocate(std::size_t size) {
    // Rounds up to a multiple of 16, so 20 bytes take 32. A size near the maximum wraps to a small
    // number, which the first test catches; subtracting in the second avoids another overflow.
    const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (rounded < size || rounded > size_ - used_) {
        std::fprintf(stderr, "simulated world: the world's %zu bytes of memory are used up\n",
                     size_);
        std::abort();
    }
    void* block = base_ + used_;
    used_ += rounded;
    return block;
}

}  // namespace sim
