#pragma once
// Everything the simulated game counts or locks that a call of the plugin must leave as it found
// it: reference counts and destroy calls, inventory and equipment locks, active-effect in-use and
// reference counts, instance-data counts and destroy calls, live host arrays and main-heap
// blocks, the menu event source's lock.

#include <cstdint>
#include <map>
#include <string>

#include "game.h"

namespace testing_support {

// By name, so that two can be compared and a difference named.
using Bookkeeping = std::map<std::string, std::int64_t>;

Bookkeeping TakeBookkeeping(sim::Game& game);

// One line per entry that differs, "name: before -> after"; empty when none does.
std::string Differences(const Bookkeeping& before, const Bookkeeping& after);

}  // namespace testing_support
