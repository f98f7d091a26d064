// Memory that runs out half-way through a call. Each call is made once to count the allocations
// the plugin's own code asks for, then once more for each of them with that one failing. After
// every failed call the game is as it was before (reference counts, in-use counts, locks,
// instance data, host arrays, UI values neither leaked nor released twice), the call has returned
// with one log line saying it failed, and the result slot holds what the movie can read: the full
// answer, the answer cut short after a whole line, or the slot as it was passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bookkeeping.h"
#include "game_fixture.h"
#include "heavy_world.h"
#include "ui/ui_render.h"
#include "world/scenario.h"
#include "world/world_generator.h"

namespace {

using testing_support::AllocationCount;
using testing_support::Differences;
using testing_support::TakeBookkeeping;

std::size_t AuditFindings(const sim::UiAudit& audit) {
    return audit.leaked.size() + audit.overReleased.size() + audit.misuses.size();
}

// Whether `shorter` is `full` cut after some of its lines (or members), each as it was.
bool IsCutShortAfterWholeLines(const sim::UiTree& shorter, const sim::UiTree& full) {
    if (shorter.kind != full.kind || shorter.elements.size() > full.elements.size() ||
        shorter.members.size() > full.members.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shorter.elements.size(); ++i) {
        if (sim::ToJson(shorter.elements[i], 0) != sim::ToJson(full.elements[i], 0)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < shorter.members.size(); ++i) {
        if (shorter.members[i].name != full.members[i].name ||
            sim::ToJson(shorter.members[i].value, 0) != sim::ToJson(full.members[i].value, 0)) {
            return false;
        }
    }
    return true;
}

class AllocationFailureTest : public testing_support::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        StartPlugin();
        ASSERT_TRUE(Startup().loaded);
        console_ = GetGame().SetUpMovie("Console");
        // Dead values are forgotten at once, so that an audit costs what is alive.
        GetGame().Ui().KeepRecords(false);
        testing_support::WatchModule(GetGame().PluginHandle());
    }

    // Calls `function` on the console with the plugin's `failAt`-th allocation failing (0: none).
    sim::UiTree Call(const char* function, std::uint64_t failAt, AllocationCount* count) {
        testing_support::StartCountingAllocations(failAt);
        sim::UiTree result = GetGame().CallNative(console_, function);
        *count = testing_support::StopCountingAllocations();
        return result;
    }

    // Fails each of the plugin's allocations of one call of `function` in turn, on the world as
    // it stands; `world` names it in failures.
    void FailEachAllocation(const char* function, const std::string& world) {
        SCOPED_TRACE(world + ", " + function);
        sim::Game& game = GetGame();
        AllocationCount count;
        const testing_support::Bookkeeping before = TakeBookkeeping(game);
        const sim::UiTree full = Call(function, 0, &count);
        ASSERT_EQ(Differences(before, TakeBookkeeping(game)), "");
        const std::size_t findingsBefore = AuditFindings(game.Ui().Audit());
        totalFailed_ += count.plugin;
        const std::string failedLine = std::string(function) + " failed unexpectedly";

        for (std::uint64_t failAt = 1; failAt <= count.plugin; ++failAt) {
            SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " +
                         std::to_string(count.plugin) + " failing");
            const std::size_t linesBefore = LogLines().size();
            AllocationCount failed;
            const sim::UiTree result = Call(function, failAt, &failed);

            EXPECT_EQ(Differences(before, TakeBookkeeping(game)), "");
            const sim::UiAudit audit = game.Ui().Audit();
            EXPECT_EQ(AuditFindings(audit), findingsBefore) << audit.Describe();
            const std::vector<std::string> lines = LogLines();
            const std::vector<std::string> written(
                lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end());
            const auto failures = std::count(written.begin(), written.end(), failedLine);
            // A request that may fail (the stable sort's scratch space) leaves the answer whole.
            if (sim::ToJson(result, 0) == sim::ToJson(full, 0)) {
                EXPECT_EQ(failures, 0);
            } else {
                EXPECT_TRUE(sim::LeftAsPassed(result) || IsCutShortAfterWholeLines(result, full))
                    << sim::ToJson(result, 2);
                EXPECT_EQ(failures, 1);
                EXPECT_EQ(failed.plugin, failAt) << "the call went on after the failure";
            }
            if (HasFailure()) {
                return;  // the first failing allocation says enough
            }
        }
    }

    // Both functions on the world the scenario file builds.
    void RunScenario(const std::string& name) {
        std::string error;
        ASSERT_TRUE(sim::LoadScenarioFile(std::string(ZEPHYRLENS_SCENARIOS_DIR) + "/" + name,
                                          GetGame().ResetWorld(), &error))
            << error;
        FailEachAllocation("GetBaseData", name);
        FailEachAllocation("GetExtraData", name);
    }

    sim::PluginMovie console_;
    std::uint64_t totalFailed_ = 0;
};

