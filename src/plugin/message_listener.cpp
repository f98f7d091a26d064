/*
 * Picks the game-data-ready message out of those the extender sends, ignores others and null, and
 * lets no exception reach the caller.
 */
#include "plugin/message_listener.h"

#include "plugin/log.h"
#include "ui/menu_open_close.h"

namespace plugin {

void HOSTCALL OnF4SEMessage(host::extender::Message* message) noexcept {
    try {
        if (message != nullptr && message->type == host::extender::kMessageGameDataReady) {
            ui::SubscribeMenuOpenClose();
        }
    } catch (...) {
        LogMessage("message handling failed unexpectedly");
    }
}

}  // namespace plugin
