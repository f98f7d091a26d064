#pragma once
// The game's spin lock and read-write lock as the game's own code takes and gives them back, on
// the calling thread. A thread that gives back what it does not hold stops the simulation, as
// does a taker that waits so long that no thread can be about to let go.

#include <functional>

#include "host/layouts/building_blocks.h"
#include "locks/lock_steps.h"

namespace sim {

// `what` names the lock in messages ("an inventory list's lock").
void TakeSpinLock(host::SpinLock& lock, const char* what);
void GiveBackSpinLock(host::SpinLock& lock, const char* what);

void TakeForReading(host::ReadWriteLock& lock, const char* what);
void GiveBackReading(host::ReadWriteLock& lock, const char* what);
void TakeForWriting(host::ReadWriteLock& lock, const char* what);
void GiveBackWriting(host::ReadWriteLock& lock, const char* what);

// Runs `pause` on the calling thread whenever one of its takers reaches `step`, so a test can
// hold a game thread between two of its steps; an empty function clears it.
void PauseAtLockStep(LockStep step, std::function<void()> pause);

}  // namespace sim
