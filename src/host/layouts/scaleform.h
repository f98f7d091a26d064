#pragma once
// The UI runtime's values and movies, as far as the plugin reads them.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"

// A UI value. Object operations on it are not virtual: they are game functions called with the
// value's object interface and data handle.
struct GFxValue {
    void* objectInterface;  // null for plain values
    std::uint32_t type;     // type code under kTypeMask, plus kManagedBit
    std::uint32_t padding;
    union {
        double number;
        std::int32_t int32;
        std::uint32_t uint32;
        bool boolean;
        const char* string;
        const char** managedString;
        void* object;
    } data;
    std::uint64_t auxiliary;

    static constexpr std::uint32_t kTypeMask = 0x8F;
    static constexpr std::uint32_t kManagedBit = 0x40;
};
static_assert(offsetof(GFxValue, type) == 0x08);
static_assert(offsetof(GFxValue, data) == 0x10);
static_assert(offsetof(GFxValue, auxiliary) == 0x18);
static_assert(sizeof(GFxValue) == 0x20);

namespace host::ui {

enum class ValueType : std::uint32_t {
    Undefined = 0,
    Null = 1,
    Bool = 2,
    Int = 3,
    UInt = 4,
    Number = 5,
    String = 6,
    Object = 8,
    Array = 9,
    DisplayObject = 10,
};

}  // namespace host::ui

// A movie: its root, whose operations the plugin calls through virtual slots, sits at +0x18.
struct GFxMovieView {
    void* vtable;
    std::uint8_t unknown08[0x10];
    void* movieRoot;
};
static_assert(offsetof(GFxMovieView, movieRoot) == 0x18);
static_assert(sizeof(GFxMovieView) == 0x20);

namespace host::ui {

// Slots of the movie root's table. `this` is the root a movie view holds.
inline constexpr std::size_t kRootCreateStringSlot = 44;
inline constexpr std::size_t kRootCreateWideStringSlot = 45;
inline constexpr std::size_t kRootCreateObjectSlot = 46;
inline constexpr std::size_t kRootCreateArraySlot = 47;
inline constexpr std::size_t kRootCreateFunctionSlot = 48;
inline constexpr std::size_t kRootSetVariableSlot = 49;
inline constexpr std::size_t kRootGetVariableSlot = 50;
inline constexpr std::size_t kRootInvokeSlot = 57;

struct FunctionHandler;

using RootCreateString = void(HOSTCALL*)(void* root, GFxValue* out, const char* text);
// A null class name makes a plain object.
using RootCreateObject = void(HOSTCALL*)(void* root, GFxValue* out, const char* className,
                                         const GFxValue* args, std::uint32_t argCount);
using RootCreateArray = void(HOSTCALL*)(void* root, GFxValue* out);
using RootCreateFunction = void(HOSTCALL*)(void* root, GFxValue* out, FunctionHandler* handler,
                                           void* userData);
using RootSetVariable = bool(HOSTCALL*)(void* root, const char* path, const GFxValue* value,
                                        std::uint32_t mode);
using RootGetVariable = bool(HOSTCALL*)(void* root, GFxValue* out, const char* path);
// The result may be null.
using RootInvoke = bool(HOSTCALL*)(void* root, const char* path, GFxValue* result,
                                   const GFxValue* args, std::uint32_t argCount);

// What a native function's Invoke receives.
struct FunctionCall {
    GFxValue* result;  // the return value goes here
    GFxMovieView* movie;
    GFxValue* thisValue;
    GFxValue* argsWithThis;
    GFxValue* args;
    std::uint32_t argCount;
    std::uint32_t unknown2C;
    void* userData;  // as given when the function value was created
};
static_assert(offsetof(FunctionCall, movie) == 0x08);
static_assert(offsetof(FunctionCall, thisValue) == 0x10);
static_assert(offsetof(FunctionCall, argsWithThis) == 0x18);
static_assert(offsetof(FunctionCall, args) == 0x20);
static_assert(offsetof(FunctionCall, argCount) == 0x28);
static_assert(offsetof(FunctionCall, userData) == 0x30);
static_assert(sizeof(FunctionCall) == 0x38);

// Base of every native function. Plain data: the owner supplies a table whose slots are the
// game's, since compilers disagree on where a virtual destructor puts the slots after it.
struct FunctionHandler {
    void* vtable;
    std::int32_t refCount;  // starts at 1
    std::uint32_t unknown0C;

    static constexpr std::size_t kDestructorSlot = 0;
    static constexpr std::size_t kInvokeSlot = 1;
    // Bit 0 of the flags: free the memory too.
    using Destructor = void*(HOSTCALL*)(FunctionHandler* self, std::uint32_t flags);
    using Invoke = void(HOSTCALL*)(FunctionHandler* self, FunctionCall* call);
};
static_assert(offsetof(FunctionHandler, refCount) == 0x08);
static_assert(sizeof(FunctionHandler) == 0x10);

}  // namespace host::ui
