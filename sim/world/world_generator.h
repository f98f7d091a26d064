#pragma once
// Random but well-formed worlds: everything a world may hold, each optional part present or
// absent, names empty or longer than the plugin's text buffer, kind numbers at and past the ends
// of the plugin's name tables, form IDs with and without files to match. The same seed builds
// the same world on every system: the generator draws only from its own 64-bit engine, never
// through a standard distribution.

#include <cstdint>

#include "world/world.h"

namespace sim {

struct GeneratorOptions {
    // Whether a world may load every regular file slot and thousands of light files (one world
    // in a few dozen does; they take longer to build).
    bool manyFiles = true;
};

// Builds the world into `world`, which must be new, and selects a reference in the console
// (sometimes none, sometimes one whose handle has gone stale).
void GenerateWorld(std::uint64_t seed, World& world, const GeneratorOptions& options = {});

}  // namespace sim
