#pragma once
// The UI runtime's operations as the plugin calls them: value operations are game functions
// called with the value's object interface and data, movie-root operations are virtual slots.

#include <cstdint>

#include "host/layouts/scaleform.h"
#include "host/relocation.h"

namespace host::ui {

inline ValueType TypeOf(const GFxValue& value) {
    return static_cast<ValueType>(value.type & GFxValue::kTypeMask);
}

inline bool IsManaged(const GFxValue& value) {
    return (value.type & GFxValue::kManagedBit) != 0;
}

inline GFxValue UndefinedValue() {
    return GFxValue{};
}

inline GFxValue UIntValue(std::uint32_t number) {
    GFxValue value{};
    value.type = static_cast<std::uint32_t>(ValueType::UInt);
    value.data.uint32 = number;
    return value;
}

// Sets member `name` of `target`; the runtime takes its own reference to a managed value.
inline bool SetMember(GFxValue* target, const char* name, const GFxValue* value) {
    using Function = bool(void*, void*, const char*, const GFxValue*, bool);
    const bool isDisplayObject = TypeOf(*target) == ValueType::DisplayObject;
    return HostFunction<HostOffsets::ValueSetProperty, Function>::Call(
        target->objectInterface, target->data.object, name, value, isDisplayObject);
}

inline bool Append(GFxValue* array, const GFxValue* value) {
    using Function = bool(void*, void*, const GFxValue*);
    return HostFunction<HostOffsets::ValueAppend, Function>::Call(array->objectInterface,
                                                                  array->data.object, value);
}

// Drops the plugin's reference held by a managed value, and leaves the value undefined.
inline void Release(GFxValue* value) {
    using Function = void(void*, GFxValue*, void*);
    if (IsManaged(*value)) {
        HostFunction<HostOffsets::ValueRelease, Function>::Call(value->objectInterface, value,
                                                                value->data.object);
    }
    *value = UndefinedValue();
}

inline void* MovieRoot(GFxMovieView* movie) {
    return movie->movieRoot;
}

inline void CreateString(void* root, GFxValue* out, const char* text) {
    CallVirtual<kRootCreateStringSlot, void>(root, out, text);
}

// A plain object: no class, no constructor arguments.
inline void CreateObject(void* root, GFxValue* out) {
    CallVirtual<kRootCreateObjectSlot, void>(root, out, static_cast<const char*>(nullptr),
                                             static_cast<const GFxValue*>(nullptr),
                                             std::uint32_t{0});
}

inline void CreateArray(void* root, GFxValue* out) {
    CallVirtual<kRootCreateArraySlot, void>(root, out);
}

inline void CreateFunction(void* root, GFxValue* out, FunctionHandler* handler, void* userData) {
    CallVirtual<kRootCreateFunctionSlot, void>(root, out, handler, userData);
}

}  // namespace host::ui
