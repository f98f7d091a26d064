// The console-open notification: the plugin's sink on the game's menu open/close events, the
// "OnConsoleOpen" event it dispatches on the console's movie, the lines it logs, and how it joins
// the event source's list under the source's lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "game_numbers.h"
#include "held_game_thread.h"
#include "locks/game_locks.h"
#include "ui/ui_render.h"
#include "wait_or_end.h"

using namespace sim::game_numbers;

namespace {

using namespace std::chrono_literals;

using testing_support::WaitOrEnd;

std::string MenuLine(const void* menu) {
    char line[32];
    std::snprintf(line, sizeof line, "pMenu: %016" PRIX64,
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(menu)));
    return line;
}

// The event the console's movie must receive, as the runtime reads it back.
sim::UiTree ConsoleOpenEvent() {
    sim::UiTree event = sim::UiObjectTree({});
    event.className = "flash.events.Event";
    event.constructorArgs = {sim::UiStringTree("OnConsoleOpen"), sim::UiBoolTree(true),
                             sim::UiBoolTree(false)};
    return event;
}

// JSON leaves out the class's constructor arguments: they are compared one by one.
void ExpectSameEvent(const sim::UiTree& actual, const sim::UiTree& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.className, expected.className);
    ASSERT_EQ(actual.constructorArgs.size(), expected.constructorArgs.size());
    for (std::size_t i = 0; i < expected.constructorArgs.size(); ++i) {
        EXPECT_EQ(actual.constructorArgs[i].kind, expected.constructorArgs[i].kind) << i;
        EXPECT_EQ(sim::ToJson(actual.constructorArgs[i], 0),
                  sim::ToJson(expected.constructorArgs[i], 0))
            << i;
    }
    EXPECT_EQ(sim::ToJson(actual, 0), sim::ToJson(expected, 0));
}

class MenuEventsFixture : public testing_support::GameFixture {
protected:
    sim::Menus& Menus() { return GetGame().GetMenus(); }
    bool LogsMenuEvents() const { return GetRuntime() == sim::Runtime::V1_10_26; }

    // The script extender's notice that the game's data is ready.
    void SendDataReady() {
        GetGame().Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                                 reinterpret_cast<void*>(1), 1);
    }

    // The sinks in the source's list that are not the game's own.
    std::vector<host::EventSink*> PluginSinks() {
        const auto game = Menus().GameSinks();
        std::vector<host::EventSink*> others;
        for (host::EventSink* sink : Menus().Sinks()) {
            if (std::find(game.begin(), game.end(), sink) == game.end()) {
                others.push_back(sink);
            }
        }
        return others;
    }

    // Hands an event with this very name entry to the plugin's sink, as the game's broadcast does:
    // through its receive slot, under the source's lock. The sink must be the list's first.
    void DeliverToPluginSink(host::PooledString name, bool opening) {
        const std::vector<host::EventSink*> plugin = PluginSinks();
        ASSERT_EQ(plugin.size(), 1u);
        ASSERT_EQ(Menus().Sinks().front(), plugin.front());
        host::EventSink* sink = plugin.front();
        using Receive = host::EventSink::Receive<host::ui::MenuOpenCloseEvent>;
        const auto receive = reinterpret_cast<Receive>(
            static_cast<void**>(sink->vtable)[host::EventSink::kReceiveSlot]);
        const host::ui::MenuOpenCloseEvent event{name, static_cast<std::uint8_t>(opening), {}};
        Menus().LockSource();
        const host::EventResult result = receive(sink, &event, Menus().MenuOpenCloseSource());
        Menus().UnlockSource();
        EXPECT_EQ(result, event_result::kContinue);
    }

    void ExpectLockFree() {
        const host::SpinLock& lock = Menus().MenuOpenCloseSource()->lock;
        EXPECT_EQ(lock.ownerThreadId, 0u);
        EXPECT_EQ(lock.recursionCount, 0u);
    }

    std::vector<std::string> LinesSince(std::size_t before) const {
        const auto lines = LogLines();
        if (lines.size() < before) {
            return {"(the log lost lines)"};
        }
        return std::vector<std::string>(lines.begin() + before, lines.end());
    }

    // What the handler logs for one event: nothing on runtime 1.9.4.
    std::vector<std::string> EventLines(const std::string& name, bool opening,
                                        const void* menu) const {
        if (!LogsMenuEvents()) {
            return {};
        }
        std::vector<std::string> lines{name + (opening ? " | 1" : " | 0")};
        if (opening) {
            lines.push_back(MenuLine(menu));
        }
        return lines;
    }
};

