#pragma once
// The memory of a world's host objects: one region at a fixed address, handed out in order and
// never reused while the world lives. A world built the same way therefore lies at the same
// addresses in every run and on every system, and what the plugin shows of an address (a
// reference's "refMemory") is the same everywhere.
//
// The region belongs to one world at a time; a second arena while one lives stops the process.

#include <cstddef>
#include <cstdint>

namespace sim {

class WorldArena {
public:
    // Past the sanitizers' shadow memory and allocator on Linux, and free under wine.
    static constexpr std::uintptr_t kAddress = 0x200000000000;
    static constexpr std::size_t kSize = 64 << 20;
    static constexpr std::size_t kAlignment = 16;

    WorldArena();
    // A part of `whole`, handed out by it, for a world that is replaced while its neighbours in
    // `whole` stay. It lives no longer than `whole` and maps nothing of its own.
    WorldArena(WorldArena& whole, std::size_t size);
    ~WorldArena();
    WorldArena(const WorldArena&) = delete;
    WorldArena& operator=(const WorldArena&) = delete;

    // Zeroed bytes, aligned to kAlignment; stops the process when the region is full.
    void* Allocate(std::size_t size);
    // Zeroes what was handed out and hands it out again from the start; nothing of it may be in
    // use.
    void Clear();

private:
    std::byte* base_ = nullptr;
    std::size_t size_ = kSize;
    std::size_t used_ = 0;
    bool mapped_ = false;
};

}  // namespace sim
