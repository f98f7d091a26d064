// The simulated game's image: host functions reached as base plus offset, under the host calling
// convention, and protected as the game's code is.

#include "image/host_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/calling_convention.h"
#include "image/os_memory.h"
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
    const sim::AddressColumn& column = image.Column();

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

// A plugin that reaches the image where the game has nothing stops at once, with one line naming
// the address as host base + offset and the nearest of the game's places.
struct WrongAddress {
    const char* what;
    const char* role;                                    // the place the plugin meant
    std::uintptr_t (*offsetFrom)(std::uintptr_t place);  // where it went instead
    std::uintptr_t (*trapFrom)(std::uintptr_t place);    // where the image stops it
    bool read;                                           // a read rather than a call
};

std::uintptr_t NextPage(std::uintptr_t place) {
    const std::uintptr_t page = sim::os::PageSize();
    return (place & ~(page - 1)) + page;
}

const WrongAddress kWrongAddresses[] = {
    {"a call of a function's entry + 1", "CheckedDowncast",
     [](std::uintptr_t at) { return at + 1; }, [](std::uintptr_t at) { return at + 1; }, false},
    // `00 CC` runs as add ah, cl into the int3 at entry + 6.
    {"a call of a function's entry + 4", "CheckedDowncast",
     [](std::uintptr_t at) { return at + 4; }, [](std::uintptr_t at) { return at + 6; }, false},
    {"a call of a function's entry + 16", "CheckedDowncast",
     [](std::uintptr_t at) { return at + 16; }, [](std::uintptr_t at) { return at + 16; }, false},
    // Its trampoline makes room for the scroll method's slot in runtime 1.10.26.
    {"a call of a moved entry + 4", "ValueSetProperty", [](std::uintptr_t at) { return at + 4; },
     [](std::uintptr_t at) { return at + 6; }, false},
    {"a call into a page with no entry", "CheckedDowncast",
     [](std::uintptr_t at) { return at + 0x10000; }, [](std::uintptr_t at) { return at + 0x10000; },
     false},
    {"a read of the page after a global's", "ConsoleRefHandle", NextPage, NextPage, true},
};

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string_view(".+*?()[]{}|^$\\").find(c) != std::string_view::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string Hex(std::uintptr_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

TEST_P(HostImageTest, WrongAddressesStopTheProcessNamingTheAddress) {
    sim::HostImage image(GetParam());
    for (const WrongAddress& wrong : kWrongAddresses) {
        SCOPED_TRACE(wrong.what);
        std::uintptr_t place = 0;
        const char* kind = nullptr;
        for (const sim::ImageEntry& entry : sim::HostEntries(GetParam())) {
            if (std::string_view(entry.role) == wrong.role) {
                place = entry.offset;
                kind = sim::AddressKindName(entry.kind);
            }
        }
        ASSERT_NE(kind, nullptr);
        const std::uintptr_t address = image.Base() + wrong.offsetFrom(place);
        const std::string line = "simulated game: the plugin reached host base + " +
                                 Hex(wrong.trapFrom(place)) +
                                 ", where the game has nothing (nearest entry: " + wrong.role +
                                 ", " + kind + " at " + Hex(place) + ")";
        if (wrong.read) {
            EXPECT_DEATH(*reinterpret_cast<volatile const std::uint8_t*>(address), Escaped(line));
        } else {
            EXPECT_DEATH(reinterpret_cast<void(HOSTCALL*)()>(address)(), Escaped(line));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, HostImageTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

}  // namespace
