// The simulated game's image: host functions reached as base plus offset, under the host calling
// convention, and protected as the game's code is.

#include "image/host_image.h"

#include <gtest/gtest.h>

#include "host/calling_convention.h"
#include "runtime_printer.h"

extern "C" void* HostGameImage();

namespace {

// Six arguments: four in registers and two on the stack under the host convention, floats mixed
// in, so a thunk or a convention mismatch scrambles the result.
double HOSTCALL WeightedSum(int a, float b, long long c, double d, int e, float f) {
    return a + 2.0 * b + 3.0 * static_cast<double>(c) + 4.0 * d + 5.0 * e + 6.0 * f;
}

using SixArguments = double(HOSTCALL*)(int, float, long long, double, int, float);

class HostImageTest : public ::testing::TestWithParam<sim::Runtime> {};

TEST_P(HostImageTest, FunctionsAreReachedThroughTheirOffsetUnderTheHostConvention) {
    sim::HostImage image(GetParam());
    const std::uintptr_t offset = image.Column().ItemValue;
    image.SetFunction(offset, reinterpret_cast<const void*>(&WeightedSum));

    const auto function = reinterpret_cast<SixArguments>(image.Base() + offset);
    EXPECT_DOUBLE_EQ(function(1, 0.5f, 2, 0.25, 3, 0.75f), 1 + 1.0 + 6.0 + 1.0 + 15.0 + 4.5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(HostGameImage()), image.Base());
}

TEST_P(HostImageTest, CodeAndReadOnlyDataAreProtectedAndGlobalsAreNot) {
    sim::HostImage image(GetParam());
    const host::HostOffsetColumn& column = image.Column();

    EXPECT_FALSE(image.IsWritable(column.ActorLevel));
    EXPECT_FALSE(image.IsWritable(column.NameCallSite));
    EXPECT_FALSE(image.IsWritable(column.ScrollMethodSlot));
    EXPECT_TRUE(image.IsWritable(column.ConsoleRefHandle));
    image.SetGlobal<std::uint32_t>(column.ConsoleRefHandle, 0x1234);
    EXPECT_EQ(*image.At<std::uint32_t>(column.ConsoleRefHandle), 0x1234u);
}

TEST_P(HostImageTest, HostFunctionTheSimulationLacksStopsTheProcessNamingIt) {
    sim::HostImage image(GetParam());
    const auto function =
        reinterpret_cast<std::uint16_t(HOSTCALL*)(void*)>(image.Base() + image.Column().ActorLevel);
    EXPECT_DEATH(function(nullptr), "host function ActorLevel is not implemented");
}

INSTANTIATE_TEST_SUITE_P(Runtimes, HostImageTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

}  // namespace
