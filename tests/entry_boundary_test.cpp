// Every function the game or the script extender calls in the plugin catches whatever is thrown
// below it, leaves one log line and returns to the game: on Windows an exception that unwinds
// through the game's frames ends the game. The fault is a game function that throws where the
// plugin calls it, so each entry is reached with the exception in flight from deep inside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bookkeeping.h"
#include "game_fixture.h"
#include "game_numbers.h"
#include "thrown_call.h"
#include "world/scenario.h"

namespace {

// Worlds where each section has lines, so that a throw lands inside every builder.
constexpr const char* kRichScenarios[] = {"perks_and_factions.json",
                                          "actor_values_and_effects.json", "armoured_settler.json",
                                          "raider_with_gun.json", "player_first_person.json"};

class EntryBoundaryTest : public testing_support::RuntimeFixture {
protected:
    // The plugin started, the game's data ready and the console open on the default scenario.
    void StartToTheConsole() {
        StartPlugin();
        sim::Game& game = GetGame();
        game.Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                            reinterpret_cast<void*>(1), 1);
        console_ = game.OpenMenu(sim::Menus::kConsole);
        // Dead values are forgotten at once, so that an audit costs what is alive.
        game.Ui().KeepRecords(false);
        std::string error;
        ASSERT_TRUE(sim::LoadScenario(sim::DefaultScenarioJson(), game.ResetWorld(), &error))
            << error;
    }

    // Arms the call of `function` after `callsBefore` others to throw, runs `entry` as the game
    // would and checks that it came back with `line` as the only new line of its kind, leaving
    // the game's counts, locks and UI values as they were. False when the armed call never came.
    bool ExpectCaught(const std::string& function, const std::function<void()>& entry,
                      const std::string& line, std::size_t callsBefore = 0) {
        const testing_support::Bookkeeping before = testing_support::TakeBookkeeping(GetGame());
        const std::size_t linesBefore = LogLines().size();
        sim::ThrowFromNextCall(function, callsBefore);
        entry();
        if (!sim::ThrownCallMade()) {
            sim::ThrowFromNextCall("");
            return false;
        }

        const std::vector<std::string> lines = LogLines();
        const std::vector<std::string> written(
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(linesBefore, lines.size())),
            lines.end());
        EXPECT_EQ(std::count(written.begin(), written.end(), line), 1)
            << testing::PrintToString(written);
        EXPECT_EQ(std::count_if(written.begin(), written.end(),
                                [](const std::string& text) {
                                    return text.ends_with("failed unexpectedly");
                                }),
                  1);
        EXPECT_EQ(testing_support::Differences(before, testing_support::TakeBookkeeping(GetGame())),
                  "");
        const sim::UiAudit audit = GetGame().Ui().Audit();
        EXPECT_TRUE(audit.leaked.empty() && audit.overReleased.empty() && audit.misuses.empty())
            << audit.Describe();
        return true;
    }

    void ExpectCaughtOnce(const std::string& function, const std::function<void()>& entry,
                          const std::string& line) {
        EXPECT_TRUE(ExpectCaught(function, entry, line)) << function << " was never called";
    }

    // Every call of each game operation the native function uses throws in turn, on each
    // scenario. The answer is then the slot as passed or the kind of value the function gives.
    void ExpectNativeCaught(const char* name, std::initializer_list<const char*> operations,
                            sim::UiKind answerKind) {
        StartToTheConsole();
        for (const char* scenario : kRichScenarios) {
            std::string error;
            ASSERT_TRUE(
                sim::LoadScenarioFile(std::string(ZEPHYRLENS_SCENARIOS_DIR) + "/" + scenario,
                                      GetGame().ResetWorld(), &error))
                << error;
            for (const char* operation : operations) {
                std::size_t calls = 0;
                sim::UiTree answer;
                const auto call = [&] { answer = GetGame().CallNative(console_, name); };
                const std::string line = std::string(name) + " failed unexpectedly";
                for (; ExpectCaught(operation, call, line, calls); ++calls) {
                    SCOPED_TRACE(std::string(scenario) + ", " + operation + " call " +
                                 std::to_string(calls + 1));
                    EXPECT_TRUE(sim::LeftAsPassed(answer) || answer.kind == answerKind);
                    if (HasFailure()) {
                        return;
                    }
                }
                EXPECT_GT(calls, 0u) << scenario << ": " << operation << " was never called";
            }
        }
    }

    sim::PluginMovie console_;
};

TEST_P(EntryBoundaryTest, Query) {
    StartGame();
    ExpectCaughtOnce(
        "GetPluginHandle", [&] { StartPlugin(); }, "query failed unexpectedly");
    EXPECT_FALSE(Startup().queried);
    EXPECT_FALSE(Startup().loaded);
}

TEST_P(EntryBoundaryTest, Load) {
    StartGame();
    ExpectCaughtOnce(
        "RegisterListener", [&] { StartPlugin(); }, "load failed unexpectedly");
    EXPECT_TRUE(Startup().loaded);
}

TEST_P(EntryBoundaryTest, MessageListener) {
    StartPlugin();
    // The older runtime adds the sink with the game's function; the newer one through the heap.
    const char* adding =
        GetRuntime() == sim::Runtime::V1_9_4 ? "AddMenuOpenCloseSink" : "HeapAllocate";
    ExpectCaughtOnce(
        adding,
        [&] {
            GetGame().Extender().SendExtenderMessage(
                sim::game_numbers::extender::kMessageGameDataReady, reinterpret_cast<void*>(1), 1);
        },
        "message handling failed unexpectedly");
}

TEST_P(EntryBoundaryTest, NativeFunctionRegistration) {
    StartPlugin();
    // Before the function value is made, and once it is made but not yet handed on.
    for (const char* operation : {"CreateFunction", "SetProperty"}) {
        SCOPED_TRACE(operation);
        ExpectCaughtOnce(
            operation, [&] { GetGame().SetUpMovie(sim::Menus::kConsole); },
            "registering the native functions failed unexpectedly");
    }
}

TEST_P(EntryBoundaryTest, MenuSink) {
    StartPlugin();
    GetGame().Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                             reinterpret_cast<void*>(1), 1);
    // After the event's type string was made: the guard gives it back.
    ExpectCaughtOnce(
        "CreateObject", [&] { GetGame().OpenMenu(sim::Menus::kConsole); },
        "menu event failed unexpectedly");
}

TEST_P(EntryBoundaryTest, GetBaseData) {
    ExpectNativeCaught("GetBaseData", {"CreateObject", "CreateString", "SetProperty"},
                       sim::UiKind::Object);
}

TEST_P(EntryBoundaryTest, GetExtraData) {
    ExpectNativeCaught("GetExtraData",
                       {"CreateArray", "CreateObject", "CreateString", "SetProperty", "Append"},
                       sim::UiKind::Array);
}

TEST_P(EntryBoundaryTest, ScrollGate) {
    StartToTheConsole();
    sim::Menus& menus = GetGame().GetMenus();
    const std::size_t callsBefore = menus.ScrollMethodCalls().size();
    ExpectCaughtOnce(
        "CallMethod",
        [&] {
            int argument = 0;
            menus.CallConsoleScrollMethod(&argument);
        },
        "scroll gate failed unexpectedly");
    // The movie never answered: the game's method runs as it did before the gate.
    EXPECT_EQ(menus.ScrollMethodCalls().size(), callsBefore + 1);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(EntryBoundaryTest);

}  // namespace