// ---------------------------------------------------------------------------------------------
// What each event dispatches and logs.

enum class Step { Open, Close, SendOpening, SendClosing };

struct MenuEventCase {
    Step step;
    const char* menu;
    bool dispatches;  // "OnConsoleOpen" on the movie the step opened
};

class ConsoleOpenTest : public MenuEventsFixture,
                        public ::testing::WithParamInterface<sim::Runtime> {
protected:
    sim::Runtime GetRuntime() const override { return GetParam(); }
};

// Only the console's opening dispatches, once per opening, on the movie of that opening; every
// event is logged with its menu's address, 0 for a name the table does not hold.
TEST_P(ConsoleOpenTest, EachConsoleOpeningDispatchesOneEventOnItsMovieAndEveryEventIsLogged) {
    StartPlugin();
    SendDataReady();
    sim::Game& game = GetGame();
    const MenuEventCase cases[] = {
        {Step::Open, "HUDMenu", false},        {Step::Open, "Console", true},
        {Step::Close, "Console", false},       {Step::Open, "PipboyMenu", false},
        {Step::Close, "PipboyMenu", false},    {Step::SendOpening, "ModMenu", false},
        {Step::SendClosing, "ModMenu", false}, {Step::Open, "Console", true},
        {Step::Open, "LoadingMenu", false},    {Step::Close, "LoadingMenu", false},
        {Step::Close, "Console", false},       {Step::Close, "HUDMenu", false},
    };
    int consoleOpenings = 0;
    for (const MenuEventCase& c : cases) {
        const bool opening = c.step == Step::Open || c.step == Step::SendOpening;
        SCOPED_TRACE(std::string(c.menu) + (opening ? " opens" : " closes"));
        const std::size_t invokesBefore = game.Ui().InvokeCalls().size();
        const std::size_t linesBefore = LogLines().size();

        GFxMovieView* movie = nullptr;
        switch (c.step) {
            case Step::Open:
                movie = game.OpenMenu(c.menu).view;
                break;
            case Step::Close:
                game.CloseMenu(c.menu);
                break;
            case Step::SendOpening:
            case Step::SendClosing:
                Menus().SendMenuOpenCloseEvent(c.menu, opening);
                break;
        }

        const auto& invokes = game.Ui().InvokeCalls();
        ASSERT_EQ(invokes.size() - invokesBefore, c.dispatches ? 1u : 0u);
        if (c.dispatches) {
            ++consoleOpenings;
            const sim::UiInvokeCall& call = invokes.back();
            EXPECT_EQ(call.movie, movie);
            EXPECT_EQ(call.path, "root.dispatchEvent");
            ASSERT_EQ(call.args.size(), 1u);
            ExpectSameEvent(call.args[0], ConsoleOpenEvent());
        }
        // The menu as the table holds it while the event goes out: after the opening, before the
        // closing empties the entry.
        const void* menu = opening ? Menus().MenuOf(c.menu) : nullptr;
        EXPECT_EQ(LinesSince(linesBefore), EventLines(c.menu, opening, menu));
        EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
    }
    EXPECT_EQ(consoleOpenings, 2);
}

// The console's opening event with a console menu whose movie did not load, with no console in
// the table, or with its entry empty: nothing to dispatch on, both log lines still written, and
// the game goes on.
TEST_P(ConsoleOpenTest, ConsoleOpeningWithoutAConsoleMovieDispatchesNothing) {
    StartPlugin();
    SendDataReady();
    sim::Game& game = GetGame();
    enum class Console { WithoutMovie, NotOpen, NotRegistered };
    const struct {
        const char* what;
        Console console;
    } cases[] = {
        {"menu without a movie", Console::WithoutMovie},
        {"entry without a menu", Console::NotOpen},
        {"no entry", Console::NotRegistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.console) {
            case Console::WithoutMovie:
                Menus().PlaceOpenMenu(sim::Menus::kConsole, nullptr);
                break;
            case Console::NotOpen:
                Menus().RemoveOpenMenu(sim::Menus::kConsole);
                break;
            case Console::NotRegistered:
                Menus().UnregisterMenu(sim::Menus::kConsole);
                break;
        }
        const host::ui::Menu* menu = Menus().MenuOf(sim::Menus::kConsole);
        ASSERT_EQ(menu != nullptr, c.console == Console::WithoutMovie);
        ASSERT_EQ(Menus().IsRegistered(sim::Menus::kConsole), c.console != Console::NotRegistered);
        const std::size_t invokesBefore = game.Ui().InvokeCalls().size();
        const std::size_t seenBefore = Menus().EventsSeenByGameSinks().size();
        const std::size_t linesBefore = LogLines().size();

        Menus().SendMenuOpenCloseEvent(sim::Menus::kConsole, true);

        EXPECT_EQ(game.Ui().InvokeCalls().size(), invokesBefore);
        EXPECT_GT(Menus().EventsSeenByGameSinks().size(), seenBefore);  // the game's sinks ran on
        EXPECT_EQ(LinesSince(linesBefore), EventLines("Console", true, menu));
        EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
    }
}

