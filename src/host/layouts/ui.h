#pragma once
// The game's UI object, its menus, and the menu open/close event.

#include <cstddef>
#include <cstdint>

#include "host/layouts/building_blocks.h"
#include "host/layouts/scaleform.h"

namespace host::ui {

struct Menu {
    FunctionHandler handler;  // vtable and reference count
    void* inputUserPart;
    std::uint8_t unknown18[0x08];
    GFxValue stage;  // the movie's root display object
    GFxMovieView* movie;
    std::uint8_t unknown48[0x08];
    PooledString name;
    std::uint32_t flags;
    std::uint8_t unknown5C[0x84];
};
static_assert(offsetof(Menu, inputUserPart) == 0x10);
static_assert(offsetof(Menu, stage) == 0x20);
static_assert(offsetof(Menu, movie) == 0x40);
static_assert(offsetof(Menu, name) == 0x50);
static_assert(offsetof(Menu, flags) == 0x58);
static_assert(sizeof(Menu) == 0xE0);

// The object whose method the scroll gate guards, called through the scroll-method slot. No
// source names its class; our reading: a menu's input-user part (Menu::inputUserPart), so the
// menu's stage, the value that answers "canScrollMouse", lies 0x10 bytes into it.
struct ScrollGatedObject {
    void* vtable;
    std::uint8_t unknown08[0x08];
    GFxValue stage;
};
static_assert(offsetof(ScrollGatedObject, stage) ==
              offsetof(Menu, stage) - offsetof(Menu, inputUserPart));

// The gated method: the object and one further argument, passed on unchanged; a one-byte truth.
using ScrollMethod = bool(HOSTCALL*)(ScrollGatedObject* self, void* argument);

// The console menu: a menu and two fields of its own. Its stage is the menu's.
struct ConsoleMenu {
    Menu menu;
    void* rumbleLock;
    std::uint8_t minimized;
    std::uint8_t unknownE9[7];
};
static_assert(offsetof(ConsoleMenu, rumbleLock) == 0xE0);
static_assert(offsetof(ConsoleMenu, minimized) == 0xE8);
static_assert(sizeof(ConsoleMenu) == 0xF0);

// One entry of the menu table. Names match by entry identity: the same pooled string.
struct MenuTableEntry {
    PooledString name;
    Menu* menu;  // null while the menu is closed
    void* constructor;
    void* unknown18;
    MenuTableEntry* next;
};
static_assert(offsetof(MenuTableEntry, menu) == 0x08);
static_assert(offsetof(MenuTableEntry, constructor) == 0x10);
static_assert(offsetof(MenuTableEntry, next) == 0x20);
static_assert(sizeof(MenuTableEntry) == 0x28);

struct MenuOpenCloseEvent {
    PooledString menuName;
    std::uint8_t opening;  // 0 when closing
    std::uint8_t unknown09[7];
};
static_assert(offsetof(MenuOpenCloseEvent, opening) == 0x08);
static_assert(sizeof(MenuOpenCloseEvent) == 0x10);

struct UserInterface {
    std::uint8_t unknown00[0x18];
    // Computed from the members before it (one nearby note says 0x70; the sums rule it out).
    EventSource menuOpenClose;
    std::uint8_t unknown70[0x120];
    HostArray<Menu*> menuStack;
    HostHashSet<MenuTableEntry> menuTable;  // keyed by name; hash as for any pooled string
    std::uint8_t unknown1D8[0x08];
    std::uint32_t menuModeCounter;  // known on 1.10.26 only
    std::uint8_t unknown1E4[0x6C];
};
static_assert(offsetof(UserInterface, menuOpenClose) == 0x18);
static_assert(offsetof(UserInterface, menuStack) == 0x190);
static_assert(offsetof(UserInterface, menuTable) == 0x1A8);
static_assert(offsetof(UserInterface, menuModeCounter) == 0x1E0);
static_assert(sizeof(UserInterface) == 0x250);

}  // namespace host::ui
