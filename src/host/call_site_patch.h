#pragma once
// The six bytes that turn a call site into a near call of another host function: E8, the 32-bit
// displacement from the end of the call instruction, then a one-byte no-op for the sixth byte.

#include <array>
#include <cstdint>

namespace host {

constexpr std::array<std::uint8_t, 6> NearCallPatch(std::uintptr_t siteOffset,
                                                    std::uintptr_t targetOffset) {
    constexpr std::uint8_t kCall = 0xE8;
    constexpr std::uint8_t kNop = 0x90;
    constexpr std::uintptr_t kCallLength = 5;
    const auto displacement = static_cast<std::uint32_t>(targetOffset - (siteOffset + kCallLength));
    return {kCall,
            static_cast<std::uint8_t>(displacement),
            static_cast<std::uint8_t>(displacement >> 8),
            static_cast<std::uint8_t>(displacement >> 16),
            static_cast<std::uint8_t>(displacement >> 24),
            kNop};
}

}  // namespace host

#include "host/offsets.h"

namespace host {

#if defined(ZEPHYRLENS_RUNTIME_1_10_26) || defined(ZEPHYRLENS_RUNTIME_1_9_4)
// The name call site redirected to the reference display-name function.
inline constexpr std::array<std::uint8_t, 6> kNameCallSitePatch =
    NearCallPatch(HostOffsets::NameCallSite, HostOffsets::ReferenceDisplayName);
#endif

}  // namespace host