// A menu name is the console's only as the interned entry itself: another entry that reads
// "Console" (a string of the world's own pool, or a link to one) names no menu of the table.
TEST_P(ConsoleOpenTest, ConsoleIsRecognisedByItsInternedEntryNotByText) {
    StartPlugin();
    SendDataReady();
    sim::Game& game = GetGame();
    const GFxMovieView* console = game.OpenMenu(sim::Menus::kConsole).view;
    const host::ui::Menu* consoleMenu = Menus().MenuOf(sim::Menus::kConsole);
    ASSERT_NE(consoleMenu, nullptr);
    const struct {
        const char* what;
        host::PooledString name;
        bool isTheConsole;
    } cases[] = {
        {"a plain look-alike", game.GetWorld().MakeString("Console"), false},
        {"a linked look-alike", game.GetWorld().MakeLinkedString("Console", 2), false},
        {"the interned name", Menus().Intern(sim::Menus::kConsole), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t invokesBefore = game.Ui().InvokeCalls().size();
        const std::size_t linesBefore = LogLines().size();

        DeliverToPluginSink(c.name, true);

        const auto& invokes = game.Ui().InvokeCalls();
        ASSERT_EQ(invokes.size() - invokesBefore, c.isTheConsole ? 1u : 0u);
        if (c.isTheConsole) {
            EXPECT_EQ(invokes.back().movie, console);
        }
        EXPECT_EQ(LinesSince(linesBefore),
                  EventLines("Console", true, c.isTheConsole ? consoleMenu : nullptr));
        EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
    }
}

// ---------------------------------------------------------------------------------------------
// Joining the event source.

// Until the game's data is ready the plugin has no sink: the console opens unannounced. Other
// messages change nothing; the first "data ready" adds the sink, a second one does not add it
// again.
TEST_P(ConsoleOpenTest, OnlyDataReadySubscribesAndOnlyOnce) {
    StartPlugin();
    sim::Game& game = GetGame();
    const std::vector<host::EventSink*> gameSinks = Menus().GameSinks();
    ASSERT_EQ(gameSinks.size(), sim::Menus::kGameSinks);
    const std::size_t linesAfterStart = LogLines().size();

    game.OpenMenu("Console");
    game.CloseMenu("Console");
    for (std::uint32_t type : {0u, 1u, 9u, 11u, 0xFFFFFFFFu}) {
        game.Extender().SendExtenderMessage(type, reinterpret_cast<void*>(1), 1);
    }
    game.OpenMenu("Console");
    game.CloseMenu("Console");
    EXPECT_EQ(Menus().Sinks(), gameSinks);
    EXPECT_TRUE(game.Ui().InvokeCalls().empty());
    EXPECT_EQ(LogLines().size(), linesAfterStart);

    SendDataReady();
    const std::vector<host::EventSink*> once = Menus().Sinks();
    SendDataReady();
    EXPECT_EQ(Menus().Sinks(), once);
    ASSERT_EQ(PluginSinks().size(), 1u);
    ExpectLockFree();

    game.OpenMenu("Console");
    EXPECT_EQ(game.Ui().InvokeCalls().size(), 1u);
}

// The plugin's sink goes first; the game's own keep their order behind it and still hear every
// event, whatever the plugin does with it.
TEST_P(ConsoleOpenTest, PluginSinkGoesFirstAndTheGamesSinksStillHearEveryEvent) {
    StartPlugin();
    sim::Game& game = GetGame();
    const std::vector<host::EventSink*> gameSinks = Menus().GameSinks();

    SendDataReady();

    const std::vector<host::EventSink*> sinks = Menus().Sinks();
    ASSERT_EQ(sinks.size(), gameSinks.size() + 1);
    EXPECT_EQ(PluginSinks(), std::vector<host::EventSink*>{sinks.front()});
    EXPECT_EQ(std::vector<host::EventSink*>(sinks.begin() + 1, sinks.end()), gameSinks);
    ExpectLockFree();

    const std::size_t seenBefore = Menus().EventsSeenByGameSinks().size();
    game.OpenMenu("Console");
    game.OpenMenu("HUDMenu");
    game.CloseMenu("Console");
    Menus().SendMenuOpenCloseEvent("ModMenu", true);
    game.CloseMenu("HUDMenu");
    const std::vector<std::pair<std::string, bool>> sent = {{"Console", true},
                                                            {"HUDMenu", true},
                                                            {"Console", false},
                                                            {"ModMenu", true},
                                                            {"HUDMenu", false}};

    const auto& seen = Menus().EventsSeenByGameSinks();
    std::vector<std::pair<std::string, bool>> seenSince;
    for (std::size_t i = seenBefore; i < seen.size(); ++i) {
        seenSince.emplace_back(seen[i].menuName, seen[i].opening);
    }
    // Every game sink sees every event, in the order sent.
    std::vector<std::pair<std::string, bool>> expected;
    for (const auto& event : sent) {
        for (std::size_t i = 0; i < gameSinks.size(); ++i) {
            expected.push_back(event);
        }
    }
    EXPECT_EQ(seenSince, expected);
    EXPECT_EQ(game.Ui().InvokeCalls().size(), 1u);
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

// The game may hold the source's lock on another thread: the plugin waits for it, and adds its
// sink once the game lets go.
TEST_P(ConsoleOpenTest, SubscribingWaitsWhileAnotherThreadHoldsTheSourceLock) {
    StartPlugin();
    const std::vector<host::EventSink*> gameSinks = Menus().GameSinks();
    std::promise<void> held;
    std::promise<void> letGo;
    std::thread holder([&] {
        Menus().LockSource();
        held.set_value();
        letGo.get_future().wait();
        Menus().UnlockSource();
    });
    held.get_future().wait();

    std::future<void> subscribed = std::async(std::launch::async, [&] { SendDataReady(); });

    // Not a measure of speed: a plugin that ignored the lock would be done long before this.
    const bool finishedWhileHeld = subscribed.wait_for(300ms) == std::future_status::ready;
    const std::vector<host::EventSink*> sinksWhileHeld = Menus().Sinks();
    letGo.set_value();
    holder.join();
    WaitOrEnd(subscribed, "the subscription");

    EXPECT_FALSE(finishedWhileHeld);
    EXPECT_EQ(sinksWhileHeld, gameSinks);
    EXPECT_EQ(Menus().Sinks().size(), gameSinks.size() + 1);
    EXPECT_EQ(PluginSinks().size(), 1u);
    ExpectLockFree();
}

// The game adds and takes out sinks of its own on other threads. Held between two steps of its
// spin lock, where the words show the least (the count won and no owner yet; the owner cleared
// and the count not yet given back), it is still in the list: the plugin waits until it is out,
// and every sink ends in the list once.
TEST_P(ConsoleOpenTest, SubscribingWaitsForTheGameAtEveryStepOfItsHold) {
    using testing_support::HeldGameThread;
    StartPlugin();
    sim::Menus& menus = Menus();
    host::EventSink* taken = menus.GameSinks().front();
    struct Case {
        const char* name;
        HeldGameThread::Work work;
    };
    const Case cases[] = {
        {"adding a sink, its count won and its owner not yet written",
         [&](const std::function<void()>& holdHere) {
             sim::PauseAtLockStep(sim::LockStep::kSpinCountWon, holdHere);
             menus.AddGameSink();
             sim::PauseAtLockStep(sim::LockStep::kSpinCountWon, nullptr);
         }},
        {"taking a sink out, its owner cleared and its count not yet given back",
         [&](const std::function<void()>& holdHere) {
             sim::PauseAtLockStep(sim::LockStep::kSpinOwnerCleared, holdHere);
             menus.RemoveGameSink(taken);
             sim::PauseAtLockStep(sim::LockStep::kSpinOwnerCleared, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldGameThread game(c.work);
        ASSERT_TRUE(game.WasHeld());
        const std::vector<host::EventSink*> sinksWhileHeld = menus.Sinks();
        std::future<void> subscribed = std::async(std::launch::async, [&] { SendDataReady(); });
        const bool finishedWhileHeld = subscribed.wait_for(300ms) == std::future_status::ready;
        const bool listUnchangedWhileHeld = menus.Sinks() == sinksWhileHeld;
        game.LetGo();
        WaitOrEnd(subscribed, "the subscription");

        EXPECT_FALSE(finishedWhileHeld);
        EXPECT_TRUE(listUnchangedWhileHeld);
        EXPECT_EQ(PluginSinks().size(), 1u);
        std::vector<host::EventSink*> sinks = menus.Sinks();
        EXPECT_EQ(sinks.size(), menus.GameSinks().size() + 1);
        std::sort(sinks.begin(), sinks.end());
        EXPECT_EQ(std::adjacent_find(sinks.begin(), sinks.end()), sinks.end());
        ExpectLockFree();
    }
}

// A thread that already holds the lock only counts up: subscribing inside the game's own hold
// completes at once and leaves the hold as it was.
TEST_P(ConsoleOpenTest, SubscribingOnTheThreadThatHoldsTheLockCountsUp) {
    StartPlugin();
    const std::size_t sinksBefore = Menus().Sinks().size();
    host::SpinLock during{};
    std::future<void> work = std::async(std::launch::async, [&] {
        Menus().LockSource();
        const host::SpinLock before = Menus().MenuOpenCloseSource()->lock;
        SendDataReady();
        during = Menus().MenuOpenCloseSource()->lock;
        EXPECT_EQ(during.ownerThreadId, before.ownerThreadId);
        EXPECT_EQ(during.recursionCount, before.recursionCount);
        Menus().UnlockSource();
    });
    WaitOrEnd(work, "the subscription on the lock's own thread");

    EXPECT_NE(during.ownerThreadId, 0u);
    EXPECT_EQ(Menus().Sinks().size(), sinksBefore + 1);
    ExpectLockFree();
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ConsoleOpenTest);

// ---------------------------------------------------------------------------------------------
// Growth of the sink list: on runtime 1.10.26 the plugin grows it itself, from the game's main
// heap (on runtime 1.9.4 the game's own function does).

struct SinkGrowthCase {
    const char* name;
    std::uint32_t reserve;  // capacity made before the plugin subscribes; 0: the list stays full
    std::uint32_t capacityAfter;
    std::size_t allocations;  // heap blocks the subscription takes
    std::size_t frees;        // and gives back
};

void PrintTo(const SinkGrowthCase& c, std::ostream* out) {
    *out << c.name;
}

class SinkListGrowthTest : public MenuEventsFixture,
                           public ::testing::WithParamInterface<SinkGrowthCase> {
protected:
    sim::Runtime GetRuntime() const override { return sim::Runtime::V1_10_26; }
};

TEST_P(SinkListGrowthTest, FullListGrowsByTenFromTheMainHeapAndAListWithRoomDoesNot) {
    const SinkGrowthCase& c = GetParam();
    StartPlugin();
    const host::EventSource& source = *Menus().MenuOpenCloseSource();
    ASSERT_EQ(source.sinks.count, sim::Menus::kGameSinks);
    ASSERT_EQ(source.sinks.capacity, sim::Menus::kGameSinks);  // the game fills its list
    if (c.reserve != 0) {
        Menus().ReserveSinkCapacity(c.reserve);
        ASSERT_EQ(source.sinks.capacity, c.reserve);
    }
    const std::vector<host::EventSink*> before = Menus().Sinks();
    host::EventSink* const* elementsBefore = source.sinks.elements;
    const std::size_t allocations = Menus().HeapAllocations();
    const std::size_t frees = Menus().HeapFrees();
    const std::size_t live = Menus().LiveHeapBlocks();

    SendDataReady();

    EXPECT_EQ(source.sinks.capacity, c.capacityAfter);
    EXPECT_EQ(source.sinks.count, sim::Menus::kGameSinks + 1);
    EXPECT_EQ(Menus().HeapAllocations() - allocations, c.allocations);
    EXPECT_EQ(Menus().HeapFrees() - frees, c.frees);
    EXPECT_EQ(Menus().LiveHeapBlocks(), live);  // the new block replaced the old one, if any
    EXPECT_EQ(Menus().LiveHeapBlocks(), 1u);    // and the list's is the only one left
    EXPECT_EQ(source.sinks.elements != elementsBefore, c.allocations != 0);
    const std::vector<host::EventSink*> after = Menus().Sinks();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(std::vector<host::EventSink*>(after.begin() + 1, after.end()), before);
    ExpectLockFree();

    GetGame().OpenMenu("Console");  // the grown list is the one the game reads
    EXPECT_EQ(GetGame().Ui().InvokeCalls().size(), 1u);
}

constexpr std::uint32_t kGameSinks = sim::Menus::kGameSinks;

const SinkGrowthCase kGrowthCases[] = {
    {"full", 0, kGameSinks + 10, 1, 1},
    {"one_free", kGameSinks + 1, kGameSinks + 1, 0, 0},
    {"spare", kGameSinks + 6, kGameSinks + 6, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Runtime_1_10_26, SinkListGrowthTest, ::testing::ValuesIn(kGrowthCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
