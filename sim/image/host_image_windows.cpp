#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "image/host_image.h"
#include "image/host_image_region.h"

namespace sim {
namespace {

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

}  // namespace sim
