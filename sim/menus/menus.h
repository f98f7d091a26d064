#pragma once
// The game's UI object and its menus: the object behind UIGlobal with its menu open/close event
// source (its spin lock and its list of sinks), the menu table keyed by interned names, the menus
// themselves with their movies, the game's main heap, and the console menu's input part, whose
// table holds the scroll method in the image's scroll-method slot.
//
// The host functions of this part (ConsoleMenuName, HashPointerKey, HeapAllocate, HeapFree and,
// on runtime 1.9.4, AddMenuOpenCloseSink) are installed in the image when Menus is made, and
// they check their arguments as the rest of the simulated game does: a wrong one stops the
// process with one line.
//
// One at a time per process: the host functions reach it through a process-wide pointer. Its host
// objects lie in the world's arena, at the same addresses in every run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/layouts/building_blocks.h"
#include "host/layouts/scaleform.h"
#include "host/layouts/ui.h"
#include "image/host_image.h"
#include "ui/ui_runtime.h"
#include "world/world_arena.h"

namespace sim {

// What a movie's "canScrollMouse" method answers.
struct ScrollAnswer {
    enum class Kind {
        NoMethod,        // the movie has no such method: the call fails, the result is untouched
        LeaveUntouched,  // the method runs and leaves the result value as the caller passed it
        Bool,
        Int,
        UInt,
        Number,
        String,  // a managed string of the movie, handed to the caller
    };
    Kind kind = Kind::NoMethod;
    bool boolean = false;
    std::int32_t int32 = 0;
    std::uint32_t uint32 = 0;
    double number = 0.0;
    std::string text;
};

// One event as a sink of the game's own saw it.
struct SeenMenuEvent {
    std::string menuName;
    bool opening = false;
};

// One call of the game's scroll method (the method the scroll slot held before any plugin).
struct ScrollMethodCall {
    void* object = nullptr;    // the part the method was called on
    void* argument = nullptr;  // its further argument
};

class Menus {
public:
    // The menus the table holds from the start, all closed.
    static constexpr const char* kConsole = "Console";
    static constexpr const char* kStartMenus[] = {"Console", "HUDMenu", "PipboyMenu",
                                                  "LoadingMenu"};
    // The game's own sinks on the menu open/close source from the start; the list is full.
    static constexpr std::size_t kGameSinks = 2;

    Menus(HostImage& image, UiRuntime& ui, WorldArena& arena);
    ~Menus();
    Menus(const Menus&) = delete;
    Menus& operator=(const Menus&) = delete;

    host::ui::UserInterface* Interface() const;
    host::EventSource* MenuOpenCloseSource() const;

    // The interned name: the same entry for the same text, for as long as the game lives.
    host::PooledString Intern(std::string_view name);

    // Menu table. A registered menu has an entry; its menu is null while it is closed.
    void RegisterMenu(std::string_view name);
    void UnregisterMenu(std::string_view name);  // takes the entry out of the table
    bool IsRegistered(std::string_view name) const;
    // The open menu of that name, or null.
    host::ui::Menu* MenuOf(std::string_view name) const;

    // Puts a menu into its (registered) table entry as the game does when it opens one: a menu
    // object of the game (a console menu for kConsole) showing `movie`, whose stage is a display
    // object of that movie held by the game. For the console, the stage answers "canScrollMouse"
    // as SetScrollAnswer says, and the menu's input part carries the table whose slot is the
    // image's scroll-method slot. A null `movie` is a menu whose movie did not load: it has no
    // stage.
    host::ui::Menu* PlaceOpenMenu(std::string_view name, GFxMovieView* movie);
    // Empties the table entry, as when the menu closes.
    void RemoveOpenMenu(std::string_view name);

    // Sends a menu open/close event as the game does: under the source's lock (which must be
    // free), to every sink in list order, through slot 1 of each sink's table, until one answers
    // stop. The list and the lock are checked before and after.
    void SendMenuOpenCloseEvent(std::string_view name, bool opening);

    // The sinks now in the list, in order.
    std::vector<host::EventSink*> Sinks() const;
    // The game's own sinks in the list, in the order they were added, and every event they saw.
    std::vector<host::EventSink*> GameSinks() const;
    const std::vector<SeenMenuEvent>& EventsSeenByGameSinks() const;
    // Makes the list's capacity at least `capacity` (the game grows it from its main heap).
    void ReserveSinkCapacity(std::uint32_t capacity);

    // Takes the source's lock as the game's own code does, on the calling thread, and gives it
    // back. Any thread may hold it; the plugin must wait for it.
    void LockSource();
    void UnlockSource();
    // The game adds a sink of its own at the list's end (growing the list from its main heap), or
    // takes one of its own out, under the source's lock, on the calling thread.
    host::EventSink* AddGameSink();
    void RemoveGameSink(host::EventSink* sink);

    // The main heap's accounting (runtime 1.10.26 and the game's own growth on 1.9.4).
    std::size_t HeapAllocations() const;
    std::size_t HeapFrees() const;
    std::size_t LiveHeapBlocks() const;

    // What the console's movie answers to "canScrollMouse", now and for consoles opened later.
    void SetScrollAnswer(const ScrollAnswer& answer);
    // What the game's own scroll method returns when it runs (true unless set).
    void SetScrollMethodResult(bool result);
    // Calls the scroll method of the open console's input part as the game does: through the
    // slot of the part's table as it stands now (the plugin may have replaced it). Stops when
    // the console is not open.
    bool CallConsoleScrollMethod(void* argument);
    const std::vector<ScrollMethodCall>& ScrollMethodCalls() const;
    // The console menu's input part, the object the scroll method is called on (null: closed).
    void* ConsoleInputPart() const;

    // How many entries the chain that starts at the table's slot holds (0: no chain starts
    // there). The table's capacity makes at least two start menus share a chain.
    std::size_t ChainLengthAt(std::uint32_t slot) const;

    // What the game's parts that reach into the menus (its host functions, its own sinks) share
    // (menus_state.h).
    struct State;
    State& Internal() { return *state_; }

private:
    void AddGameSinks();
    void SetUpScrollMethod(const GFxValue& stage, GFxMovieView* movie);

    std::unique_ptr<State> state_;
};

// The menus the installed host functions read; null when there are none.
Menus* CurrentMenus();

}  // namespace sim
