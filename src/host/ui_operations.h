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

inline GFxValue BoolValue(bool truth) {
    GFxValue value{};
    value.type = static_cast<std::uint32_t>(ValueType::Bool);
    value.data.boolean = truth;
    return value;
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

// Calls method `name` of the object `target`; `result` receives the answer, if the method gives
// one. The result says whether the call was made.
inline bool CallMethod(GFxValue* target, const char* name, GFxValue* result, const GFxValue* args,
                       std::uint32_t argCount) {
    using Function =
        bool(void*, void*, GFxValue*, const char*, const GFxValue*, std::uint32_t, bool);
    const bool isDisplayObject = TypeOf(*target) == ValueType::DisplayObject;
    return HostFunction<HostOffsets::ValueCallMethod, Function>::Call(
        target->objectInterface, target->data.object, result, name, args, argCount,
        isDisplayObject);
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

// Gives back the caller's hold on a UI value it made when the scope ends, on every path: a call
// may stop half-way when memory runs out. A value handed on before has nothing left to give back.
// The game's release takes nothing and never throws, so the destructor needs no catch.
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(GFxValue* value) : value_(value) {}
    ~ReleaseOnExit() { Release(value_); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    GFxValue* value_;
};

inline void* MovieRoot(GFxMovieView* movie) {
    return movie->movieRoot;
}

inline void CreateString(void* root, GFxValue* out, const char* text) {
    CallVirtual<kRootCreateStringSlot, void>(root, out, text);
}

// An object of the script class `className`, made with the constructor arguments given.
inline void CreateObject(void* root, GFxValue* out, const char* className, const GFxValue* args,
                         std::uint32_t argCount) {
    CallVirtual<kRootCreateObjectSlot, void>(root, out, className, args, argCount);
}

// A plain object: no class, no constructor arguments.
inline void CreateObject(void* root, GFxValue* out) {
    CreateObject(root, out, nullptr, nullptr, 0);
}

// Calls the script function at `path` (e.g. "root.f"); a null result discards the answer.
inline bool Invoke(void* root, const char* path, GFxValue* result, const GFxValue* args,
                   std::uint32_t argCount) {
    return CallVirtual<kRootInvokeSlot, bool>(root, path, result, args, argCount);
}

inline void CreateArray(void* root, GFxValue* out) {
    CallVirtual<kRootCreateArraySlot, void>(root, out);
}

inline void CreateFunction(void* root, GFxValue* out, FunctionHandler* handler, void* userData) {
    CallVirtual<kRootCreateFunctionSlot, void>(root, out, handler, userData);
}

}  // namespace host::ui
