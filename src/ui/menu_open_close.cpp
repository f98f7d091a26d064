#include "ui/menu_open_close.h"

namespace ui {

void SubscribeMenuOpenClose() noexcept {
    // The menu handler joins here as it is built.
}

}  // namespace ui
