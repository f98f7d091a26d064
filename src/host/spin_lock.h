#pragma once
// The game's recursive spin lock, taken the way the game's own code takes it, so that the plugin
// and the game exclude each other on the game's objects.

#include "host/layouts/building_blocks.h"

namespace host {

// Holds `lock` for its life. The owning thread only counts up; another thread retries an atomic
// compare-and-swap of the owner from 0, yielding its time slice for the first attempts and then
// sleeping a millisecond between them.
class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& lock);
    ~SpinLockGuard();
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& lock_;
};

}  // namespace host
