#pragma once
// Where the host image lives, handed over with no access past the headers. POSIX: a fresh
// mapping. Windows: the executable's own image, whose first section the linker script
// (host_image.ld) sizes to span every offset, so that the module base the plugin takes from the
// system is the host image's base.

#include <cstddef>
#include <cstdint>

namespace sim {

// Stops the process with a message when the region cannot be had.
std::uint8_t* AcquireImageRegion(std::size_t size);
void ReleaseImageRegion(std::uint8_t* base, std::size_t size);

}  // namespace sim
