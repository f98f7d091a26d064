// Memory that runs out half-way through a call. Each call is made once to count the allocations
// the plugin's own code asks for, then once more for each of them with that one failing. After
// every failed call the game is as it was before (reference counts, in-use counts, locks,
// instance data, host arrays, UI values neither leaked nor released twice), the call has returned
// with one log line saying it failed, and the result slot holds what the movie can read: the full
// answer, the answer cut short after a whole line, or the slot as it was passed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bookkeeping.h"
#include "cut_short.h"
#include "game_fixture.h"
#include "game_numbers.h"
#include "heavy_world.h"
#include "image/name_call_site.h"
#include "ui/ui_render.h"
#include "world/scenario.h"
#include "world/world_generator.h"

namespace {

using testing_support::AllocationCount;
using testing_support::Differences;
using testing_support::IsCutShortAfterWholeLines;
using testing_support::TakeBookkeeping;

std::size_t AuditFindings(const sim::UiAudit& audit) {
    return audit.leaked.size() + audit.overReleased.size() + audit.misuses.size();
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
          "armoured_settler.json", "raider_with_gun.json", "player_first_person.json",
          "stacks_answer_apart.json"}) {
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
    game.Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                        reinterpret_cast<void*>(1), 1);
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

// What a child process said before it ended: empty when all went well.
struct ChildOutcome {
    bool exitedNormally = false;
    std::string said;
};

// Runs `body` in a forked child (a plugin starts once per process) and collects what it returns.
ChildOutcome RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {false, "no pipe"};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string said = body();
        std::size_t written = 0;
        while (written < said.size()) {
            const ssize_t n = write(channel[1], said.data() + written, said.size() - written);
            if (n <= 0) {
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        std::fflush(nullptr);
        _exit(0);
    }
    close(channel[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) {
        outcome.said.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!outcome.exitedNormally) {
        outcome.said += WIFSIGNALED(status)
                            ? " (ended by signal " + std::to_string(WTERMSIG(status)) + ")"
                            : " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return outcome;
}

// The plugin's start-up as the game runs it: the query and the load, the game-data message, the
// console's first opening (the native functions are registered on its movie, the menu sink hears
// it), with a complete translation to read. Each run is a process of its own.
class StartupAllocationFailureTest : public testing_support::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::ifstream translation(std::string(ZEPHYRLENS_TRANSLATIONS_DIR) + "/german_utf8.ini",
                                  std::ios::binary);
        WriteTranslationFile(std::string(std::istreambuf_iterator<char>(translation), {}));
    }

    // Starts the plugin with its `failAt`-th allocation failing (0: none); in a child process.
    // Gives the number of allocations seen, or what went wrong after start-up.
    std::string StartUpAndCheck(std::uint64_t failAt, std::uint64_t* allocations) {
        std::filesystem::remove_all(LogFolder());
        Settings().pluginOpened = [failAt](void* module) {
            testing_support::WatchModule(module);
            testing_support::StartCountingAllocations(failAt);
        };
        StartPlugin();
        sim::Game& game = GetGame();
        if (Startup().loaded) {
            game.Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                                reinterpret_cast<void*>(1), 1);
        }
        const sim::PluginMovie console = game.OpenMenu(sim::Menus::kConsole);
        *allocations = testing_support::StopCountingAllocations().plugin;
        if (HasFailure()) {
            return "start-up failed";
        }

        std::string said;
        const std::vector<std::string> lines = LogLines();
        const auto failures = std::count_if(
            lines.begin(), lines.end(),
            [](const std::string& line) { return line.ends_with("failed unexpectedly"); });
        if (failures > 1) {
            said += std::to_string(failures) + " failure lines in the log; ";
        }
        // What start-up left must work: both hooks are in (the gate asks the movie before the
        // game's method scrolls, the call site names the reference) and the functions it
        // registered answer.
        int argument = 0;
        const std::size_t askedBefore = game.Ui().MethodCalls().size();
        game.GetMenus().CallConsoleScrollMethod(&argument);
        const std::vector<sim::UiMethodCall>& asked = game.Ui().MethodCalls();
        if (std::none_of(
                asked.begin() + static_cast<std::ptrdiff_t>(askedBefore), asked.end(),
                [](const sim::UiMethodCall& call) { return call.name == "canScrollMouse"; })) {
            said += "the scroll gate is not in the slot; ";
        }
        std::string error;
        if (!sim::LoadScenarioFile(std::string(ZEPHYRLENS_SCENARIOS_DIR) + "/default.json",
                                   game.ResetWorld(), &error)) {
            return said + error;
        }
        const char* siteName = game.RunNameCallSite(game.GetWorld().SelectedReference());
        if (siteName == nullptr || std::string(siteName) == sim::kUnpatchedNameText) {
            said += "the name call site is not patched; ";
        }
        GFxValue function{};
        const std::pair<const char*, sim::UiKind> answers[] = {
            {"GetBaseData", sim::UiKind::Object}, {"GetExtraData", sim::UiKind::Array}};
        for (const auto& [name, kind] : answers) {
            if (game.Ui().GetMember(console.pluginObject, name, &function)) {
                const sim::UiTree answer = game.CallNative(console, name);
                if (answer.kind != kind) {
                    said += std::string(name) + " gave " + sim::ToJson(answer, 0) + "; ";
                }
            }
        }
        const sim::UiAudit audit = game.Ui().Audit();
        if (AuditFindings(audit) != 0) {
            said += audit.Describe();
        }
        return said;
    }
};

TEST_P(StartupAllocationFailureTest, EveryAllocationOfStartUpFailsCleanly) {
    std::uint64_t allocations = 0;
    const ChildOutcome counted = RunInChild([&] {
        std::uint64_t seen = 0;
        const std::string said = StartUpAndCheck(0, &seen);
        return said.empty() ? std::to_string(seen) : "fault: " + said;
    });
    ASSERT_TRUE(counted.exitedNormally) << counted.said;
    ASSERT_EQ(counted.said.find("fault"), std::string::npos) << counted.said;
    allocations = std::stoull(counted.said);
    ASSERT_GT(allocations, 0u) << "no allocation of the plugin was seen";

    for (std::uint64_t failAt = 1; failAt <= allocations; ++failAt) {
        const ChildOutcome failed = RunInChild([&] {
            std::uint64_t seen = 0;
            return StartUpAndCheck(failAt, &seen);
        });
        EXPECT_TRUE(failed.exitedNormally && failed.said.empty())
            << "allocation " << failAt << " of " << allocations << " failing: " << failed.said;
        if (HasFailure()) {
            return;
        }
    }
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(StartupAllocationFailureTest);

}  // namespace
