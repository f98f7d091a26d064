#pragma once
// The game's functions the inspector calls, typed by role.

#include <cstdint>

#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/references.h"
#include "host/relocation.h"

namespace host::game {

// The reference a handle names, with its count raised by one, or null (through `out`).
inline Reference* ReferenceFromHandle(const std::uint32_t* handleLocation) {
    Reference* reference = nullptr;
    HostFunction<HostOffsets::ReferenceFromHandle, void(const std::uint32_t*, Reference**)>::Call(
        handleLocation, &reference);
    return reference;
}

// The handle of the reference selected in the console.
inline const std::uint32_t* ConsoleReferenceHandle() {
    return HostGlobal<const std::uint32_t, HostOffsets::ConsoleRefHandle>();
}

inline ExtraDataItem* FindExtraDataByType(ExtraDataList* list, ExtraType type) {
    return HostFunction<HostOffsets::FindExtraDataByType,
                        ExtraDataItem*(ExtraDataList*,
                                       std::uint8_t)>::Call(list, static_cast<std::uint8_t>(type));
}

// The part of `object` of the class `target` describes, or null; `object` is seen as a form.
inline void* CheckedDowncast(void* object, const void* target) {
    using Function = void*(void*, std::int32_t, const void*, const void*, std::int32_t);
    return HostFunction<HostOffsets::CheckedDowncast, Function>::Call(
        object, 0, HostTypeDescriptor<HostOffsets::FormTypeDescriptor>(), target, 0);
}

inline FullNameComponent* FullNameOf(Form* form) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(form, HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

// The text the game shows for a reference, or null.
inline const char* ReferenceDisplayName(Reference* reference) {
    return HostFunction<HostOffsets::ReferenceDisplayName, const char*(Reference*)>::Call(
        reference);
}

inline DataHandler* GetDataHandler() {
    return *HostGlobal<DataHandler*, HostOffsets::DataHandlerGlobal>();
}

}  // namespace host::game
