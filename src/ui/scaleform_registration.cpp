#include "ui/scaleform_registration.h"

namespace ui {

bool HOSTCALL RegisterScaleformFunctions(GFxMovieView*, GFxValue*) noexcept {
    // The native functions join here as they are built.
    return true;
}

}  // namespace ui
