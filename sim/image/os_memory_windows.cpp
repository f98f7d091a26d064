/*
 * Provides pages at fixed addresses, page protection, thread numbers and sleeping through the
 * Win32 memory and thread calls. ProtectionOf translates the shared Access values for Protect.
 */
#include <windows.h>

#include "image/os_memory.h"
#include "image/windows_error.h"

namespace sim::os {
namespace {

DWORD ProtectionOf(Access access) {
    switch (access) {
        case Access::NoAccess:
            return PAGE_NOACCESS;
        case Access::ReadWrite:
            return PAGE_READWRITE;
        case Access::ReadExecute:
            return PAGE_EXECUTE_READ;
        case Access::ReadOnly:
            return PAGE_READONLY;
        case Access::ReadWriteExecute:
            return PAGE_EXECUTE_READWRITE;
    }
    return PAGE_NOACCESS;
}

}  // namespace

std::size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void* MapAt(std::uintptr_t address, std::size_t size, std::string* error) {
    // Reserving at a given address fails when part of the range is already reserved, so no
    // existing mapping is replaced.
    void* region = VirtualAlloc(reinterpret_cast<void*>(address), size, MEM_RESERVE | MEM_COMMIT,
                                PAGE_READWRITE);
    if (region == nullptr) {
        *error = WindowsErrorText(GetLastError());
    }
    return region;
}

void Unmap(void* address, std::size_t) {
    // MEM_RELEASE demands size 0 and the base address that VirtualAlloc returned, and frees the
    // whole reservation; hence the unused size.
    VirtualFree(address, 0, MEM_RELEASE);
}

bool Protect(std::uintptr_t address, std::size_t size, Access access) {
    DWORD previous = 0;
    // VirtualProtect covers every page the range touches by itself, so the address needs no
    // rounding.
    return VirtualProtect(reinterpret_cast<void*>(address), size, ProtectionOf(access),
                          &previous) != 0;
}

bool IsWritable(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION region{};
    // A guard page still shows its writable protection, yet the first touch raises an exception,
    // so it counts as not writable.
    if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0 ||
        region.State != MEM_COMMIT || (region.Protect & PAGE_GUARD) != 0) {
        return false;
    }
    constexpr DWORD kWritable =
        PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (region.Protect & kWritable) != 0;
}

std::uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

}  // namespace sim::os
