// The native functions every movie receives, and "WriteLog".

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "game_fixture.h"
#include "game_numbers.h"
#include "ui/ui_render.h"
#include "ui/ui_values.h"

using namespace sim::game_numbers;

namespace {

// Starts the plugin in a simulated game, sets up movies there and looks at the functions that land
// on each movie's object. One part follows the function values back to their handlers, one reads
// the recorded set-member calls, and the rest call "WriteLog" and compare the log and the result.
// Each test ends with the UI's audit, so the values a test made itself must be released before
// that point. The order of the names here matters: handlers are collected in it and the tree's
// members are compared with it by index.
const char* const kFunctions[] = {"GetBaseData", "GetExtraData", "WriteLog"};

class NativeFunctionsTest : public testing_support::RuntimeFixture {
protected:
    // The handler behind each function member of the object, in the order above.
    std::vector<host::ui::FunctionHandler*> Handlers(const GFxValue& pluginObject) {
        // The checks in here are EXPECT, not ASSERT, because GoogleTest's fatal assertions need a
        // function that returns void. A missing member is therefore reported by name and the loop
        // goes on, which keeps the result at one handler per name.
        std::vector<host::ui::FunctionHandler*> handlers;
        for (const char* name : kFunctions) {
            // Value-initialised, so the lookup starts from a defined value.
            GFxValue function{};
            EXPECT_TRUE(GetGame().Ui().GetMember(pluginObject, name, &function)) << name;
            handlers.push_back(GetGame().Ui().HandlerOf(function));
        }
        return handlers;
    }
};

// However many movies are set up, and however often, the functions share three handlers.
TEST_P(NativeFunctionsTest, EveryMovieGetsThreeFunctionsBoundToTheSameThreeHandlers) {
    StartPlugin();
    sim::Game& game = GetGame();
    const sim::PluginMovie console = game.SetUpMovie("Console");
    const sim::PluginMovie hud = game.SetUpMovie("HUDMenu");
    // A second setup on the view that "Console" already uses. The test owns this value and
    // releases it below, before the audit.
    GFxValue consoleAgain = sim::SetUpMovieForPlugins(game.Ui(), game.Extender(), console.view);

    const auto handlers = Handlers(console.pluginObject);
    // Three distinct pointers show that no two functions share a handler. The two vector
    // comparisons after it also check the order, so each name has to lead to the same handler in
    // every movie.
    EXPECT_EQ(std::set<host::ui::FunctionHandler*>(handlers.begin(), handlers.end()).size(), 3u);
    EXPECT_EQ(Handlers(hud.pluginObject), handlers);
    EXPECT_EQ(Handlers(consoleAgain), handlers);
    for (host::ui::FunctionHandler* handler : handlers) {
        // Fatal, because the next line dereferences the handler; a single null among three
        // distinct pointers would still pass the size check.
        ASSERT_NE(handler, nullptr);
        // The 3 counts setups, not function names: "Console", "HUDMenu" and the second "Console"
        // each hold one value for this handler, giving 4. This has to be checked while all three
        // objects are alive, so before the release.
        EXPECT_EQ(handler->refCount, 1 + 3);  // the plugin's own, and one per function value
    }
    const sim::UiTree tree = game.Ui().Read(consoleAgain);
    // Fatal, because the loop reads members by index up to 2.
    ASSERT_EQ(tree.members.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tree.members[i].name, kFunctions[i]);
        EXPECT_EQ(tree.members[i].value.kind, sim::UiKind::Function);
    }
    game.Ui().Release(&consoleAgain);
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

// The set-member flag says whether the target is a display object.
TEST_P(NativeFunctionsTest, DisplayObjectTargetIsUpdatedWithTheDisplayObjectFlag) {
    StartPlugin();
    sim::Game& game = GetGame();
    for (const auto kind : {sim::PluginObjectKind::Object, sim::PluginObjectKind::DisplayObject}) {
        // The list of calls keeps growing over the game's life, so each pass looks only at what
        // was added after this size.
        const std::size_t before = game.Ui().SetMemberCalls().size();
        const sim::PluginMovie movie = game.SetUpMovie("Console", kind);
        const auto& calls = game.Ui().SetMemberCalls();
        ASSERT_EQ(calls.size() - before, 3u);
        for (std::size_t i = before; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].target, game.Ui().NodeOf(movie.pluginObject));
            // The flag must be false in the first pass and true in the second; testing one kind
            // alone would let a constant flag through.
            EXPECT_EQ(calls[i].isDisplayObject, kind == sim::PluginObjectKind::DisplayObject)
                << calls[i].name;
        }
    }
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

