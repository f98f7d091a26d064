/*
 * Assembles a small x64 routine around the image's name call site and stores the pointer it calls
 * through. The reported extent and the installer both take the pointer's place from
 * PointerOffsetOf, so the range and the bytes written agree.
 */
#include "image/name_call_site.h"

#include <cstring>

#include "image/host_image.h"

namespace sim {
namespace {

// 0x28 is 32 bytes of shadow space for the callee plus 8 to realign the stack to 16.
constexpr std::uint8_t kPrologue[] = {0x48, 0x83, 0xEC, 0x28};  // sub rsp, 0x28
constexpr std::uint8_t kCallThroughPointer[] = {0xFF, 0x15};    // call qword [rip + disp32]
constexpr std::size_t kCallSize = sizeof kCallThroughPointer + sizeof(std::int32_t);
constexpr std::uint8_t kEpilogue[] = {0x48, 0x83, 0xC4, 0x28, 0xC3};  // add rsp, 0x28; ret
constexpr std::uintptr_t kPointerAlignment = 8;

const char* HOSTCALL GameNameRoutine(host::Reference*) {
    return kUnpatchedNameText;
}

std::uintptr_t PointerOffsetOf(std::uintptr_t site) {
    const std::uintptr_t codeEnd = site + kCallSize + sizeof kEpilogue;
    // Rounds up to a multiple of 8: site 0x1000 ends its code at 0x100B, so the pointer goes to
    // 0x1010.
    return (codeEnd + kPointerAlignment - 1) & ~(kPointerAlignment - 1);
}

}  // namespace

NameCallSiteExtent NameCallSiteExtentOf(std::uintptr_t site) {
    return {site - kNameRoutineLead, PointerOffsetOf(site) + sizeof(void*)};
}

void InstallNameCallSite(HostImage& image) {
    const std::uintptr_t site = image.Column().NameCallSite;
    const std::uintptr_t pointerAt = PointerOffsetOf(site);
    // The displacement counts from the end of the call: 0x1010 - 0x1006 = 0xA for site 0x1000.
    const auto displacement = static_cast<std::int32_t>(pointerAt - (site + kCallSize));
    const NameRoutine routine = &GameNameRoutine;

    std::uint8_t code[sizeof kPrologue + kCallSize + sizeof kEpilogue];
    std::uint8_t* at = code;
    std::memcpy(at, kPrologue, sizeof kPrologue);
    at += sizeof kPrologue;
    std::memcpy(at, kCallThroughPointer, sizeof kCallThroughPointer);
    at += sizeof kCallThroughPointer;
    std::memcpy(at, &displacement, sizeof displacement);
    at += sizeof displacement;
    std::memcpy(at, kEpilogue, sizeof kEpilogue);
    image.WriteCode(site - kNameRoutineLead, code, sizeof code);
    image.WriteCode(pointerAt, &routine, sizeof routine);
}

}  // namespace sim
