#include "image/host_image.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/calling_convention.h"
#include "image/host_image_region.h"
#include "image/image_traps.h"
#include "image/name_call_site.h"

namespace sim {
namespace {

HostImage* g_published = nullptr;
const ImageEntry* g_entries = nullptr;

constexpr std::uint8_t kInt3 = 0xCC;
// The last byte of a function's entry, which is also the high byte of its jump's displacement.
// 00 where the trampoline finds room; where it would land on another place, the next byte that,
// run as `xx CC`, is a register-only instruction (add cl, ah; or ah, cl; or cl, ah), so that
// entry + 4 still falls into the int3 at entry + 6.
constexpr std::uint8_t kEntryLastBytes[] = {0x00, 0x02, 0x08, 0x0A};
constexpr std::size_t kEntrySize = 5;          // jmp rel32: E9 CC CC CC, then the last byte
constexpr std::size_t kJumpThunkSize = 12;     // movabs rax, target; jmp rax
constexpr std::size_t kMissingThunkSize = 17;  // mov ecx, index; movabs rax, trap; jmp rax
constexpr std::size_t kDataSize = 8;

[[noreturn]] void Stop(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::abort();
}

void ProtectOrStop(std::uintptr_t address, std::size_t size, os::Access access) {
    if (!os::Protect(address, size, access)) {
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

// What a stretch of the image holds, for the pages under it.
enum Use : unsigned { kCode = 1, kData = 2, kReadOnlyData = 4 };

struct Extent {
    const char* role;
    const char* part;
    std::uintptr_t first;
    std::uintptr_t end;
    Use use;
};

// The places the table fixes: every entry's own bytes.
std::vector<Extent> FixedExtentsOf(std::span<const ImageEntry> entries) {
    std::vector<Extent> extents;
    for (const ImageEntry& entry : entries) {
        const char* kind = AddressKindName(entry.kind);
        switch (entry.kind) {
            case AddressKind::Function:
                extents.push_back(
                    {entry.role, "entry", entry.offset, entry.offset + kEntrySize, kCode});
                break;
            case AddressKind::PatchSite: {
                // The game's routine around the site, and its pointer, are the site's too.
                const NameCallSiteExtent routine = NameCallSiteExtentOf(entry.offset);
                extents.push_back({entry.role, kind, routine.first, routine.end, kCode});
                break;
            }
            case AddressKind::Global:
            case AddressKind::TypeDescriptor:
                extents.push_back(
                    {entry.role, kind, entry.offset, entry.offset + kDataSize, kData});
                break;
            case AddressKind::VirtualTableSlot:
                // The table's slot 0, the destructor, lies right before the slot.
                extents.push_back({entry.role, kind, entry.offset - kDataSize,
                                   entry.offset + kDataSize, kReadOnlyData});
                break;
        }
    }
    return extents;
}

const Extent* Overlapped(const std::vector<Extent>& extents, const Extent& candidate) {
    for (const Extent& extent : extents) {
        if (candidate.first < extent.end && extent.first < candidate.end) {
            return &extent;
        }
    }
    return nullptr;
}

// Two places sharing bytes would overwrite each other: the layout is wrong, not the plugin.
void CheckFits(const std::vector<Extent>& extents) {
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const Extent& extent = extents[i];
        if (extent.first < HostImage::kFirstOffset || extent.end > HostImage::kSize) {
            Stop("simulated game: the %s of %s at 0x%" PRIXPTR " lies outside the image\n",
                 extent.part, extent.role, extent.first);
        }
        const std::vector<Extent> others(extents.begin() + i + 1, extents.end());
        if (const Extent* other = Overlapped(others, extent)) {
            Stop("simulated game: the %s of %s overlaps the %s of %s at 0x%" PRIXPTR "\n",
                 extent.part, extent.role, other->part, other->role, other->first);
        }
    }
}

std::uintptr_t TrampolineDistance(std::uint8_t lastByte) {
    return kEntrySize + (static_cast<std::uintptr_t>(lastByte) << 24 | 0xCCCCCC);
}

// Picks each function's entry last byte, and so its trampoline, where the trampoline overlaps
// nothing else; adds the trampolines to `extents`.
std::vector<std::uint8_t> PlaceTrampolines(std::span<const ImageEntry> entries,
                                           std::vector<Extent>& extents) {
    std::vector<std::uint8_t> lastBytes(entries.size(), 0);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ImageEntry& entry = entries[index];
        if (entry.kind != AddressKind::Function) {
            continue;
        }
        const Extent* firstObstacle = nullptr;
        bool placed = false;
        for (std::uint8_t lastByte : kEntryLastBytes) {
            const std::uintptr_t first = entry.offset + TrampolineDistance(lastByte);
            const Extent trampoline{entry.role, "trampoline", first, first + kMissingThunkSize,
                                    kCode};
            const Extent* obstacle = Overlapped(extents, trampoline);
            if (obstacle == nullptr && trampoline.end <= HostImage::kSize) {
                extents.push_back(trampoline);
                lastBytes[index] = lastByte;
                placed = true;
                break;
            }
            firstObstacle = firstObstacle != nullptr ? firstObstacle : obstacle;
        }
        if (!placed) {
            Stop("simulated game: the trampoline of %s overlaps the %s of %s\n", entry.role,
                 firstObstacle != nullptr ? firstObstacle->part : "end",
                 firstObstacle != nullptr ? firstObstacle->role : "image");
        }
    }
    return lastBytes;
}

os::Access AccessFor(unsigned uses) {
    if ((uses & kCode) != 0) {
        return (uses & kData) != 0 ? os::Access::ReadWriteExecute : os::Access::ReadExecute;
    }
    return (uses & kData) != 0 ? os::Access::ReadWrite : os::Access::ReadOnly;
}

}  // namespace

HostImage::HostImage(Runtime runtime)
    : runtime_(runtime),
      base_(AcquireImageRegion(kSize)),
      entries_(HostEntries(runtime)),
      pageSize_(os::PageSize()) {
    g_entries = entries_.data();
    LayOut();
    InstallNameCallSite(*this);
    InstallImageTraps();
    g_published = this;
}

HostImage::~HostImage() {
    if (g_published == this) {
        g_published = nullptr;
    }
    ReleaseImageRegion(base_, kSize);
}

void HostImage::LayOut() {
    std::vector<Extent> extents = FixedExtentsOf(entries_);
    CheckFits(extents);
    entryLastBytes_ = PlaceTrampolines(entries_, extents);

    std::map<std::uintptr_t, unsigned> uses;
    for (const Extent& extent : extents) {
        for (std::uintptr_t page = extent.first & ~(pageSize_ - 1); page < extent.end;
             page += pageSize_) {
            uses[page] |= extent.use;
        }
    }
    for (const auto& [page, use] : uses) {
        ProtectOrStop(Base() + page, pageSize_, os::Access::ReadWrite);
        if ((use & kCode) != 0) {
            std::memset(base_ + page, kInt3, pageSize_);
        }
    }
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        const ImageEntry& entry = entries_[index];
        if (entry.kind == AddressKind::Function) {
            const std::uint8_t jump[kEntrySize] = {0xE9, kInt3, kInt3, kInt3,
                                                   entryLastBytes_[index]};
            std::memcpy(base_ + entry.offset, jump, sizeof jump);
            WriteMissingThunk(base_ + TrampolineOf(entry.offset), index);
        } else if (entry.kind != AddressKind::PatchSite) {
            // Data that shares a page with code starts zeroed, as everywhere else.
            std::memset(base_ + entry.offset, 0, kDataSize);
        }
    }
    for (const auto& [page, use] : uses) {
        pages_[page] = AccessFor(use);
        ProtectOrStop(Base() + page, pageSize_, pages_[page]);
    }
}

