#pragma once

namespace ui {

// Adds the console handler to the game's menu open/close events; a repeated call changes nothing.
void SubscribeMenuOpenClose();

}  // namespace ui
