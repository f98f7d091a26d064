#include "ui/menu_open_close.h"

#include <cinttypes>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/ui.h"
#include "host/menus.h"
#include "host/pooled_string_text.h"
#include "host/ui_operations.h"
#include "plugin/log.h"

namespace ui {
namespace {

constexpr const char* kConsoleOpenEventType = "OnConsoleOpen";

// Tells the console's movie that the console opened: a "flash.events.Event" of type
// "OnConsoleOpen" that bubbles and cannot be cancelled, dispatched on its root.
void DispatchConsoleOpen(host::ui::UserInterface& ui, host::PooledString consoleName) {
    const host::ui::Menu* console = host::ui::FindOpenMenu(ui, consoleName);
    if (console == nullptr || console->movie == nullptr) {
        return;  // not in the menu table: no movie to tell
    }
    void* root = host::ui::MovieRoot(console->movie);
    if (root == nullptr) {
        return;
    }
    GFxValue args[3] = {host::ui::UndefinedValue(), host::ui::BoolValue(true),
                        host::ui::BoolValue(false)};
    const host::ui::ReleaseOnExit releaseType(&args[0]);  // the only managed argument
    host::ui::CreateString(root, &args[0], kConsoleOpenEventType);
    GFxValue event = host::ui::UndefinedValue();
    const host::ui::ReleaseOnExit releaseEvent(&event);
    host::ui::CreateObject(root, &event, "flash.events.Event", args, 3);
    host::ui::Invoke(root, "root.dispatchEvent", nullptr, &event, 1);
}

void ReceiveEvent(const host::ui::MenuOpenCloseEvent& event) {
    host::ui::UserInterface* ui = host::ui::UserInterfaceObject();
    const host::PooledString* consoleName = host::ui::ConsoleMenuName();
    const bool opening = event.opening != 0;
    if (ui != nullptr && consoleName != nullptr && opening &&
        event.menuName.entry == consoleName->entry) {
        DispatchConsoleOpen(*ui, *consoleName);
    }
#if !defined(ZEPHYRLENS_RUNTIME_1_9_4)
    LogMessage("%s | %d", host::PooledStringText(event.menuName), opening ? 1 : 0);
    if (opening) {
        const host::ui::Menu* menu =
            ui != nullptr ? host::ui::FindOpenMenu(*ui, event.menuName) : nullptr;
        LogMessage("pMenu: %016" PRIX64,
                   static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(menu)));
    }
#endif
}

// The plugin's sink on the game's menu open/close events. Plain data with a table in the game's
// slot order (0 destructor, 1 receive), as for the native functions.
struct MenuOpenCloseHandler : host::EventSink {
    MenuOpenCloseHandler() : EventSink{const_cast<void**>(kTable)} {}

    // The one handler lives as long as the process: destroying it frees nothing.
    static void* HOSTCALL Destroy(host::EventSink* self, std::uint32_t) noexcept { return self; }

    static host::EventResult HOSTCALL Receive(host::EventSink*,
                                              const host::ui::MenuOpenCloseEvent* event,
                                              host::EventSource*) noexcept {
        try {
            if (event != nullptr) {
                ReceiveEvent(*event);
            }
        } catch (...) {
            LogMessage("menu event failed unexpectedly");
        }
        return host::EventResult::Continue;
    }

    static inline const void* const kTable[] = {reinterpret_cast<const void*>(&Destroy),
                                                reinterpret_cast<const void*>(&Receive)};
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kReceiveSlot + 1);
};

}  // namespace

void SubscribeMenuOpenClose() {
    static MenuOpenCloseHandler handler;  // made once, even when first calls race
    host::ui::UserInterface* ui = host::ui::UserInterfaceObject();
    if (ui == nullptr) {
        return;
    }
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    host::ui::AddMenuOpenCloseSink(&ui->menuOpenClose, &handler);
#else
    host::ui::AddSinkAtFront(ui->menuOpenClose, &handler);
#endif
}

}  // namespace ui
