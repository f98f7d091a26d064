// The plugin's two changes to the game's code: the scroll gate in the scroll method's slot, which
// asks the console's movie "canScrollMouse" before the game's method may run, and the six bytes
// at the name call site that call the reference display-name function.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "game_numbers.h"
#include "image/name_call_site.h"
#include "image/os_memory.h"
#include "labels/translations.h"

namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Written out, not computed from any table: the call of each runtime's display-name function.
Bytes PatchBytes(sim::Runtime runtime) {
    return runtime == sim::Runtime::V1_10_26 ? Bytes{0xE8, 0xBC, 0x00, 0x1B, 0xFF, 0x90}
                                             : Bytes{0xE8, 0x9C, 0x5E, 0x1C, 0xFF, 0x90};
}

// The lines every start writes: the version, then one per translation key.
constexpr std::size_t kLinesOfAStart = 1 + labels::kTranslationKeyCount;

constexpr const char* kBadTypeLine =
    "Assertion failed in ScaleformValue (95): GFxValue::GetBool: bad type";

class HooksFixture : public testing_support::GameFixture {
protected:
    sim::HostImage& Image() { return GetGame().Image(); }
    const sim::AddressColumn& Column() { return Image().Column(); }
    sim::Menus& Menus() { return GetGame().GetMenus(); }

    Bytes SiteBytes() {
        Bytes bytes;
        std::memcpy(bytes.data(), Image().At<std::uint8_t>(Column().NameCallSite), bytes.size());
        return bytes;
    }
    const void* SlotPointer() { return *Image().At<const void*>(Column().ScrollMethodSlot); }

    // Where the near call at the site lands.
    std::uintptr_t CallTarget() {
        const Bytes bytes = SiteBytes();
        std::int32_t displacement;
        std::memcpy(&displacement, bytes.data() + 1, sizeof displacement);
        return Image().Base() + Column().NameCallSite + 5 + displacement;
    }

    // A reference whose display name the game knows, for the code around the site.
    host::Reference* NamedReference() {
        sim::World& world = GetGame().GetWorld();
        host::Npc* base = world.AddNpc(0x0001A4D2, "Settler");
        host::Reference* reference = world.AddReference(0x0003F1C7, &base->form);
        world.SetDisplayName(reference, "Gate Guard");
        return reference;
    }

    struct ScrollOutcome {
        bool result = false;
        std::vector<sim::ScrollMethodCall> gameCalls;  // calls of the game's own method
        std::vector<sim::UiMethodCall> asked;          // calls of the movie's methods
        std::vector<std::string> lines;
    };

    // Calls the console's scroll method as the game does, and tells what came of it.
    ScrollOutcome Scroll(void* argument) {
        const std::size_t gameCallsBefore = Menus().ScrollMethodCalls().size();
        const std::size_t askedBefore = GetGame().Ui().MethodCalls().size();
        const std::size_t linesBefore = LogLines().size();
        ScrollOutcome outcome;
        outcome.result = Menus().CallConsoleScrollMethod(argument);
        const auto& gameCalls = Menus().ScrollMethodCalls();
        outcome.gameCalls.assign(gameCalls.begin() + gameCallsBefore, gameCalls.end());
        const auto& asked = GetGame().Ui().MethodCalls();
        outcome.asked.assign(asked.begin() + askedBefore, asked.end());
        const auto lines = LogLines();
        outcome.lines.assign(lines.begin() + linesBefore, lines.end());
        return outcome;
    }

    // The console's stage, the display object that is asked "canScrollMouse".
    sim::UiNodeId ConsoleStage() {
        const host::ui::Menu* console = Menus().MenuOf(sim::Menus::kConsole);
        return console != nullptr ? GetGame().Ui().NodeOf(console->stage) : 0;
    }

    // The game's method ran once, directly or through the gate, on the console's input part and
    // with the argument as the game gave it.
    void ExpectGameMethodRanOnce(const ScrollOutcome& outcome, void* argument) {
        ASSERT_EQ(outcome.gameCalls.size(), 1u);
        EXPECT_EQ(outcome.gameCalls[0].object, Menus().ConsoleInputPart());
        EXPECT_EQ(outcome.gameCalls[0].argument, argument);
    }
};

sim::ScrollAnswer Answer(sim::ScrollAnswer::Kind kind) {
    sim::ScrollAnswer answer;
    answer.kind = kind;
    return answer;
}
sim::ScrollAnswer BoolAnswer(bool value) {
    sim::ScrollAnswer answer = Answer(sim::ScrollAnswer::Kind::Bool);
    answer.boolean = value;
    return answer;
}
sim::ScrollAnswer IntAnswer(std::int32_t value) {
    sim::ScrollAnswer answer = Answer(sim::ScrollAnswer::Kind::Int);
    answer.int32 = value;
    return answer;
}
sim::ScrollAnswer UIntAnswer(std::uint32_t value) {
    sim::ScrollAnswer answer = Answer(sim::ScrollAnswer::Kind::UInt);
    answer.uint32 = value;
    return answer;
}
sim::ScrollAnswer NumberAnswer(double value) {
    sim::ScrollAnswer answer = Answer(sim::ScrollAnswer::Kind::Number);
    answer.number = value;
    return answer;
}
sim::ScrollAnswer StringAnswer(std::string text) {
    sim::ScrollAnswer answer = Answer(sim::ScrollAnswer::Kind::String);
    answer.text = std::move(text);
    return answer;
}

