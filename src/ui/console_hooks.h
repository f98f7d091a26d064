#pragma once

namespace ui {

// Installs the plugin's two changes to the game's code. Called once, at the end of the load.
void InstallConsoleHooks();

}  // namespace ui
