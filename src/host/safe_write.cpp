/*
 * Overwrites bytes at a raw address, lifting the memory protection just for the copy.
 */
#include "host/safe_write.h"

#include <cstring>

#include "platform/platform.h"

namespace host {

bool SafeWrite(std::uintptr_t address, std::span<const std::uint8_t> bytes) {
    void* target = reinterpret_cast<void*>(address);
    platform::Protection previous;
    if (!platform::MakeWritableExecutable(target, bytes.size(), &previous)) {
        return false;
    }
    // The source must not overlap the target, as memcpy requires.
    std::memcpy(target, bytes.data(), bytes.size());
    platform::RestoreProtection(target, bytes.size(), previous);
    return true;
}

}  // namespace host
