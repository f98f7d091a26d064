#include "image/host_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/calling_convention.h"
#include "image/host_image_region.h"

namespace sim {
namespace {

HostImage* g_published = nullptr;
const host::HostEntry* g_entries = nullptr;

constexpr std::size_t kJumpThunkSize = 12;     // movabs rax, target; jmp rax
constexpr std::size_t kMissingThunkSize = 17;  // mov ecx, index; movabs rax, trap; jmp rax

void ProtectPage(std::uintptr_t address, os::Access access) {
    if (!os::Protect(address, 1, access)) {
        std::fprintf(stderr, "host image: cannot change the protection of %p\n",
                     reinterpret_cast<void*>(address));
        std::abort();
    }
}

// Reached when the plugin calls a host function the simulation has not built: a test that gets
// here is asking more of the simulated game than it offers, so it stops loudly.
void HOSTCALL HostFunctionMissing(std::uint32_t entryIndex) {
    std::fprintf(stderr, "simulated game: host function %s is not implemented\n",
                 g_entries != nullptr ? g_entries[entryIndex].role : "?");
    std::abort();
}

void WriteJumpThunk(std::uint8_t* at, const void* target) {
    const auto address = reinterpret_cast<std::uint64_t>(target);
    at[0] = 0x48;  // movabs rax, imm64
    at[1] = 0xB8;
    std::memcpy(at + 2, &address, sizeof address);
    at[10] = 0xFF;  // jmp rax
    at[11] = 0xE0;
}

void WriteMissingThunk(std::uint8_t* at, std::uint32_t entryIndex) {
    at[0] = 0xB9;  // mov ecx, imm32: the first argument of the host convention
    std::memcpy(at + 1, &entryIndex, sizeof entryIndex);
    WriteJumpThunk(at + 5, reinterpret_cast<const void*>(&HostFunctionMissing));
}

}  // namespace

HostImage::HostImage(Runtime runtime) : runtime_(runtime), base_(AcquireImageRegion(kSize)) {
    const auto entries = HostEntries(runtime);
    g_entries = entries.data();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const host::HostEntry& entry = entries[index];
        switch (entry.kind) {
            case host::EntryKind::Function:
                WriteMissingThunk(base_ + entry.offset, static_cast<std::uint32_t>(index));
                break;
            case host::EntryKind::PatchSite:
                std::memset(base_ + entry.offset, 0xCC, 6);  // int3 until the game's code is set
                break;
            default:
                break;
        }
    }
    for (const host::HostEntry& entry : entries) {
        if (entry.kind == host::EntryKind::Function || entry.kind == host::EntryKind::PatchSite) {
            ProtectPage(Base() + entry.offset, os::Access::ReadExecute);
        } else if (entry.kind == host::EntryKind::VirtualTableSlot) {
            ProtectPage(Base() + entry.offset, os::Access::ReadOnly);
        }
    }
    g_published = this;
}

HostImage::~HostImage() {
    if (g_published == this) {
        g_published = nullptr;
    }
    ReleaseImageRegion(base_, kSize);
}

void HostImage::WriteWithProtection(std::uintptr_t offset, const void* bytes, std::size_t size,
                                    os::Access sealed) {
    const std::uintptr_t first = Base() + offset;
    const std::uintptr_t last = first + size - 1;
    ProtectPage(first, os::Access::ReadWrite);
    ProtectPage(last, os::Access::ReadWrite);
    std::memcpy(base_ + offset, bytes, size);
    ProtectPage(first, sealed);
    ProtectPage(last, sealed);
}

void HostImage::SetFunction(std::uintptr_t offset, const void* implementation) {
    std::uint8_t thunk[kMissingThunkSize];
    std::memset(thunk, 0xCC, sizeof thunk);
    WriteJumpThunk(thunk, implementation);
    static_assert(kJumpThunkSize <= kMissingThunkSize);
    WriteWithProtection(offset, thunk, sizeof thunk, os::Access::ReadExecute);
}

void HostImage::WriteCode(std::uintptr_t offset, const void* bytes, std::size_t size) {
    WriteWithProtection(offset, bytes, size, os::Access::ReadExecute);
}

void HostImage::WriteReadOnlyPointer(std::uintptr_t offset, const void* pointer) {
    WriteWithProtection(offset, &pointer, sizeof pointer, os::Access::ReadOnly);
}

bool HostImage::IsWritable(std::uintptr_t offset) const {
    return os::IsWritable(Base() + offset);
}

HostImage* PublishedHostImage() {
    return g_published;
}

}  // namespace sim
