#pragma once
// The protection of the memory mapping that holds an address, from the kernel's list of this
// process's mappings. POSIX has no call that returns a range's protection.

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace platform {

// PROT_* flags, or false when no mapping holds `address`.
inline bool MappingProtection(std::uintptr_t address, int* protection) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, permissions) != 3) {
            continue;
        }
        if (address >= start && address < end) {
            *protection = (permissions[0] == 'r' ? PROT_READ : 0) |
                          (permissions[1] == 'w' ? PROT_WRITE : 0) |
                          (permissions[2] == 'x' ? PROT_EXEC : 0);
            return true;
        }
    }
    return false;
}

}  // namespace platform
