// Writes to the game's code and read-only data go through one safe write, which lifts the
// protection for the write and puts it back.

#include "host/safe_write.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game_fixture.h"
#include "host/call_site_patch.h"

namespace {

using SafeWriteTest = testing_support::RuntimeFixture;

// Each target must start out unwritable, or the last check would prove nothing about protection
// being put back. The write is then compared byte for byte through the image, and the place must
// be unwritable again.
TEST_P(SafeWriteTest, PatchesProtectedCodeAndDataAndRestoresTheirProtection) {
    sim::HostImage& image = StartGame().Image();
    const sim::AddressColumn& column = image.Column();
    const auto patch = host::NearCallPatch(column.NameCallSite, column.ReferenceDisplayName);
    // Only the bytes of this pointer are written and compared; nothing calls through it. Its eight
    // bytes all differ, so a short or misordered copy shows.
    void* const replacement = reinterpret_cast<void*>(0x1234567890ABCDEFull);

    struct Target {
        const char* name;
        std::uintptr_t offset;
        const void* bytes;
        std::size_t size;
    };
    const Target targets[] = {
        {"call site", column.NameCallSite, patch.data(), patch.size()},
        {"virtual-table slot", column.ScrollMethodSlot, &replacement, sizeof replacement},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        ASSERT_FALSE(image.IsWritable(target.offset));
        const auto* bytes = static_cast<const std::uint8_t*>(target.bytes);
        EXPECT_TRUE(host::SafeWrite(image.Base() + target.offset, {bytes, target.size}));
        EXPECT_EQ(std::memcmp(image.At<void>(target.offset), target.bytes, target.size), 0);
        EXPECT_FALSE(image.IsWritable(target.offset));
    }
}

// Address 0x10 lies in the lowest page, which a normal process never has mapped, so the write must
// report false instead of faulting.
TEST_P(SafeWriteTest, ReportsMemoryThatIsNotMapped) {
    StartGame();
    const std::uint8_t byte = 0x90;
    EXPECT_FALSE(host::SafeWrite(0x10, {&byte, 1}));
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(SafeWriteTest);

}  // namespace
