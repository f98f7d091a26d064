#pragma once

#include "host/calling_convention.h"
#include "host/layouts/extender.h"

namespace plugin {

// Listens to the script extender's own messages; "game data ready" subscribes the console
// handler to the game's menu open/close events.
void HOSTCALL OnF4SEMessage(host::extender::Message* message) noexcept;

}  // namespace plugin