// ---------------------------------------------------------------------------------------------
// The scroll gate.

class ScrollGateTest : public HooksFixture, public ::testing::WithParamInterface<sim::Runtime> {
protected:
    sim::Runtime GetRuntime() const override { return GetParam(); }
};

// A false answer of any kind stops the game's method; any other answer lets it run with the
// object and argument the game gave, and the gate returns what it returned. An answer of a kind
// with no truth is reported and counts as a yes.
TEST_P(ScrollGateTest, AnswerOfCanScrollMouseDecidesWhetherTheGamesMethodRuns) {
    StartPlugin();
    GetGame().OpenMenu(sim::Menus::kConsole);
    const sim::UiNodeId stage = ConsoleStage();
    ASSERT_NE(stage, 0u);
    const struct {
        const char* what;
        sim::ScrollAnswer answer;
        bool runs;
        bool reported;
    } cases[] = {
        {"false", BoolAnswer(false), false, false},
        {"int 0", IntAnswer(0), false, false},
        {"uint 0", UIntAnswer(0), false, false},
        {"number 0.0", NumberAnswer(0.0), false, false},
        {"number -0.0", NumberAnswer(-0.0), false, false},
        {"true", BoolAnswer(true), true, false},
        {"int 5", IntAnswer(5), true, false},
        {"int 256 (low byte 0)", IntAnswer(256), true, false},
        {"int -1", IntAnswer(-1), true, false},
        {"uint 7", UIntAnswer(7), true, false},
        {"uint 0x100 (low byte 0)", UIntAnswer(0x100), true, false},
        {"number NaN", NumberAnswer(std::numeric_limits<double>::quiet_NaN()), true, false},
        {"number 0.5", NumberAnswer(0.5), true, false},
        {"number -2.0", NumberAnswer(-2.0), true, false},
        {"result left untouched", Answer(sim::ScrollAnswer::Kind::LeaveUntouched), true, false},
        {"no such method", Answer(sim::ScrollAnswer::Kind::NoMethod), true, false},
        {"string", StringAnswer("false"), true, true},
        {"empty string", StringAnswer(""), true, true},
    };
    int argumentStore[2] = {};
    for (const bool gameResult : {true, false}) {
        Menus().SetScrollMethodResult(gameResult);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (gameResult ? ", method gives true" : ", method gives false"));
            Menus().SetScrollAnswer(c.answer);
            void* argument = &argumentStore[gameResult ? 0 : 1];

            const ScrollOutcome outcome = Scroll(argument);

            ASSERT_EQ(outcome.asked.size(), 1u);
            const sim::UiMethodCall& asked = outcome.asked[0];
            EXPECT_EQ(asked.name, "canScrollMouse");
            EXPECT_EQ(asked.target, stage);
            EXPECT_TRUE(asked.isDisplayObject);
            EXPECT_TRUE(asked.args.empty());
            EXPECT_EQ(asked.answered, c.answer.kind != sim::ScrollAnswer::Kind::NoMethod);
            if (c.runs) {
                ExpectGameMethodRanOnce(outcome, argument);
                EXPECT_EQ(outcome.result, gameResult);
            } else {
                EXPECT_TRUE(outcome.gameCalls.empty());
                EXPECT_FALSE(outcome.result);
            }
            EXPECT_EQ(outcome.lines, c.reported ? std::vector<std::string>{kBadTypeLine}
                                                : std::vector<std::string>{});
            EXPECT_TRUE(GetGame().Ui().Audit().Clean()) << GetGame().Ui().Audit().Describe();
        }
    }
}

// Whether the plugin listens to menu events changes nothing for the gate, and a console opened
// again is asked on its new stage.
TEST_P(ScrollGateTest, GateAsksTheStageOfTheConsoleOpenNow) {
    StartPlugin();
    GetGame().Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                             reinterpret_cast<void*>(1), 1);
    GetGame().OpenMenu(sim::Menus::kConsole);
    const sim::UiNodeId firstStage = ConsoleStage();
    GetGame().CloseMenu(sim::Menus::kConsole);
    GetGame().OpenMenu(sim::Menus::kConsole);
    const sim::UiNodeId secondStage = ConsoleStage();
    ASSERT_NE(firstStage, secondStage);
    Menus().SetScrollAnswer(BoolAnswer(false));
    int argument = 0;

    const ScrollOutcome outcome = Scroll(&argument);

    ASSERT_EQ(outcome.asked.size(), 1u);
    EXPECT_EQ(outcome.asked[0].target, secondStage);
    EXPECT_TRUE(outcome.gameCalls.empty());
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(GetGame().Ui().Audit().Clean()) << GetGame().Ui().Audit().Describe();
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ScrollGateTest);

// ---------------------------------------------------------------------------------------------
// Both changes as the plugin's load leaves them.

