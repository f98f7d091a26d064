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
#include "cut_short.h"
#include "game_fixture.h"
#include "game_numbers.h"
#include "thrown_call.h"
#include "ui/ui_render.h"
#include "world/scenario.h"

namespace {

// Worlds where each section has lines, so that a throw lands inside every builder; the default
// world's actor stands in a cell, a location, a worldspace and an encounter zone.
constexpr const char* kRichScenarios[] = {
    "default.json",          "perks_and_factions.json", "actor_values_and_effects.json",
    "armoured_settler.json", "raider_with_gun.json",    "player_first_person.json"};

// The headers of the places, as the built-in labels write them.
constexpr const char* kPlaceHeaders[] = {"cell >", "location >", "worldspace >", "encounterZone >"};

bool HasHeader(const sim::UiTree& answer, const std::string& text) {
    return std::any_of(answer.elements.begin(), answer.elements.end(),
                       [&](const sim::UiTree& line) {
                           const sim::UiTree* shown = line.Member("text");
                           return shown != nullptr && shown->text == text;
                       });
}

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
    // scenario. The answer is then the slot as passed, or the whole answer cut short after its
    // last whole line: a line, or a section, left half-way is never handed on.
    void ExpectNativeCaught(const char* name, std::initializer_list<const char*> operations) {
        StartToTheConsole();
        for (const char* scenario : kRichScenarios) {
            std::string error;
            ASSERT_TRUE(
                sim::LoadScenarioFile(std::string(ZEPHYRLENS_SCENARIOS_DIR) + "/" + scenario,
                                      GetGame().ResetWorld(), &error))
                << error;
            const sim::UiTree full = GetGame().CallNative(console_, name);
            answersInFull_.push_back(full);
            for (const char* operation : operations) {
                std::size_t calls = 0;
                sim::UiTree answer;
                const auto call = [&] { answer = GetGame().CallNative(console_, name); };
                const std::string line = std::string(name) + " failed unexpectedly";
                for (; ExpectCaught(operation, call, line, calls); ++calls) {
                    SCOPED_TRACE(std::string(scenario) + ", " + operation + " call " +
                                 std::to_string(calls + 1));
                    EXPECT_TRUE(sim::LeftAsPassed(answer) ||
                                testing_support::IsCutShortAfterWholeLines(answer, full))
                        << sim::ToJson(answer, 2);
                    if (HasFailure()) {
                        return;
                    }
                }
                EXPECT_GT(calls, 0u) << scenario << ": " << operation << " was never called";
            }
        }
    }

    // The answers of the last ExpectNativeCaught with nothing thrown, one per scenario.
    std::vector<sim::UiTree> answersInFull_;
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
    sim::Game& game = GetGame();
    game.Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                        reinterpret_cast<void*>(1), 1);
    game.OpenMenu(sim::Menus::kConsole);
    // Each game call of the console's event in turn: before the type string is made, once it is
    // made, and once the event is made but not yet dispatched. The audit sees every value given
    // back.
    for (const char* operation : {"CreateString", "CreateObject", "Invoke"}) {
        SCOPED_TRACE(operation);
        ExpectCaughtOnce(
            operation, [&] { game.GetMenus().SendMenuOpenCloseEvent(sim::Menus::kConsole, true); },
            "menu event failed unexpectedly");
    }
}

TEST_P(EntryBoundaryTest, GetBaseData) {
    ExpectNativeCaught("GetBaseData", {"CreateObject", "CreateString", "SetProperty"});
}

TEST_P(EntryBoundaryTest, GetExtraData) {
    ExpectNativeCaught("GetExtraData",
                       {"CreateArray", "CreateObject", "CreateString", "SetProperty", "Append"});
    // The throws above landed inside each place's section too.
    for (const char* header : kPlaceHeaders) {
        EXPECT_TRUE(std::any_of(answersInFull_.begin(), answersInFull_.end(),
                                [&](const sim::UiTree& full) { return HasHeader(full, header); }))
            << "no scenario has a " << header << " header";
    }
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
