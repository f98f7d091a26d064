#pragma once
// The game executable's load address, taken once when the plugin module is loaded.

#include <cstdint>

namespace host {

std::uintptr_t HostBase();

// Host base plus an offset of the HostOffsets column.
inline std::uintptr_t HostAddress(std::uintptr_t offset) {
    return HostBase() + offset;
}

}  // namespace host
