#pragma once
// The UI runtime's values and movies, as far as the plugin reads them.

#include <cstddef>
#include <cstdint>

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
