#pragma once
// The game's code around the name call site: a small routine whose call at the site goes through
// a pointer kept in the same code page to the game's own name routine. The plugin's patch turns
// the six bytes of that call into a near call to the reference display-name function and a no-op,
// which come back to the same epilogue.
//
//   site - 4:  48 83 EC 28        sub  rsp, 0x28
//   site:      FF 15 disp32       call qword [rip + disp32]   -> the routine's pointer
//   site + 6:  48 83 C4 28        add  rsp, 0x28
//   site + 10: C3                 ret
//   then, 8-aligned: the pointer to the game's own name routine

#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/references.h"

namespace sim {

class HostImage;

// What the game's own name routine gives, whatever the reference.
inline constexpr const char* kUnpatchedNameText = "(the game's own name)";

// The routine starts this many bytes before the site.
inline constexpr std::uintptr_t kNameRoutineLead = 4;

// The routine as the game calls it: its entry is the site minus kNameRoutineLead.
using NameRoutine = const char*(HOSTCALL*)(host::Reference* reference);

// The bytes the routine and its pointer take around a site: [first, end).
struct NameCallSiteExtent {
    std::uintptr_t first;
    std::uintptr_t end;
};
NameCallSiteExtent NameCallSiteExtentOf(std::uintptr_t site);

// Writes the routine and its pointer around the image's name call site.
void InstallNameCallSite(HostImage& image);

}  // namespace sim
