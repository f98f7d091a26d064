#pragma once
// The game's recursive spin lock, taken and given back as the game's own code does: the owner's
// system thread id is set from 0 with an atomic compare-and-swap, the owner only counts up, and
// a waiter yields its time slice for its first attempts and then sleeps a millisecond between
// them.

#include "host/layouts/building_blocks.h"

namespace sim {

void TakeSpinLock(host::SpinLock& lock);
// Stops the process when the calling thread does not hold the lock; `what` names it in the
// message ("the menu open/close source's lock").
void GiveBackSpinLock(host::SpinLock& lock, const char* what);

}  // namespace sim
