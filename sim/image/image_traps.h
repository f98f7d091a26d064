#pragma once
// The fault handler of the host image. A plugin that reaches a place of the image where the game
// has nothing (an int3 around a function's entry, a page with no access) stops with one line that
// names the address as host base + offset and the nearest of the game's places. Faults outside
// the image go to whoever handled them before (the sanitizers, the system's default).
// One implementation per system (image_traps_posix, image_traps_windows).

namespace sim {

// Installs the handler once per process; later calls do nothing.
void InstallImageTraps();

}  // namespace sim
