/*
 * Registers three native functions on the plugin's object, handing each registration the movie's
 * root.
 */
#include "ui/scaleform_registration.h"

#include "plugin/log.h"
#include "ui/native_function.h"

namespace ui {

bool HOSTCALL RegisterScaleformFunctions(GFxMovieView* movie, GFxValue* pluginObject) noexcept {
    try {
        void* root = movie->movieRoot;
        RegisterNativeFunction<Zephyrlens_GetBaseData>(pluginObject, root);
        RegisterNativeFunction<Zephyrlens_GetExtraData>(pluginObject, root);
        RegisterNativeFunction<Zephyrlens_WriteLog>(pluginObject, root);
    } catch (...) {
        // An exception must not leave this noexcept function, or the process would be terminated.
        LogMessage("registering the native functions failed unexpectedly");
    }
    return true;
}

}  // namespace ui
