#include "plugin/message_listener.h"

#include "ui/menu_open_close.h"

namespace plugin {

void HOSTCALL OnF4SEMessage(host::extender::Message* message) noexcept {
    if (message != nullptr && message->type == host::extender::kMessageGameDataReady) {
        ui::SubscribeMenuOpenClose();
    }
}

}  // namespace plugin