std::uintptr_t HostImage::TrampolineOf(std::uintptr_t offset) const {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index].kind == AddressKind::Function && entries_[index].offset == offset) {
            return offset + TrampolineDistance(entryLastBytes_[index]);
        }
    }
    Stop("simulated game: host base + 0x%" PRIXPTR " is no host function's entry\n", offset);
}

os::Access HostImage::LaidOutAccess(std::uintptr_t page) const {
    const auto found = pages_.find(page);
    if (found == pages_.end()) {
        Stop("simulated game: host base + 0x%" PRIXPTR " holds none of the game's places\n", page);
    }
    return found->second;
}

void HostImage::WriteWithProtection(std::uintptr_t offset, const void* bytes, std::size_t size) {
    const std::uintptr_t firstPage = offset & ~(pageSize_ - 1);
    for (std::uintptr_t page = firstPage; page < offset + size; page += pageSize_) {
        LaidOutAccess(page);  // a write outside the layout is the simulation's own mistake
        ProtectOrStop(Base() + page, pageSize_, os::Access::ReadWrite);
    }
    std::memcpy(base_ + offset, bytes, size);
    for (std::uintptr_t page = firstPage; page < offset + size; page += pageSize_) {
        ProtectOrStop(Base() + page, pageSize_, LaidOutAccess(page));
    }
}

