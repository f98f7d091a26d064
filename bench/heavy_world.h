#pragma once
// Scenarios for the benchmarks: a late-game player whose every list can be sized. It is a
// scenario text, so the world is built by the loader the tests and the console preview use.

#include <cstddef>
#include <string>

namespace bench {

// How much the player carries in each list the console describes.
struct PlayerSize {
    std::size_t perks = 300;
    std::size_t factions = 80;  // half from the base form, half from run-time changes
    std::size_t effects = 150;
    std::size_t actorValues = 500;
    std::size_t occupiedSlots = 30;       // 1 to 44: a weapon in slot 0, armour in the others
    std::size_t inventoryEntries = 5000;  // at least occupiedSlots
    std::size_t files = 60;               // the load order the forms are spread over
};

std::string PlayerScenario(const PlayerSize& size);

}  // namespace bench