TEST_P(AllocationFailureTest, EveryAllocationOfTheScenariosCallsFailsCleanly) {
    for (const char* scenario :
         {"default.json", "perks_and_factions.json", "actor_values_and_effects.json",
          "armoured_settler.json", "raider_with_gun.json", "player_first_person.json"}) {
        RunScenario(scenario);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(totalFailed_, 0u) << "no allocation of the plugin was seen";
}

TEST_P(AllocationFailureTest, EveryAllocationOfGeneratedWorldsCallsFailsCleanly) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        sim::World& world = GetGame().ResetWorld();
        sim::GenerateWorld(seed, world);
        const std::string name = "world seed " + std::to_string(seed);
        FailEachAllocation("GetBaseData", name);
        FailEachAllocation("GetExtraData", name);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(totalFailed_, 0u);
}

// The console's opening, which the plugin's menu sink hears, and the game's scroll method, which
// the plugin gates on the movie: whatever they allocate may fail, and the game goes on as before.
TEST_P(AllocationFailureTest, TheMenuSinkAndTheScrollGateFailCleanly) {
    sim::Game& game = GetGame();
    game.Extender().SendExtenderMessage(10, reinterpret_cast<void*>(1), 1);  // data ready
    game.OpenMenu(sim::Menus::kConsole);
    const struct {
        const char* what;
        std::function<void()> run;
    } events[] = {
        {"console closing and opening",
         [&] {
             game.GetMenus().SendMenuOpenCloseEvent(sim::Menus::kConsole, false);
             game.GetMenus().SendMenuOpenCloseEvent(sim::Menus::kConsole, true);
         }},
        {"console scrolling",
         [&] {
             int argument = 0;
             game.GetMenus().CallConsoleScrollMethod(&argument);
         }},
    };
    for (const auto& event : events) {
        SCOPED_TRACE(event.what);
        const testing_support::Bookkeeping before = TakeBookkeeping(game);
        const std::size_t findingsBefore = AuditFindings(game.Ui().Audit());
        testing_support::StartCountingAllocations();
        event.run();
        const std::uint64_t allocations = testing_support::StopCountingAllocations().plugin;
        for (std::uint64_t failAt = 1; failAt <= allocations; ++failAt) {
            testing_support::StartCountingAllocations(failAt);
            event.run();
            testing_support::StopCountingAllocations();
            EXPECT_EQ(Differences(before, TakeBookkeeping(game)), "") << "allocation " << failAt;
        }
        EXPECT_EQ(Differences(before, TakeBookkeeping(game)), "");
        EXPECT_EQ(AuditFindings(game.Ui().Audit()), findingsBefore) << game.Ui().Audit().Describe();
        // Neither asks for memory today; should one start to, each of its allocations fails above.
        EXPECT_EQ(allocations, 0u);
    }
}

// The late-game player of the benchmarks: every list long, every section's allocations.
TEST_P(AllocationFailureTest, EveryAllocationOfTheHeavyPlayersCallsFailsCleanly) {
    std::string error;
    ASSERT_TRUE(
        sim::LoadScenario(bench::PlayerScenario({}), GetGame().ResetWorld(), &error, nullptr))
        << error;
    FailEachAllocation("GetBaseData", "the heavy player");
    FailEachAllocation("GetExtraData", "the heavy player");
    EXPECT_GT(totalFailed_, 0u);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(AllocationFailureTest);

}  // namespace
