#pragma once
// A UI value read out of the simulated runtime as plain C++ data, for assertions and for the
// console preview's renderings. It owns everything it holds; it stays valid after the runtime goes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

enum class UiKind {
    Undefined,
    Null,
    Bool,
    Int,
    UInt,
    Number,
    String,
    Object,
    Array,
    DisplayObject,
    Function,  // an object-kind value whose node holds a native function handler
    Invalid,   // what could not be read: an unknown handle, or a node inside itself
};

struct UiMember;

struct UiTree {
    UiKind kind = UiKind::Undefined;
    bool boolean = false;
    std::int32_t int32 = 0;
    std::uint32_t uint32 = 0;
    double number = 0.0;
    std::string text;  // a string's bytes, as they are; for Invalid, why
    // The class an object was made with, when one was given: "" is given, none is not.
    std::optional<std::string> className;
    std::vector<UiTree> constructorArgs;
    std::vector<UiMember> members;  // in the order each name was first set
    std::vector<UiTree> elements;

    // The member of that name, or null.
    const UiTree* Member(std::string_view name) const;
};

struct UiMember {
    std::string name;
    UiTree value;
};

inline const UiTree* UiTree::Member(std::string_view name) const {
    for (const UiMember& member : members) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

// Tree builders, for tests and tools that compare against or render a tree made by hand.
inline UiTree UiScalarTree(UiKind kind) {
    UiTree tree;
    tree.kind = kind;
    return tree;
}

inline UiTree UiBoolTree(bool value) {
    UiTree tree = UiScalarTree(UiKind::Bool);
    tree.boolean = value;
    return tree;
}

inline UiTree UiIntTree(std::int32_t value) {
    UiTree tree = UiScalarTree(UiKind::Int);
    tree.int32 = value;
    return tree;
}

inline UiTree UiUIntTree(std::uint32_t value) {
    UiTree tree = UiScalarTree(UiKind::UInt);
    tree.uint32 = value;
    return tree;
}

inline UiTree UiNumberTree(double value) {
    UiTree tree = UiScalarTree(UiKind::Number);
    tree.number = value;
    return tree;
}

inline UiTree UiStringTree(std::string bytes) {
    UiTree tree = UiScalarTree(UiKind::String);
    tree.text = std::move(bytes);
    return tree;
}

inline UiTree UiObjectTree(std::vector<UiMember> members) {
    UiTree tree = UiScalarTree(UiKind::Object);
    tree.members = std::move(members);
    return tree;
}

inline UiTree UiArrayTree(std::vector<UiTree> elements) {
    UiTree tree = UiScalarTree(UiKind::Array);
    tree.elements = std::move(elements);
    return tree;
}

}  // namespace sim
