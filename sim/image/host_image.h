#pragma once
// The simulated game executable's image: one region that spans every offset of both runtimes.
// Host functions are jump thunks to the simulation's implementations, globals hold what the game
// keeps there, and code and read-only data are protected as the game's are, so that the plugin
// must change protection before writing to them.
//
// On Windows the image is the executable's own (see host_image_region.h): one per process.

#include <cstddef>
#include <cstdint>

#include "image/os_memory.h"
#include "image/runtime.h"

namespace sim {

class HostImage {
public:
    static constexpr std::size_t kSize = 0x5C00000;
    // An executable's first page holds its headers: offsets start past it.
    static constexpr std::size_t kFirstOffset = 0x1000;

    explicit HostImage(Runtime runtime);
    ~HostImage();
    HostImage(const HostImage&) = delete;
    HostImage& operator=(const HostImage&) = delete;

    Runtime GetRuntime() const { return runtime_; }
    const host::HostOffsetColumn& Column() const { return OffsetColumn(runtime_); }
    std::uintptr_t Base() const { return reinterpret_cast<std::uintptr_t>(base_); }

    template <typename T>
    T* At(std::uintptr_t offset) const {
        return reinterpret_cast<T*>(base_ + offset);
    }

    // Points the thunk at a host function's offset to `implementation` (a HOSTCALL function).
    void SetFunction(std::uintptr_t offset, const void* implementation);

    // Writes a global's value (the pointer or number the game keeps there).
    template <typename T>
    void SetGlobal(std::uintptr_t offset, T value) {
        *At<T>(offset) = value;
    }

    // Fills code bytes, as the game's own code at that place.
    void WriteCode(std::uintptr_t offset, const void* bytes, std::size_t size);

    // Replaces a pointer in read-only data (a virtual-table slot), as the game's loader would.
    void WriteReadOnlyPointer(std::uintptr_t offset, const void* pointer);

    // Whether the page holding `offset` may be written now, by the current protection.
    bool IsWritable(std::uintptr_t offset) const;

private:
    void WriteWithProtection(std::uintptr_t offset, const void* bytes, std::size_t size,
                             os::Access sealed);

    Runtime runtime_;
    std::uint8_t* base_ = nullptr;
};

// The image the running simulation publishes to the plugin (null when there is none).
HostImage* PublishedHostImage();

}  // namespace sim
