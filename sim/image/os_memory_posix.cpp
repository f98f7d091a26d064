/*
 * Provides pages at fixed addresses, page protection, thread numbers and sleeping through mmap,
 * mprotect and related Linux calls. MapAt either gives exactly the address asked for or fails with
 * a message, and ProtectionOf translates the shared Access values for Protect.
 */
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "image/os_memory.h"
#include "platform/posix_mappings.h"

namespace sim::os {
namespace {

int ProtectionOf(Access access) {
    switch (access) {
        case Access::NoAccess:
            return PROT_NONE;
        case Access::ReadWrite:
            return PROT_READ | PROT_WRITE;
        case Access::ReadExecute:
            return PROT_READ | PROT_EXEC;
        case Access::ReadOnly:
            return PROT_READ;
        case Access::ReadWriteExecute:
            return PROT_READ | PROT_WRITE | PROT_EXEC;
    }
    return PROT_NONE;
}

}  // namespace

std::size_t PageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void* MapAt(std::uintptr_t address, std::size_t size, std::string* error) {
    void* wanted = reinterpret_cast<void*>(address);
    // MAP_FIXED_NOREPLACE fails when the range is taken, where MAP_FIXED would silently replace
    // the mapping there. MAP_NORESERVE sets aside no swap space for the range.
    void* region = mmap(wanted, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (region == MAP_FAILED) {
        *error = std::strerror(errno);
        return nullptr;
    }
    // A kernel that does not know the flag takes the address as a hint only.
    if (region != wanted) {
        // Pages placed elsewhere are of no use to the caller and would otherwise stay mapped.
        munmap(region, size);
        *error = std::strerror(EEXIST);
        return nullptr;
    }
    return region;
}

void Unmap(void* address, std::size_t size) {
    munmap(address, size);
}

bool Protect(std::uintptr_t address, std::size_t size, Access access) {
    // mprotect wants a page-aligned start. With 4096-byte pages, address 0x12F00 and size 0x200
    // give start 0x12000 and length 0x1100, which covers both pages touched.
    const std::uintptr_t start = address & ~(PageSize() - 1);
    return mprotect(reinterpret_cast<void*>(start), address + size - start, ProtectionOf(access)) ==
           0;
}

bool IsWritable(std::uintptr_t address) {
    int protection = 0;
    return platform::MappingProtection(address, &protection) && (protection & PROT_WRITE) != 0;
}

std::uint32_t CurrentThreadId() {
    return static_cast<std::uint32_t>(gettid());
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    const timespec wait{static_cast<time_t>(milliseconds / 1000),
                        static_cast<long>(milliseconds % 1000) * 1000000L};
    nanosleep(&wait, nullptr);
}

}  // namespace sim::os
