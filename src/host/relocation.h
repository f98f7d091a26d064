#pragma once
// Typed access to host entries: a function, a global or a type descriptor is named by its role in
// HostOffsets and reached as host base plus offset; calls use the host convention. Virtual
// operations of host objects are called by slot number, given at compile time.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/host_base.h"
#include "host/offsets.h"

namespace host {

// A host function at a HostOffsets entry: HostFunction<HostOffsets::ActorLevel, u16(Actor*)>.
template <std::uintptr_t Offset, typename Signature>
struct HostFunction;

template <std::uintptr_t Offset, typename Result, typename... Args>
struct HostFunction<Offset, Result(Args...)> {
    using Pointer = Result(HOSTCALL*)(Args...);

    static Pointer Address() { return reinterpret_cast<Pointer>(HostAddress(Offset)); }
    static Result Call(Args... args) { return Address()(args...); }
};

// A global of the game: the location at host base plus offset, holding a T.
template <typename T, std::uintptr_t Offset>
T* HostGlobal() {
    return reinterpret_cast<T*>(HostAddress(Offset));
}

// The address of a host type descriptor, as handed to the checked downcast.
template <std::uintptr_t Offset>
const void* HostTypeDescriptor() {
    return reinterpret_cast<const void*>(HostAddress(Offset));
}

// Calls virtual operation `Slot` of the part of a host object that starts at `part`; the first
// eight bytes of the part hold its virtual table, and the call receives the part as `this`.
template <std::size_t Slot, typename Result, typename... Args>
Result CallVirtual(void* part, Args... args) {
    using Operation = Result(HOSTCALL*)(void*, Args...);
    auto* table = *static_cast<Operation* const*>(part);
    return table[Slot](part, args...);
}

}  // namespace host