// "WriteLog" checks for a string first argument; it writes nothing else and answers nothing.
TEST_P(NativeFunctionsTest, WriteLogReportsOnlyAMissingOrNonStringFirstArgument) {
    StartPlugin();
    sim::Game& game = GetGame();
    const sim::PluginMovie console = game.SetUpMovie("Console");
    GFxValue text = game.Ui().NewString(console.view, "hello\tlog");
    GFxValue other = game.Ui().NewString(console.view, "more");

    // An empty list of lines means that the call must log nothing. The bool followed by a string
    // shows that a later string does not make up for the first argument, and the last case that
    // later arguments may be of other types.
    const struct {
        const char* what;
        std::vector<GFxValue> args;
        std::vector<std::string> lines;
    } cases[] = {
        {"no argument", {}, {"Assertion failed in Scaleform (372): args->numArgs >= 1"}},
        {"a number",
         {sim::UiNumber(4)},
         {"Assertion failed in Scaleform (373): args->args[0].GetType() == "
          "GFxValue::kType_String"}},
        {"a bool then a string",
         {sim::UiBool(true), text},
         {"Assertion failed in Scaleform (373): args->args[0].GetType() == "
          "GFxValue::kType_String"}},
        {"a string", {text}, {}},
        {"a string and more", {text, sim::UiInt(3), other}, {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const std::size_t before = LogLines().size();
        const sim::UiTree result = game.CallNative(console, "WriteLog", testCase.args);
        // Kept in one variable so that both iterators below come from the same vector.
        const auto lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), testCase.lines);
        EXPECT_TRUE(sim::LeftAsPassed(result)) << sim::ToJson(result, 0);
    }
    game.Ui().Release(&text);
    game.Ui().Release(&other);
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

// Whatever the movie passes, and however much, "WriteLog" reports a missing or non-string first
// argument, leaves the result as passed, and keeps no reference on, or drops none of, what it got.
TEST_P(NativeFunctionsTest, WriteLogTakesEveryKindAndCountOfArguments) {
    StartPlugin();
    sim::Game& game = GetGame();
    const sim::PluginMovie console = game.SetUpMovie("Console");
    // A string value built by hand around a literal, unlike the next one, which the movie creates.
    // Both texts end in printf directives, which must be treated as ordinary characters.
    GFxValue plainString = sim::UiPlainValue(ui_value::kString);
    plainString.data.string = "a string %s%n";
    GFxValue movieString = game.Ui().NewString(console.view, "the movie's string %s%n");
    GFxValue object = game.Ui().NewObject(console.view);
    GFxValue array = game.Ui().NewArray(console.view);
    GFxValue displayObject = game.Ui().NewDisplayObject(console.view);

    const std::string notAString =
        "Assertion failed in Scaleform (373): args->args[0].GetType() == GFxValue::kType_String";
    const struct {
        const char* what;
        GFxValue value;
        bool isString;
    } kinds[] = {
        {"undefined", sim::UiUndefined(), false},
        {"null", sim::UiNull(), false},
        {"bool", sim::UiBool(false), false},
        {"int", sim::UiInt(-7), false},
        {"uint", sim::UiUInt(0xFFFFFFFFu), false},
        {"number", sim::UiNumber(2.5), false},
        {"string", plainString, true},
        {"string of the movie", movieString, true},
        {"object", object, false},
        {"array", array, false},
        {"display object", displayObject, false},
    };
    // The values whose reference counts are compared at the end; countsBefore follows the same
    // order, so one index serves both.
    const std::vector<GFxValue> managed = {movieString, object, array, displayObject};
    std::vector<std::int32_t> countsBefore;
    for (const GFxValue& value : managed) {
        countsBefore.push_back(game.Ui().ReferenceCount(game.Ui().NodeOf(value)));
    }

    // Makes one call and checks the new log lines, the result and the audit at once, so an
    // imbalance shows up under the trace of the call that caused it.
    const auto expectCall = [&](const std::string& what, const std::vector<GFxValue>& args,
                                const std::vector<std::string>& expected) {
        SCOPED_TRACE(what);
        const std::size_t before = LogLines().size();
        const sim::UiTree result = game.CallNative(console, "WriteLog", args);
        const auto lines = LogLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), expected);
        EXPECT_TRUE(sim::LeftAsPassed(result)) << sim::ToJson(result, 0);
        EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
    };
    expectCall("no argument", {}, {"Assertion failed in Scaleform (372): args->numArgs >= 1"});
    for (const auto& first : kinds) {
        const std::vector<std::string> expected =
            first.isString ? std::vector<std::string>{} : std::vector<std::string>{notAString};
        // One argument, two, and one of every kind after the first.
        std::vector<GFxValue> args = {first.value};
        // The same vector grows from 1 argument to 2 and then to 13, the last step adding all 11
        // kinds. The movie's string thus occurs several times in one call. The expected lines stay
        // the same, since they depend on the first argument alone.
        expectCall(std::string(first.what) + " alone", args, expected);
        args.push_back(movieString);
        expectCall(std::string(first.what) + " and a string", args, expected);
        for (const auto& next : kinds) {
            args.push_back(next.value);
        }
        expectCall(std::string(first.what) + " and many", args, expected);
    }

    for (std::size_t i = 0; i < managed.size(); ++i) {
        // A higher count would mean that a call kept a reference, a lower one that it dropped a
        // reference it did not own.
        EXPECT_EQ(game.Ui().ReferenceCount(game.Ui().NodeOf(managed[i])), countsBefore[i]) << i;
    }
    // The hand-built string is left out, since its text is a literal and not an object of the
    // movie.
    for (GFxValue* value : {&movieString, &object, &array, &displayObject}) {
        game.Ui().Release(value);
    }
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(NativeFunctionsTest);

}  // namespace
