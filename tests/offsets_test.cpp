// The two offsets columns: what each runtime has, and that the simulated image can hold them.

#include "host/offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "image/host_image.h"
#include "image/runtime.h"

namespace {

std::set<std::string> Roles(std::span<const host::HostEntry> entries) {
    std::set<std::string> roles;
    for (const auto& entry : entries) {
        roles.insert(entry.role);
    }
    return roles;
}

TEST(HostOffsets, EachRuntimeHasOnlyItsOwnEntries) {
    const auto newer = Roles(host::kRuntime_1_10_26_Entries);
    const auto older = Roles(host::kRuntime_1_9_4_Entries);
    for (const char* role : {"MainHeapGlobal", "HeapAllocate", "HeapFree"}) {
        EXPECT_TRUE(newer.count(role)) << role;
        EXPECT_FALSE(older.count(role)) << role;
    }
    for (const char* role : {"AddMenuOpenCloseSink", "MeleeSpeedValue"}) {
        EXPECT_FALSE(newer.count(role)) << role;
        EXPECT_TRUE(older.count(role)) << role;
    }
    EXPECT_EQ(host::kRuntime_1_9_4_Column.MainHeapGlobal, 0u);
    EXPECT_EQ(host::kRuntime_1_10_26_Column.AddMenuOpenCloseSink, 0u);
    EXPECT_EQ(host::kRuntime_1_10_26_Column.UIGlobal, 0x58EEC98u);
    EXPECT_EQ(host::kRuntime_1_9_4_Column.UIGlobal, 0x585BB18u);
}

// Every entry fits in the simulated image past the executable's headers, and no two overlap: a
// thunk is 17 bytes at most.
TEST(HostOffsets, EntriesFitTheImageWithoutOverlapping) {
    for (sim::Runtime runtime : sim::kRuntimes) {
        SCOPED_TRACE(std::string(sim::RuntimeName(runtime)));
        std::vector<host::HostEntry> entries(sim::HostEntries(runtime).begin(),
                                             sim::HostEntries(runtime).end());
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.offset < b.offset; });
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_GE(entries[i].offset, sim::HostImage::kFirstOffset) << entries[i].role;
            EXPECT_LT(entries[i].offset + 17, sim::HostImage::kSize) << entries[i].role;
            if (i + 1 < entries.size()) {
                EXPECT_GE(entries[i + 1].offset - entries[i].offset, 17u)
                    << entries[i].role << " and " << entries[i + 1].role;
            }
        }
    }
}

}  // namespace
