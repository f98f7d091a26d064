#include "ui/console_hooks.h"

namespace ui {

void InstallConsoleHooks() noexcept {
    // The scroll gate and the call-site patch join here as they are built.
}

}  // namespace ui
