#pragma once
// The simulated game executable's image: one region that spans every offset of both runtimes.
// Only the pages that hold one of the game's places are accessible, each as the game's would be:
// globals and type descriptors read-write, the virtual-table slot read-only, code read-execute and
// filled with int3 around what the game put there. A plugin that reaches a wrong offset therefore
// traps at once, and the image's fault handler (image_traps.h) names the address.
//
// A host function's entry is `E9 CC CC CC 00`: a near jump to a trampoline 0xCCCCD1 bytes further
// on that jumps to the simulation's implementation. Only the entry byte itself leads anywhere;
// entry + 1 to + 3 are int3, and entry + 4 runs `00 CC` (add ah, cl) into the int3 at entry + 6.
// Where that trampoline would land on another place, the last byte is another one that runs as a
// register-only instruction (see host_image.cpp), which moves the trampoline by 32 MiB or more.
//
// On Windows the image is the executable's own (see host_image_region.h): one per process.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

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
    const AddressColumn& Column() const { return OffsetColumn(runtime_); }
    std::uintptr_t Base() const { return reinterpret_cast<std::uintptr_t>(base_); }

    template <typename T>
    T* At(std::uintptr_t offset) const {
        return reinterpret_cast<T*>(base_ + offset);
    }

    // Points the trampoline of the host function at `offset` to `implementation` (a HOSTCALL
    // function).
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

    // Where the trampoline of the host function at `offset` lies.
    std::uintptr_t TrampolineOf(std::uintptr_t offset) const;

    // Whether the page holding `offset` may be written now, by the current protection.
    bool IsWritable(std::uintptr_t offset) const;

    // From now on the system refuses to make the page holding `offset` writable, as it may for a
    // game's code: POSIX mprotect fails with EACCES, the plugin's VirtualProtect with
    // ERROR_ACCESS_DENIED (see EnforceProtectionDenials). The page keeps its bytes and its access.
    // Only for a page the game does not write itself.
    void DenyProtectionChanges(std::uintptr_t offset);
    bool IsProtectionDenied(std::uintptr_t address) const;

    enum class Fault { Breakpoint, Access };
    // The one line a fault at `address` earns when the address lies in the image, ending in a
    // newline; false when it lies elsewhere. Safe to call from a fault handler.
    bool DescribeFault(std::uintptr_t address, Fault fault, char* line, std::size_t size) const;

private:
    void LayOut();
    void WriteWithProtection(std::uintptr_t offset, const void* bytes, std::size_t size);
    os::Access LaidOutAccess(std::uintptr_t page) const;

    Runtime runtime_;
    std::uint8_t* base_ = nullptr;
    std::span<const ImageEntry> entries_;
    std::uintptr_t pageSize_;
    std::vector<std::uint8_t> entryLastBytes_;    // by entry, for functions
    std::map<std::uintptr_t, os::Access> pages_;  // page offset -> its access; others: none
    std::vector<std::uintptr_t> deniedPages_;     // page offsets
};

class PluginModule;

// Windows: points the plugin's VirtualProtect at one that refuses the image's denied pages and
// passes every other call on. Elsewhere the system itself refuses: nothing to do.
void EnforceProtectionDenials(const PluginModule& plugin);

// The image the running simulation publishes to the plugin (null when there is none).
HostImage* PublishedHostImage();

}  // namespace sim
