#pragma once

#include "host/calling_convention.h"
#include "host/layouts/extender.h"
#include "host/layouts/scaleform.h"

namespace ui {

// Called by the script extender for every movie it sets up: puts the plugin's native functions
// on the object it hands over.
bool HOSTCALL RegisterScaleformFunctions(GFxMovieView* movie, GFxValue* pluginObject) noexcept;

}  // namespace ui
