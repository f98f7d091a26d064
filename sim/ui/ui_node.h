#pragma once
// The simulated UI runtime's own records: movies and value nodes, shared by the files that
// implement UiRuntime. Nothing outside the runtime sees them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_numbers.h"
#include "host/layouts/scaleform.h"
#include "ui/ui_runtime.h"

namespace sim {

// The host's object interface: only a table, and the movie at +08.
struct UiObjectInterface {
    void* vtable;
    GFxMovieView* movie;
};
static_assert(offsetof(UiObjectInterface, movie) == 0x08);

struct UiMovieRoot {
    void* vtable;  // UiMovieRootTable
    UiMovie* owner;
};

struct UiMovie {
    GFxMovieView view{};
    UiMovieRoot root{};
    UiObjectInterface objectInterface{};
    std::string name;
};

struct UiNode {
    // A managed string's data points at this field and the reader follows it twice; every node's
    // handle is this field's address.
    const char* text = nullptr;
    UiNodeId id = 0;
    UiKind kind = UiKind::Object;  // String, Object, Array, DisplayObject or Function
    UiMovie* movie = nullptr;
    std::int32_t count = 1;
    std::int32_t testHolds = 0;
    std::int32_t releasesAfterDeath = 0;
    bool alive = true;
    std::string origin;  // the operation that made it
    std::string label;   // the test's name for a value it holds
    // Where it was first put: the parent, and ".name" or "[index]" under it (0 and "": nowhere).
    UiNodeId parent = 0;
    std::string step;
    std::string bytes;
    std::optional<std::string> className;  // none when made without one
    std::vector<UiTree> constructorArgs;
    std::vector<std::pair<std::string, GFxValue>> members;  // in first-set order
    std::vector<GFxValue> elements;
    host::ui::FunctionHandler* handler = nullptr;
    void* userData = nullptr;
    std::map<std::string, UiMethod, std::less<>> methods;

    void* Handle() { return static_cast<void*>(&text); }
};

// Small readings of values and nodes, for the runtime's files only.
namespace ui_detail {

using host::ui::ValueType;

inline std::uint32_t TypeCode(const GFxValue& value) {
    return value.type & game_numbers::ui_value::kTypeMask;
}

inline bool IsManaged(const GFxValue& value) {
    return (value.type & game_numbers::ui_value::kManagedBit) != 0;
}

constexpr std::uint32_t Code(ValueType type) {
    return static_cast<std::uint32_t>(type);
}

constexpr bool IsPlainScalar(std::uint32_t code) {
    return code <= Code(game_numbers::ui_value::kNumber);
}

inline bool IsObjectKind(UiKind kind) {
    return kind == UiKind::Object || kind == UiKind::Array || kind == UiKind::DisplayObject ||
           kind == UiKind::Function;
}

inline const char* KindName(UiKind kind) {
    switch (kind) {
        case UiKind::String:
            return "string";
        case UiKind::Array:
            return "array";
        case UiKind::DisplayObject:
            return "display object";
        case UiKind::Function:
            return "function";
        default:
            return "object";
    }
}

inline std::string Quoted(const char* text) {
    return text != nullptr ? "\"" + std::string(text) + "\"" : "(null)";
}

}  // namespace ui_detail

}  // namespace sim
