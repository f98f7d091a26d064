/*
 * Lends the running executable's own image to the simulated game and makes the plugin's protection
 * changes fail on chosen pages. AcquireImageRegion checks that the first section is large enough,
 * then closes everything past the headers page, so the layout has to open what it needs. A denial
 * takes two steps: HostImage::DenyProtectionChanges only records the page, and
 * EnforceProtectionDenials routes the plugin's import to RefusingVirtualProtect, which looks pages
 * up in the published image at each call. Either step may come first.
 */
#include <windows.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image/host_image.h"
#include "image/host_image_region.h"
#include "image/import_table_windows.h"
#include "image/plugin_loader.h"

namespace sim {
namespace {

// Stays set once taken, since releasing the region does nothing: a second HostImage stops the
// process even after the first is destroyed.
bool g_taken = false;

[[noreturn]] void Stop(const char* why) {
    std::fprintf(stderr, "simulated game: %s\n", why);
    std::abort();
}

// Whether the first section covers [its start, size), starting right after the headers page.
bool FirstSectionSpans(const std::uint8_t* base, std::size_t size) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->FileHeader.NumberOfSections == 0) {
        return false;
    }
    const IMAGE_SECTION_HEADER* first = IMAGE_FIRST_SECTION(nt);
    // With a section start of 0x1000, a virtual size of 0x5BFF000 just reaches a size of
    // 0x5C00000.
    return first->VirtualAddress <= nt->OptionalHeader.SectionAlignment &&
           first->VirtualAddress + first->Misc.VirtualSize >= size &&
           (first->Characteristics & IMAGE_SCN_MEM_WRITE) != 0;
}

}  // namespace

std::uint8_t* AcquireImageRegion(std::size_t size) {
    if (g_taken) {
        Stop("the executable's image holds one host image per process");
    }
    auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleA(nullptr));
    if (!FirstSectionSpans(base, size)) {
        Stop("this executable's image does not span the host offsets (link it with host_image.ld)");
    }
    // Nothing past the headers is accessible until the layout opens the pages that hold the
    // game's places; the headers stay readable for the system and the import replacements.
    DWORD previous = 0;
    // The old protection goes unused, but VirtualProtect fails without somewhere to store it.
    if (VirtualProtect(base + HostImage::kFirstOffset, size - HostImage::kFirstOffset,
                       PAGE_NOACCESS, &previous) == 0) {
        Stop("cannot take every access from the executable's image");
    }
    g_taken = true;
    return base;
}

void ReleaseImageRegion(std::uint8_t*, std::size_t) {
    // The image stays with the process.
}

namespace {

using VirtualProtectFunction = BOOL(WINAPI*)(LPVOID, SIZE_T, DWORD, PDWORD);
VirtualProtectFunction g_realVirtualProtect = nullptr;

bool TouchesDeniedPage(std::uintptr_t address, SIZE_T size) {
    const HostImage* image = PublishedHostImage();
    if (image == nullptr) {
        return false;
    }
    const std::uintptr_t pageSize = os::PageSize();
    // Size 0 counts as one byte, so its page is still checked. With 4 KiB pages, 8 bytes from
    // 0x1FFC end at 0x2004 and touch pages 0x1000 and 0x2000.
    const std::uintptr_t end = address + (size != 0 ? size : 1);
    for (std::uintptr_t page = address & ~(pageSize - 1); page < end; page += pageSize) {
        if (image->IsProtectionDenied(page)) {
            return true;
        }
    }
    return false;
}

BOOL WINAPI RefusingVirtualProtect(LPVOID address, SIZE_T size, DWORD protection, PDWORD previous) {
    // One denied page refuses the whole range, and nothing in it changes.
    if (TouchesDeniedPage(reinterpret_cast<std::uintptr_t>(address), size)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const VirtualProtectFunction real =
        g_realVirtualProtect != nullptr ? g_realVirtualProtect : &VirtualProtect;
    return real(address, size, protection, previous);
}

}  // namespace

// The system is asked no differently: the refusal comes from the plugin's own import.
void HostImage::DenyProtectionChanges(std::uintptr_t offset) {
    const std::uintptr_t page = offset & ~(pageSize_ - 1);
    const os::Access access = LaidOutAccess(page);
    // A page that holds a global is laid out writable, even when code shares it, so it cannot be
    // denied.
    if (access != os::Access::ReadExecute && access != os::Access::ReadOnly) {
        std::fprintf(stderr,
                     "simulated game: cannot deny changes to host base + 0x%" PRIXPTR
                     ": the game writes that page itself\n",
                     page);
        std::abort();
    }
    deniedPages_.push_back(page);
}

void EnforceProtectionDenials(const PluginModule& plugin) {
    void* replacement = reinterpret_cast<void*>(&RefusingVirtualProtect);
    void* original = ReplaceImport(static_cast<HMODULE>(plugin.Handle()), "kernel32.dll",
                                   "VirtualProtect", replacement);
    // Storing the replacement as the original would make RefusingVirtualProtect call itself
    // without end.
    if (original != nullptr && original != replacement) {
        g_realVirtualProtect = reinterpret_cast<VirtualProtectFunction>(original);
    }
}

}  // namespace sim
