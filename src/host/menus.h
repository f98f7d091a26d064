#pragma once
// The game's UI object as the plugin uses it: the menu open/close event source, the table of
// menus by name, and the sink list the plugin joins.

#include <cstdint>

#include "host/layouts/building_blocks.h"
#include "host/layouts/ui.h"
#include "host/relocation.h"

namespace host::ui {

// The UI object, or null before the game made it.
inline UserInterface* UserInterfaceObject() {
    return *HostGlobal<UserInterface*, HostOffsets::UIGlobal>();
}

// The console menu's interned name. Our reading of the game's function: it takes nothing and
// returns the address of the name the game keeps.
inline const PooledString* ConsoleMenuName() {
    return HostFunction<HostOffsets::ConsoleMenuName, const PooledString*()>::Call();
}

// The menu table's entry for an interned name, or null. Names match by entry identity.
MenuTableEntry* FindMenuEntry(UserInterface& ui, PooledString name);

// The open menu of that name, or null when it is not in the table or not open.
inline Menu* FindOpenMenu(UserInterface& ui, PooledString name) {
    const MenuTableEntry* entry = FindMenuEntry(ui, name);
    return entry != nullptr ? entry->menu : nullptr;
}

#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
// The game's own way to join the menu open/close event source.
inline void AddMenuOpenCloseSink(EventSource* source, EventSink* sink) {
    HostFunction<HostOffsets::AddMenuOpenCloseSink, void(EventSource*, EventSink*)>::Call(source,
                                                                                          sink);
}
#else
// Puts `sink` at the front of the source's list unless the list holds it, under the source's
// lock; a full list grows by 10 entries from the game's main heap.
void AddSinkAtFront(EventSource& source, EventSink* sink);
#endif

}  // namespace host::ui
