// The bytes that redirect the name call site, computed from each runtime's two offsets.

#include "host/call_site_patch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "host/offsets.h"

namespace {

using Patch = std::array<std::uint8_t, 6>;

TEST(CallSitePatch, IsANearCallOfTheDisplayNameFunctionAndANop) {
    static_assert(host::NearCallPatch(host::Runtime_1_10_26_Offsets::NameCallSite,
                                      host::Runtime_1_10_26_Offsets::ReferenceDisplayName) ==
                  Patch{0xE8, 0xBC, 0x00, 0x1B, 0xFF, 0x90});
    static_assert(host::NearCallPatch(host::Runtime_1_9_4_Offsets::NameCallSite,
                                      host::Runtime_1_9_4_Offsets::ReferenceDisplayName) ==
                  Patch{0xE8, 0x9C, 0x5E, 0x1C, 0xFF, 0x90});
    // A forward target gives a positive displacement measured from the end of the call.
    EXPECT_EQ(host::NearCallPatch(0x1000, 0x1105), (Patch{0xE8, 0x00, 0x01, 0x00, 0x00, 0x90}));
}

}  // namespace
