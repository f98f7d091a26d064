// The game's places and slots against the plugin's: each side keeps its own copy, so a typo on
// either side shows here as a role, a runtime and two values. Also, that the simulated image can
// hold every place.

#include "host/offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "image/game_addresses.h"
#include "image/game_slots.h"
#include "image/host_image.h"
#include "image/runtime.h"

namespace {

// Compares constant tables with each other; no plugin is started. Two lists of entries are merged
// by role into a map, and each role whose sides differ becomes one line of text. That comparison
// runs on the real tables and then on copies with one planted slip, which tests the comparison
// too. The remaining tests check the offset column against the entries, the virtual-table slots,
// the roles that only one runtime has, and the room around each place.
std::string Hex(std::uintptr_t value) {
    // The longest text is "0x", 16 digits and the terminator, 19 characters in all.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// The two sides use different enum types, so their kinds are compared as text. These words must
// match those of sim::AddressKindName exactly, or every role of that kind would be reported. The
// switch has no default, which lets a compiler point out an enumerator added later; the final
// return covers values outside the enum.
const char* PluginKindName(host::EntryKind kind) {
    switch (kind) {
        case host::EntryKind::Function:
            return "function";
        case host::EntryKind::Global:
            return "global";
        case host::EntryKind::TypeDescriptor:
            return "type descriptor";
        case host::EntryKind::VirtualTableSlot:
            return "virtual-table slot";
        case host::EntryKind::PatchSite:
            return "patch site";
    }
    return "?";
}

// Every runtime but 1.10.26 gets the 1.9.4 table, so a further runtime needs a branch of its own
// here.
std::span<const host::HostEntry> PluginEntries(sim::Runtime runtime) {
    if (runtime == sim::Runtime::V1_10_26) {
        return host::kRuntime_1_10_26_Entries;
    }
    return host::kRuntime_1_9_4_Entries;
}

// One side's view of a role: "absent", or "function at 0x...".
struct Place {
    // Stays false for a side without the role, because the map creates both sides of a pair from
    // these defaults.
    bool present = false;
    std::string kind;
    std::uintptr_t offset = 0;
};

std::string Describe(const Place& place) {
    return place.present ? place.kind + " at " + Hex(place.offset) : std::string("absent");
}

// Every disagreement between the game's entries and the plugin's for one runtime, one line each.
std::vector<std::string> Disagreements(std::span<const sim::ImageEntry> game,
                                       std::span<const host::HostEntry> plugin,
                                       std::string_view runtime) {
    // A role listed twice on one side keeps its last entry.
    std::map<std::string, std::pair<Place, Place>> roles;  // role -> {game, plugin}
    for (const sim::ImageEntry& entry : game) {
        roles[entry.role].first = {true, sim::AddressKindName(entry.kind), entry.offset};
    }
    for (const host::HostEntry& entry : plugin) {
        roles[entry.role].second = {true, PluginKindName(entry.kind), entry.offset};
    }
    std::vector<std::string> lines;
    // The map is sorted, so the lines come out by role name whatever the order of the tables. A
    // role that differs in both kind and offset still gives a single line.
    for (const auto& [role, sides] : roles) {
        const auto& [inGame, inPlugin] = sides;
        if (inGame.present != inPlugin.present || inGame.kind != inPlugin.kind ||
            inGame.offset != inPlugin.offset) {
            lines.push_back(role + " in runtime " + std::string(runtime) + ": game has " +
                            Describe(inGame) + ", plugin has " + Describe(inPlugin));
        }
    }
    return lines;
}

// Returns a copy that tests may change or sort. The two calls must hand out the same underlying
// storage, since begin comes from one and end from the other.
std::vector<sim::ImageEntry> GameEntries(sim::Runtime runtime) {
    return {sim::HostEntries(runtime).begin(), sim::HostEntries(runtime).end()};
}

// The role must be present, as the iterator is dereferenced without a check against the end. The
// reference points into the vector and does not survive an insertion or removal.
sim::ImageEntry& Find(std::vector<sim::ImageEntry>& entries, std::string_view role) {
    return *std::find_if(entries.begin(), entries.end(),
                         [&](const auto& entry) { return entry.role == role; });
}

TEST(GameAddresses, AgreeWithThePluginsRoleByRoleInEachRuntime) {
    for (sim::Runtime runtime : sim::kRuntimes) {
        // Each line becomes a non-fatal failure, so one run shows all disagreements in both
        // tables.
        for (const std::string& line : Disagreements(
                 sim::HostEntries(runtime), PluginEntries(runtime), sim::RuntimeName(runtime))) {
            ADD_FAILURE() << line;
        }
    }
}

// The comparison itself: each kind of slip on one side comes out naming the role, the runtime and
// both values.
TEST(GameAddresses, ComparisonNamesEachSlip) {
    // Fixed to one runtime because the expected texts below spell out its offsets.
    const auto runtime = sim::Runtime::V1_10_26;
    const std::vector<sim::ImageEntry> game = GameEntries(runtime);
    struct Slip {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and work only on
        // the vector they are given.
        void (*apply)(std::vector<sim::ImageEntry>&);
        const char* expected;
    };
    const Slip slips[] = {
        {"offset off by 8",
         [](std::vector<sim::ImageEntry>& entries) {
             // 0x58ED480 plus 8 gives the 0x58ED488 expected on the game's side.
             Find(entries, "DataHandlerGlobal").offset += 8;
         },
         "DataHandlerGlobal in runtime 1.10.26: game has global at 0x58ED488, plugin has "
         "global at 0x58ED480"},
        {"kind swapped",
         [](std::vector<sim::ImageEntry>& entries) {
             Find(entries, "CheckedDowncast").kind = sim::AddressKind::Global;
         },
         "CheckedDowncast in runtime 1.10.26: game has global at 0x294A7AA, plugin has function "
         "at 0x294A7AA"},
        {"role missing",
         [](std::vector<sim::ImageEntry>& entries) {
             // The distance from data() turns the found entry's address into the index that erase
             // needs.
             entries.erase(entries.begin() + (&Find(entries, "HeapFree") - entries.data()));
         },
         "HeapFree in runtime 1.10.26: game has absent, plugin has function at 0x1B0D320"},
        {"role the runtime lacks",
         [](std::vector<sim::ImageEntry>& entries) {
             entries.push_back({"MeleeSpeedValue", sim::AddressKind::Function, 0x34B340});
         },
         "MeleeSpeedValue in runtime 1.10.26: game has function at 0x34B340, plugin has absent"},
    };
    // Checked first, because a real disagreement would add its line to every case below and hide
    // what the slip did.
    ASSERT_TRUE(Disagreements(game, PluginEntries(runtime), "1.10.26").empty());
    for (const Slip& slip : slips) {
        SCOPED_TRACE(slip.what);
        // A new copy for each case, so that slips do not add up.
        std::vector<sim::ImageEntry> slipped = game;
        slip.apply(slipped);
        // Comparing the whole vector also shows that the slip causes no line about another role.
        EXPECT_EQ(Disagreements(slipped, PluginEntries(runtime), "1.10.26"),
                  std::vector<std::string>{slip.expected});
    }
}

// The column the simulation's code reads holds, role by role, what the runtime's entries hold.
TEST(GameAddresses, ColumnHoldsTheRuntimesOwnOffsets) {
    for (sim::Runtime runtime : sim::kRuntimes) {
        SCOPED_TRACE(std::string(sim::RuntimeName(runtime)));
        const sim::AddressColumn& column = sim::OffsetColumn(runtime);
        std::map<std::string, std::uintptr_t> fields;
// The role serves twice: as text for the map's key and as the name of the column's field. The
// variadic part takes in whatever else the list passes for a role.
#define ZL_FIELD_OF(role, ...) fields[#role] = column.role;
        SIM_GAME_ADDRESSES(ZL_FIELD_OF)
#undef ZL_FIELD_OF
        std::map<std::string, std::uintptr_t> expected;
        // Every field is first expected to be absent, and the entries then overwrite theirs. A
        // field that holds an offset without an entry fails the comparison, and so does an entry
        // without a field, which adds a key of its own.
        for (const auto& [role, value] : fields) {
            expected[role] = sim::kAbsent;
        }
        for (const sim::ImageEntry& entry : sim::HostEntries(runtime)) {
            expected[entry.role] = entry.offset;
        }
        EXPECT_EQ(fields, expected);
    }
    // The loop would still pass if the entries and the column both mixed up the runtimes in the
    // same way. These literal offsets tie each runtime to its own column.
    EXPECT_EQ(sim::OffsetColumn(sim::Runtime::V1_10_26).UIGlobal, 0x58EEC98u);
    EXPECT_EQ(sim::OffsetColumn(sim::Runtime::V1_9_4).UIGlobal, 0x585BB18u);
}

TEST(GameSlots, AgreeWithThePluginsSlotBySlot) {
    struct Slot {
        const char* operation;
        std::size_t game;
        std::size_t plugin;
    };
    // Each row pairs the constants of both sides by hand, so a new slot is compared only once it
    // has a row here.
    const Slot slots[] = {
        {"movie root: create string", sim::slots::kRootCreateString,
         host::ui::kRootCreateStringSlot},
        {"movie root: create object", sim::slots::kRootCreateObject,
         host::ui::kRootCreateObjectSlot},
        {"movie root: create array", sim::slots::kRootCreateArray, host::ui::kRootCreateArraySlot},
        {"movie root: create function", sim::slots::kRootCreateFunction,
         host::ui::kRootCreateFunctionSlot},
        {"movie root: invoke by path", sim::slots::kRootInvokeByPath, host::ui::kRootInvokeSlot},
        {"full-name component: text", sim::slots::kFullNameText,
         host::FullNameComponent::kTextSlot},
        {"reference handle-count part: destroy", sim::slots::kHandleCountDestroy,
         host::Reference::kDestroySlot},
        {"actor-value owner part: current value", sim::slots::kActorValueOwnerCurrentValue,
         host::Reference::kCurrentActorValueSlot},
        {"magic-target part: active effects", sim::slots::kMagicTargetActiveEffects,
         host::Actor::kActiveEffectsSlot},
        {"keyword-list component: has keyword", sim::slots::kKeywordListHasKeyword,
         host::KeywordComponent::kHasKeywordSlot},
        {"form: own instance data", sim::slots::kFormOwnInstanceData,
         host::Form::kOwnInstanceDataSlot},
        {"actor: item weight", sim::slots::kActorItemWeight, host::Actor::kItemWeightSlot},
        {"instance data: destroy", sim::slots::kInstanceDataDestroy,
         host::InstanceData::kDestructorSlot},
        {"native-function handler: invoke", sim::slots::kNativeFunctionInvoke,
         host::ui::FunctionHandler::kInvokeSlot},
        {"event sink: receive", sim::slots::kEventSinkReceive, host::EventSink::kReceiveSlot},
        {"perk visitor: visit", sim::slots::kPerkVisitorVisit, host::PerkVisitor::kVisitSlot},
    };
    for (const Slot& slot : slots) {
        EXPECT_EQ(slot.game, slot.plugin) << slot.operation << ": game has slot " << slot.game
                                          << ", plugin has slot " << slot.plugin;
    }
}

// Keeps names only, so the next test looks at presence and not at kinds or offsets.
std::set<std::string> Roles(std::span<const sim::ImageEntry> entries) {
    std::set<std::string> roles;
    for (const auto& entry : entries) {
        roles.insert(entry.role);
    }
    return roles;
}

TEST(GameAddresses, EachRuntimeHasOnlyItsOwnEntries) {
    const auto newer = Roles(sim::HostEntries(sim::Runtime::V1_10_26));
    const auto older = Roles(sim::HostEntries(sim::Runtime::V1_9_4));
    for (const char* role : {"MainHeapGlobal", "HeapAllocate", "HeapFree"}) {
        EXPECT_TRUE(newer.count(role)) << role;
        EXPECT_FALSE(older.count(role)) << role;
    }
    for (const char* role : {"AddMenuOpenCloseSink", "MeleeSpeedValue"}) {
        EXPECT_FALSE(newer.count(role)) << role;
        EXPECT_TRUE(older.count(role)) << role;
    }
    // In the column a missing role is not left out but reads as kAbsent, so code using the column
    // has to expect that value.
    EXPECT_EQ(sim::OffsetColumn(sim::Runtime::V1_9_4).MainHeapGlobal, sim::kAbsent);
    EXPECT_EQ(sim::OffsetColumn(sim::Runtime::V1_10_26).AddMenuOpenCloseSink, sim::kAbsent);
}

// Every place fits in the simulated image past the executable's headers, and no two lie closer
// than 17 bytes, the most a trampoline's thunk takes (the image places trampolines itself and
// stops naming both roles when one cannot find room).
TEST(GameAddresses, PlacesFitTheImageWithoutOverlapping) {
    for (sim::Runtime runtime : sim::kRuntimes) {
        SCOPED_TRACE(std::string(sim::RuntimeName(runtime)));
        std::vector<sim::ImageEntry> entries = GameEntries(runtime);
        // Once sorted by offset, only neighbours need comparing: if each gap is at least 17, every
        // pair is that far apart.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.offset < b.offset; });
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_GE(entries[i].offset, sim::HostImage::kFirstOffset) << entries[i].role;
            EXPECT_LT(entries[i].offset + 17, sim::HostImage::kSize) << entries[i].role;
            if (i + 1 < entries.size()) {
                // The order makes the unsigned difference safe from wrapping. Two roles at the
                // same offset give 0 and fail, while a place at 0x100 needs the next one at 0x111
                // or later.
                EXPECT_GE(entries[i + 1].offset - entries[i].offset, 17u)
                    << entries[i].role << " and " << entries[i + 1].role;
            }
        }
    }
}

}  // namespace
