#pragma once
// The game's locks, held for a scope and taken the way the game's own code takes them, so that
// the plugin and the game's other threads exclude each other.

#include "host/layouts/building_blocks.h"

namespace host {

// Holds a spin lock for its life.
class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& lock);
    ~SpinLockGuard();
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& lock_;
};

// Holds a read-write lock for writing for its life: no reader and no other writer meanwhile,
// while the game's functions called on this thread still take it.
class WriteLockGuard {
public:
    explicit WriteLockGuard(ReadWriteLock& lock);
    ~WriteLockGuard();
    WriteLockGuard(const WriteLockGuard&) = delete;
    WriteLockGuard& operator=(const WriteLockGuard&) = delete;

private:
    ReadWriteLock& lock_;
};

}  // namespace host
