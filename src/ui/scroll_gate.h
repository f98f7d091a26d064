#pragma once
// The gate in front of the game's scroll method: the console's movie decides, through its
// "canScrollMouse", whether the game's method runs.

#include "host/layouts/ui.h"

namespace ui {

// The method the slot held before the gate replaced it; null until then.
extern host::ui::ScrollMethod HostScrollMethod;

// Asks the object's stage "canScrollMouse"; runs the game's method with the same arguments and
// returns its result when the answer is true, returns false without it otherwise.
bool HOSTCALL ScrollGateHook(host::ui::ScrollGatedObject* self, void* argument) noexcept;

}  // namespace ui
