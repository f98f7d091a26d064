#pragma once
// The one way the plugin changes game memory: make the range writable, copy, restore.

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

// Returns false, changing nothing, if the range's protection cannot be changed. Once the bytes
// are written it returns true, even if the old protection cannot be given back.
bool SafeWrite(std::uintptr_t address, std::span<const std::uint8_t> bytes);

}  // namespace host