using ConsoleHooksTest = ScrollGateTest;

TEST_P(ConsoleHooksTest, LoadPatchesTheSiteToCallTheDisplayNameFunction) {
    sim::Game& game = StartGame();
    host::Reference* reference = NamedReference();
    const Bytes original = SiteBytes();
    ASSERT_NE(original, PatchBytes(GetRuntime()));
    EXPECT_STREQ(game.RunNameCallSite(reference), sim::kUnpatchedNameText);
    const int nameCallsBefore = game.GetWorld().DisplayNameCalls();

    StartPlugin();

    EXPECT_EQ(SiteBytes(), PatchBytes(GetRuntime()));
    EXPECT_EQ(CallTarget(), Image().Base() + Column().ReferenceDisplayName);
    EXPECT_FALSE(Image().IsWritable(Column().NameCallSite));  // its protection given back
    EXPECT_STREQ(game.RunNameCallSite(reference), "Gate Guard");
    EXPECT_EQ(game.GetWorld().DisplayNameCalls(), nameCallsBefore + 1);
}

TEST_P(ConsoleHooksTest, LoadPutsTheGateInTheScrollMethodsSlot) {
    StartGame();
    const void* original = SlotPointer();
    ASSERT_NE(original, nullptr);

    StartPlugin();

    EXPECT_NE(SlotPointer(), original);
    EXPECT_NE(SlotPointer(), nullptr);
    EXPECT_FALSE(Image().IsWritable(Column().ScrollMethodSlot));  // its protection given back
    GetGame().OpenMenu(sim::Menus::kConsole);
    Menus().SetScrollAnswer(BoolAnswer(false));
    int argument = 0;
    const ScrollOutcome outcome = Scroll(&argument);
    EXPECT_EQ(outcome.asked.size(), 1u);  // the slot leads to the gate
    EXPECT_TRUE(outcome.gameCalls.empty());
    EXPECT_EQ(LogLines().size(), kLinesOfAStart);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ConsoleHooksTest);

// ---------------------------------------------------------------------------------------------
// A place the system will not make writable keeps its old content; the other is still changed,
// and nothing is logged about it.

enum class Place { ScrollMethodSlot, NameCallSite };

const char* PlaceName(Place place) {
    return place == Place::ScrollMethodSlot ? "slot" : "site";
}

void PrintTo(Place place, std::ostream* out) {
    *out << PlaceName(place);
}

class DeniedProtectionTest : public HooksFixture,
                             public ::testing::WithParamInterface<std::tuple<sim::Runtime, Place>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
    Place Denied() const { return std::get<1>(GetParam()); }
};

TEST_P(DeniedProtectionTest, DeniedPlaceKeepsItsContentAndTheOtherIsChanged) {
    sim::Game& game = StartGame();
    const std::uintptr_t pageSize = sim::os::PageSize();
    ASSERT_NE(Column().ScrollMethodSlot / pageSize, Column().NameCallSite / pageSize);
    host::Reference* reference = NamedReference();
    const Bytes originalSite = SiteBytes();
    const void* originalSlot = SlotPointer();
    Image().DenyProtectionChanges(Denied() == Place::ScrollMethodSlot ? Column().ScrollMethodSlot
                                                                      : Column().NameCallSite);

    StartPlugin();

    ASSERT_TRUE(Startup().loaded);
    EXPECT_EQ(LogLines().size(), kLinesOfAStart);
    game.OpenMenu(sim::Menus::kConsole);
    Menus().SetScrollAnswer(BoolAnswer(false));
    Menus().SetScrollMethodResult(true);
    int argument = 0;
    const ScrollOutcome outcome = Scroll(&argument);
    const int nameCallsBefore = game.GetWorld().DisplayNameCalls();
    const std::string name = game.RunNameCallSite(reference);
    const int nameCalls = game.GetWorld().DisplayNameCalls() - nameCallsBefore;

    if (Denied() == Place::ScrollMethodSlot) {
        EXPECT_EQ(SlotPointer(), originalSlot);
        EXPECT_TRUE(outcome.asked.empty());  // no gate: the game's method runs as before
        ExpectGameMethodRanOnce(outcome, &argument);
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(SiteBytes(), PatchBytes(GetRuntime()));
        EXPECT_EQ(name, "Gate Guard");
        EXPECT_EQ(nameCalls, 1);
    } else {
        EXPECT_NE(SlotPointer(), originalSlot);
        EXPECT_EQ(outcome.asked.size(), 1u);
        EXPECT_TRUE(outcome.gameCalls.empty());
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(SiteBytes(), originalSite);
        EXPECT_EQ(name, sim::kUnpatchedNameText);
        EXPECT_EQ(nameCalls, 0);
    }
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, DeniedProtectionTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                                            ::testing::Values(Place::ScrollMethodSlot,
                                                              Place::NameCallSite)),
                         [](const auto& info) {
                             return std::string(PlaceName(std::get<1>(info.param))) + "_denied_" +
                                    testing_support::RuntimeSuffix(std::get<0>(info.param));
                         });

}  // namespace