void HostImage::SetFunction(std::uintptr_t offset, const void* implementation) {
    std::uint8_t thunk[kMissingThunkSize];
    std::memset(thunk, kInt3, sizeof thunk);
    WriteJumpThunk(thunk, implementation);
    static_assert(kJumpThunkSize <= kMissingThunkSize);
    WriteWithProtection(TrampolineOf(offset), thunk, sizeof thunk);
}

void HostImage::WriteCode(std::uintptr_t offset, const void* bytes, std::size_t size) {
    WriteWithProtection(offset, bytes, size);
}

void HostImage::WriteReadOnlyPointer(std::uintptr_t offset, const void* pointer) {
    WriteWithProtection(offset, &pointer, sizeof pointer);
}

bool HostImage::IsWritable(std::uintptr_t offset) const {
    return os::IsWritable(Base() + offset);
}

bool HostImage::IsProtectionDenied(std::uintptr_t address) const {
    if (address < Base() || address >= Base() + kSize) {
        return false;
    }
    const std::uintptr_t page = (address - Base()) & ~(pageSize_ - 1);
    for (const std::uintptr_t denied : deniedPages_) {
        if (denied == page) {
            return true;
        }
    }
    return false;
}

bool HostImage::DescribeFault(std::uintptr_t address, Fault fault, char* line,
                              std::size_t size) const {
    if (address < Base() || address >= Base() + kSize) {
        return false;
    }
    const std::uintptr_t offset = address - Base();
    const ImageEntry* nearest = nullptr;
    std::uintptr_t nearestDistance = 0;
    for (const ImageEntry& entry : entries_) {
        const std::uintptr_t distance =
            entry.offset > offset ? entry.offset - offset : offset - entry.offset;
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = &entry;
            nearestDistance = distance;
        }
    }
    // A page the game laid out refused the access (a write to code, say); any other page, and
    // every int3, is a place where the game has nothing.
    const bool laidOut = pages_.count(offset & ~(pageSize_ - 1)) != 0;
    const char* what = fault == Fault::Access && laidOut ? "against the protection of its page"
                                                         : "where the game has nothing";
    std::snprintf(line, size,
                  "simulated game: the plugin reached host base + 0x%" PRIXPTR
                  ", %s (nearest entry: %s, %s at 0x%" PRIXPTR ")\n",
                  offset, what, nearest != nullptr ? nearest->role : "none",
                  nearest != nullptr ? AddressKindName(nearest->kind) : "place",
                  nearest != nullptr ? nearest->offset : 0);
    return true;
}

HostImage* PublishedHostImage() {
    return g_published;
}

}  // namespace sim
