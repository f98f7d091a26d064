// The world's memory: host objects at a fixed address, in the order they are made, so that what
// the plugin shows of an address is the same in every run and on every system.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "image/host_image.h"
#include "runtime_printer.h"
#include "world/scenario.h"
#include "world/world.h"
#include "world/world_arena.h"

namespace {

std::uintptr_t AddressOf(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

// The address of every form, references included, in form ID order.
std::vector<std::uintptr_t> FormAddresses(sim::Runtime runtime) {
    // The image and the world are locals, so the first world is gone before a second call builds
    // its own. Two live worlds could not both have memory at the one fixed address.
    sim::HostImage image(runtime);
    sim::World world(image);
    std::string error;
    // EXPECT_TRUE is used here because ASSERT_TRUE returns without a value and so does not compile
    // in a function that returns a vector.
    EXPECT_TRUE(sim::LoadScenario(sim::DefaultScenarioJson(), world, &error)) << error;
    std::vector<std::uintptr_t> addresses;
    for (const host::Form* form : world.Forms()) {
        addresses.push_back(AddressOf(form));
    }
    return addresses;
}

class WorldArenaTest : public ::testing::TestWithParam<sim::Runtime> {};

TEST_P(WorldArenaTest, AWorldBuiltAgainLiesAtTheSameAddressesInTheArena) {
    const std::vector<std::uintptr_t> first = FormAddresses(GetParam());
    const std::vector<std::uintptr_t> second = FormAddresses(GetParam());

    // Two empty lists would be equal and the loop below would check nothing, so a scenario without
    // forms has to fail here.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    for (std::uintptr_t address : first) {
        EXPECT_GE(address, sim::WorldArena::kAddress);
        EXPECT_LT(address, sim::WorldArena::kAddress + sim::WorldArena::kSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WorldArenaTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

TEST(WorldArena, HandsOutZeroedAlignedBlocksInOrder) {
    sim::WorldArena arena;
    const struct {
        std::size_t size;
        std::uintptr_t offset;
    } blocks[] = {{1, 0}, {16, 16}, {17, 32}, {0, 64}, {40, 64}};
    // Blocks start on multiples of 16. The 1-byte block at 0 moves the next to 16, which ends at
    // 32. The 17 bytes from 32 end at 49, rounded up to 64. A size of 0 takes no room, so the
    // 40-byte block starts at 64 too.
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.size);
        auto* bytes = static_cast<unsigned char*>(arena.Allocate(block.size));
        EXPECT_EQ(AddressOf(bytes), sim::WorldArena::kAddress + block.offset);
        EXPECT_TRUE(std::all_of(bytes, bytes + block.size, [](unsigned char b) { return b == 0; }));
    }
}

TEST(WorldArenaDeathTest, SecondArenaWhileOneLivesStops) {
    sim::WorldArena arena;
    EXPECT_DEATH(sim::WorldArena(), "cannot have the world's memory at 0x200000000000");
}

TEST(WorldArenaDeathTest, FullArenaStops) {
    sim::WorldArena arena;
    // At most 8 bytes stay free, less than the 16-byte step between blocks, so even a single byte
    // no longer fits.
    arena.Allocate(sim::WorldArena::kSize - 8);
    EXPECT_DEATH(arena.Allocate(1), "memory are used up");
}

}  // namespace
