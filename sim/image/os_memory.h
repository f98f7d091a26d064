#pragma once
// The memory calls the simulation makes to the operating system: pages at a fixed address,
// protection and its query. One implementation per system (os_memory_posix, os_memory_windows).

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim::os {

enum class Access { NoAccess, ReadOnly, ReadWrite, ReadExecute, ReadWriteExecute };

std::size_t PageSize();

// Zero-filled read-write pages at exactly `address`; null, with `error` set, when any of that
// range is taken or the system refuses.
void* MapAt(std::uintptr_t address, std::size_t size, std::string* error);
void Unmap(void* address, std::size_t size);

// Sets the protection of the pages that hold [address, address + size).
bool Protect(std::uintptr_t address, std::size_t size, Access access);

// Whether the page holding `address` may be written now.
bool IsWritable(std::uintptr_t address);

// The game's spin locks record the system's thread number and wait with the system's sleep.
std::uint32_t CurrentThreadId();
void SleepMilliseconds(std::uint32_t milliseconds);  // 0: give up the rest of the time slice

}  // namespace sim::os
