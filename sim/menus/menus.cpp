// The UI object and its menus: interned names, the menu table's registrations, the open menus
// with their movies and stages, and the console's scroll method.

#include "menus/menus.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/game_slots.h"
#include "menus/menus_state.h"
#include "stop.h"
#include "ui/ui_values.h"
#include "world/world.h"

namespace sim {

using namespace menus_detail;

namespace {

// Set by the constructor and cleared by the destructor. GameScrollMethod receives no Menus
// argument, so it reaches the current object through this pointer.
Menus* g_current = nullptr;

// A power of two small enough that two start menus' names share a chain, so that a lookup walks
// one: under both runtimes "HUDMenu" and "LoadingMenu" hash to the same slot (5 and 6). Where
// the names lie depends on what the world allocated before them; the constructor checks.
constexpr std::uint32_t kMenuTableCapacity = 8;

// Fills the destroy slot of the console's input-part table, so that a destroy call made through
// that table ends the run with a message.
void HOSTCALL InputPartDestroy(void*) {
    StopSimulation("game", "the console's input part was destroyed; only the game may do that");
}

// The game's own scroll method: what the scroll-method slot holds before any plugin.
bool HOSTCALL GameScrollMethod(void* object, void* argument) {
    Menus* menus = CurrentMenus();
    // A closed console has a null input part, so a null object is tested on its own: compared
    // alone, it would equal that null part and pass.
    if (menus == nullptr || object == nullptr || object != menus->ConsoleInputPart()) {
        StopSimulation(
            "game", "the scroll method ran on %p, which is not the open console's input part (%p)",
            object, menus != nullptr ? menus->ConsoleInputPart() : nullptr);
    }
    Menus::State& state = menus->Internal();
    state.scrollMethodCalls.push_back({object, argument});
    return state.scrollMethodResult;
}

// Instantiated once per table slot because a table call does not pass its index; the template
// argument lets the message name the slot that was called.
template <std::size_t Slot>
void HOSTCALL OtherInputPartSlot() {
    StopSimulation("game", "slot %zu of the input part of a menu other than the console was called",
                   Slot);
}

const void* const kOtherInputPartTable[] = {reinterpret_cast<const void*>(&OtherInputPartSlot<0>),
                                            reinterpret_cast<const void*>(&OtherInputPartSlot<1>)};

template <std::size_t Slot>
void HOSTCALL MenuSlot() {
    StopSimulation(
        "game", "slot %zu of a menu's own table was called; the simulation has no such operation",
        Slot);
}

const void* const kMenuTable[] = {reinterpret_cast<const void*>(&MenuSlot<0>),
                                  reinterpret_cast<const void*>(&MenuSlot<1>)};

// Casts const away only so that the address fits the layout's void* fields. The tables themselves
// are const and must not be written through the result.
void* AsTable(const void* const* table) {
    return const_cast<void*>(static_cast<const void*>(table));
}

}  // namespace

Menus* CurrentMenus() {
    return g_current;
}

// Builds in dependency order: the table must be initialized before RegisterMenu inserts into it,
// and the start menus must be in it before the chain check.
Menus::Menus(HostImage& image, UiRuntime& ui, WorldArena& arena)
    : state_(std::make_unique<State>(image, ui, arena)) {
    if (g_current != nullptr) {
        StopSimulation("game", "one UI object per process");
    }
    g_current = this;
    State& state = *state_;
    state.userInterface =
        static_cast<host::ui::UserInterface*>(arena.Allocate(sizeof(host::ui::UserInterface)));
    state.consoleName =
        static_cast<host::PooledString*>(arena.Allocate(sizeof(host::PooledString)));
    *state.consoleName = Intern(kConsole);
    InitializeTable(state.userInterface->menuTable, arena, kMenuTableCapacity);
    for (const char* name : kStartMenus) {
        RegisterMenu(name);
    }
    // Four start names spread over eight slots might not collide at all. If they landed in four
    // different slots, longest would be 1 and the run stops here; two names sharing one chain give
    // 2 and pass.
    std::size_t longest = 0;
    for (std::uint32_t slot = 0; slot < kMenuTableCapacity; ++slot) {
        longest = std::max(longest, ChainLengthAt(slot));
    }
    if (longest < 2) {
        StopSimulation(
            "game", "no two start menus share a chain of the menu table; choose another capacity");
    }
    AddGameSinks();

    const AddressColumn& column = image.Column();
    // ScrollMethodSlot is the address of one slot inside the input part's table, not of the table.
    // Subtracting the scroll method's index times the pointer size gives the table's start; adding
    // the destroy index the same way gives the destroy slot. With 8-byte pointers and the scroll
    // method at index 1, the table starts 8 bytes below ScrollMethodSlot.
    const std::uintptr_t slot = column.ScrollMethodSlot;
    image.WriteReadOnlyPointer(slot - slots::kInputPartScrollMethod * sizeof(void*) +
                                   slots::kInputPartDestroy * sizeof(void*),
                               reinterpret_cast<const void*>(&InputPartDestroy));
    image.WriteReadOnlyPointer(slot, reinterpret_cast<const void*>(&GameScrollMethod));
    InstallMenuHostFunctions(image);
    // Published last, so whoever reads the global finds the menu table, the sinks and the slots
    // already filled.
    image.SetGlobal(column.UIGlobal, state.userInterface);
}

// Gives back the stages of menus still open while the state that holds them exists; state_ itself
// goes only after this body. Clearing g_current lets a later Menus pass the constructor's check.
Menus::~Menus() {
    for (auto& [name, stage] : state_->stages) {
        state_->ui.Release(&stage);
    }
    state_->image.SetGlobal<void*>(state_->image.Column().UIGlobal, nullptr);
    g_current = nullptr;
}

host::ui::UserInterface* Menus::Interface() const {
    return state_->userInterface;
}

host::EventSource* Menus::MenuOpenCloseSource() const {
    return &state_->userInterface->menuOpenClose;
}

// Menu table lookups take the pooled name, not its text, so one text must give one entry. A
// repeated name returns the entry made the first time; an empty or new name gets its own.
host::PooledString Menus::Intern(std::string_view name) {
    const auto found = state_->interned.find(name);
    if (found != state_->interned.end()) {
        return host::PooledString{found->second};
    }
    auto* entry = static_cast<host::PooledStringEntry*>(
        state_->arena.Allocate(sizeof(host::PooledStringEntry) + name.size() + 1));
    entry->state = 1;  // the game's own reference, for as long as it lives
    // Two readings of the header put the length at 0x0C or at 0x10: write both.
    entry->length = static_cast<std::uint32_t>(name.size());
    // This field holds the length as a number in a pointer's place and must not be followed. For
    // "Console" both fields hold 7.
    entry->link =
        reinterpret_cast<host::PooledStringEntry*>(static_cast<std::uintptr_t>(name.size()));
    std::memcpy(entry->Characters(), name.data(), name.size());
    state_->interned.emplace(std::string(name), entry);
    return host::PooledString{entry};
}

// InsertEntry requires that the name is absent, hence the lookup first. The new entry's menu is
// null, which means registered but closed.
void Menus::RegisterMenu(std::string_view name) {
    const host::PooledString interned = Intern(name);
    if (FindEntry(state_->userInterface->menuTable, interned) != nullptr) {
        StopSimulation("game", "menu \"%.*s\" is registered twice", static_cast<int>(name.size()),
                       name.data());
    }
    host::ui::MenuTableEntry entry{};
    entry.name = interned;
    InsertEntry(state_->userInterface->menuTable, entry);
}

// An open menu is closed first, while its entry can still be found; with the entry gone,
// RemoveOpenMenu would stop the process and the stage would stay held.
void Menus::UnregisterMenu(std::string_view name) {
    if (MenuOf(name) != nullptr) {
        RemoveOpenMenu(name);
    }
    if (!EraseEntry(state_->userInterface->menuTable, Intern(name))) {
        StopSimulation("game", "menu \"%.*s\" is not registered", static_cast<int>(name.size()),
                       name.data());
    }
}

// Looks the text up without interning it, so asking adds nothing. A text never interned cannot
// have been registered, but an interned one may be unregistered, so the table is asked too.
bool Menus::IsRegistered(std::string_view name) const {
    const auto found = state_->interned.find(name);
    return found != state_->interned.end() &&
           FindEntry(state_->userInterface->menuTable, host::PooledString{found->second}) !=
               nullptr;
}

// Null has three causes: the name was never interned, it has no table entry, or its menu is
// closed. Callers that must tell them apart need IsRegistered as well.
host::ui::Menu* Menus::MenuOf(std::string_view name) const {
    const auto found = state_->interned.find(name);
    if (found == state_->interned.end()) {
        return nullptr;
    }
    const host::ui::MenuTableEntry* entry =
        FindEntry(state_->userInterface->menuTable, host::PooledString{found->second});
    return entry != nullptr ? entry->menu : nullptr;
}

std::size_t Menus::ChainLengthAt(std::uint32_t slot) const {
    return ChainLength(state_->userInterface->menuTable, slot);
}

host::ui::Menu* Menus::PlaceOpenMenu(std::string_view name, GFxMovieView* movie) {
    State& state = *state_;
    // The view need not end in a null character, so a string copy serves the %s messages, the
    // stage's label and the map key.
    const std::string text(name);
    host::ui::MenuTableEntry* entry = FindEntry(state.userInterface->menuTable, Intern(name));
    if (entry == nullptr) {
        StopSimulation("game", "menu \"%s\" opens but is not registered", text.c_str());
    }
    if (entry->menu != nullptr) {
        StopSimulation("game", "menu \"%s\" opens while it is open", text.c_str());
    }
    const bool console = name == kConsole;
    host::ui::Menu* menu = nullptr;
    // Each opening takes a new object from the arena. The console's is a larger ConsoleMenu, of
    // which callers get the embedded menu member.
    if (console) {
        menu = &static_cast<host::ui::ConsoleMenu*>(
                    state.arena.Allocate(sizeof(host::ui::ConsoleMenu)))
                    ->menu;
        // The input part's table is the game's, in read-only data: its slot 1 is the image's
        // scroll-method slot.
        menu->inputUserPart = state.image.At<void>(state.image.Column().ScrollMethodSlot -
                                                   slots::kInputPartScrollMethod * sizeof(void*));
    } else {
        menu = static_cast<host::ui::Menu*>(state.arena.Allocate(sizeof(host::ui::Menu)));
        menu->inputUserPart = AsTable(kOtherInputPartTable);
    }
    menu->handler.vtable = AsTable(kMenuTable);
    menu->handler.refCount = 1;
    menu->movie = movie;
    menu->name = Intern(name);
    entry->menu = menu;
    if (movie == nullptr) {
        return menu;  // its movie did not load: no stage either
    }
    GFxValue stage = state.ui.NewDisplayObject(movie, text + " stage");
    menu->stage = stage;
    // This copy is what RemoveOpenMenu and the destructor release, so it must be stored for each
    // stage made; the menu's own copy is not released here.
    state.stages[text] = stage;
    if (console) {
        SetUpScrollMethod(stage, movie);
    }
    return menu;
}

// Closing keeps the name registered: the entry stays with a null menu, so PlaceOpenMenu can fill
// it again.
void Menus::RemoveOpenMenu(std::string_view name) {
    host::ui::MenuTableEntry* entry = FindEntry(state_->userInterface->menuTable, Intern(name));
    if (entry == nullptr || entry->menu == nullptr) {
        StopSimulation("game", "menu \"%.*s\" closes but is not open",
                       static_cast<int>(name.size()), name.data());
    }
    entry->menu = nullptr;
    const auto stage = state_->stages.find(name);
    if (stage != state_->stages.end()) {  // a menu without a movie has none
        // Release works on the value stored in the map, so it has to come before the erase.
        state_->ui.Release(&stage->second);
        state_->stages.erase(stage);
    }
}

// Runs when a console with a movie opens and again when the answer changes while one is open.
void Menus::SetUpScrollMethod(const GFxValue& stage, GFxMovieView* movie) {
    State& state = *state_;
    if (state.scrollAnswer.kind == ScrollAnswer::Kind::NoMethod) {
        state.ui.RemoveMethod(stage, "canScrollMouse");
        return;
    }
    // The method reads the answer when it is called, not when it is installed. The captured
    // pointer stays good only as long as this Menus object, which owns the state.
    State* shared = &state;
    state.ui.SetMethod(stage, "canScrollMouse",
                       [shared, movie](std::span<const GFxValue>) -> std::optional<GFxValue> {
                           const ScrollAnswer& answer = shared->scrollAnswer;
                           switch (answer.kind) {
                               case ScrollAnswer::Kind::Bool:
                                   return UiBool(answer.boolean);
                               case ScrollAnswer::Kind::Int:
                                   return UiInt(answer.int32);
                               case ScrollAnswer::Kind::UInt:
                                   return UiUInt(answer.uint32);
                               case ScrollAnswer::Kind::Number:
                                   return UiNumber(answer.number);
                               case ScrollAnswer::Kind::String:
                                   return shared->ui.NewString(movie, answer.text,
                                                               "canScrollMouse answer");
                               // NoMethod is handled above by removing the method; LeaveUntouched
                               // lets the call run but return no value.
                               case ScrollAnswer::Kind::NoMethod:
                               case ScrollAnswer::Kind::LeaveUntouched:
                                   break;
                           }
                           return std::nullopt;
                       });
}

// The answer is stored first because SetUpScrollMethod reads it from the state. With the console
// closed nothing more happens, and PlaceOpenMenu applies it at the next opening.
void Menus::SetScrollAnswer(const ScrollAnswer& answer) {
    state_->scrollAnswer = answer;
    if (host::ui::Menu* console = MenuOf(kConsole)) {
        SetUpScrollMethod(console->stage, console->movie);
    }
}

void Menus::SetScrollMethodResult(bool result) {
    state_->scrollMethodResult = result;
}

bool Menus::CallConsoleScrollMethod(void* argument) {
    void* part = ConsoleInputPart();
    if (part == nullptr) {
        StopSimulation("game", "the console's scroll method is called while the console is closed");
    }
    using ScrollMethod = bool(HOSTCALL*)(void* object, void* argument);
    // The part's first word is its table pointer, so one dereference gives the table and the index
    // picks the method. The slot is read on each call, so a replacement written there takes effect
    // at once.
    const auto method = reinterpret_cast<ScrollMethod>(
        (*static_cast<void* const* const*>(part))[slots::kInputPartScrollMethod]);
    return method(part, argument);
}

const std::vector<ScrollMethodCall>& Menus::ScrollMethodCalls() const {
    return state_->scrollMethodCalls;
}

// Returns the address of the field, not the table pointer stored in it: that address is the object
// which GameScrollMethod compares with its own argument.
void* Menus::ConsoleInputPart() const {
    host::ui::Menu* console = MenuOf(kConsole);
    return console != nullptr ? static_cast<void*>(&console->inputUserPart) : nullptr;
}

std::size_t Menus::HeapAllocations() const {
    return state_->allocations;
}

std::size_t Menus::HeapFrees() const {
    return state_->frees;
}

std::size_t Menus::LiveHeapBlocks() const {
    return state_->liveBlocks.size();
}

}  // namespace sim
