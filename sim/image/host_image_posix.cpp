#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "image/host_image.h"
#include "image/host_image_region.h"

namespace sim {

std::uint8_t* AcquireImageRegion(std::size_t size) {
    // Nothing is accessible until the layout opens the pages that hold the game's places.
    void* region =
        mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) {
        std::perror("host image: mmap");
        std::abort();
    }
    return static_cast<std::uint8_t*>(region);
}

void ReleaseImageRegion(std::uint8_t* base, std::size_t size) {
    munmap(base, size);
}

}  // namespace sim

// The game executable's image as the plugin's POSIX platform layer finds it.
extern "C" __attribute__((visibility("default"))) void* HostGameImage() {
    sim::HostImage* image = sim::PublishedHostImage();
    return image != nullptr ? reinterpret_cast<void*>(image->Base()) : nullptr;
}
