#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/host_image.h"
#include "image/host_image_region.h"
#include "image/plugin_loader.h"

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

namespace {

[[noreturn]] void StopDenial(std::uintptr_t page, const char* why) {
    std::fprintf(stderr, "simulated game: cannot deny changes to host base + 0x%" PRIXPTR ": %s\n",
                 page, why);
    std::abort();
}

int ProtectionOf(os::Access access) {
    return access == os::Access::ReadExecute ? PROT_READ | PROT_EXEC : PROT_READ;
}

}  // namespace

// The page becomes a shared mapping of a file opened read-only: its bytes and access stay, and
// the kernel refuses to add write access to it (EACCES), as it does for such a file anywhere.
void HostImage::DenyProtectionChanges(std::uintptr_t offset) {
    const std::uintptr_t page = offset & ~(pageSize_ - 1);
    const os::Access access = LaidOutAccess(page);
    if (access != os::Access::ReadExecute && access != os::Access::ReadOnly) {
        StopDenial(page, "the game writes that page itself");
    }
    const int file = memfd_create("zephyrlens-denied-page", MFD_CLOEXEC);
    if (file < 0 || write(file, base_ + page, pageSize_) != static_cast<ssize_t>(pageSize_)) {
        StopDenial(page, "no memory file");
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    const int readOnly = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    close(file);
    if (readOnly < 0) {
        StopDenial(page, "the memory file cannot be opened read-only");
    }
    void* mapped =
        mmap(base_ + page, pageSize_, ProtectionOf(access), MAP_SHARED | MAP_FIXED, readOnly, 0);
    close(readOnly);
    if (mapped == MAP_FAILED) {
        StopDenial(page, "the memory file cannot be mapped");
    }
    deniedPages_.push_back(page);
}

void EnforceProtectionDenials(const PluginModule&) {}

}  // namespace sim

// The game executable's image as the plugin's POSIX platform layer finds it.
extern "C" __attribute__((visibility("default"))) void* HostGameImage() {
    sim::HostImage* image = sim::PublishedHostImage();
    return image != nullptr ? reinterpret_cast<void*>(image->Base()) : nullptr;
}
