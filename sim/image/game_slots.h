#pragma once
// Positions in the virtual tables of the game's objects, counted from 0: the game's own copy of
// the operations plugin and game must agree on. The same in both runtimes.

#include <cstddef>

namespace sim::slots {

// The movie root.
inline constexpr std::size_t kRootCreateString = 44;
inline constexpr std::size_t kRootCreateObject = 46;
inline constexpr std::size_t kRootCreateArray = 47;
inline constexpr std::size_t kRootCreateFunction = 48;
inline constexpr std::size_t kRootInvokeByPath = 57;

// Parts of forms, references and actors.
inline constexpr std::size_t kFullNameText = 8;
inline constexpr std::size_t kHandleCountDestroy = 1;
inline constexpr std::size_t kActorValueOwnerCurrentValue = 1;
inline constexpr std::size_t kMagicTargetActiveEffects = 7;
inline constexpr std::size_t kKeywordListHasKeyword = 1;
inline constexpr std::size_t kFormOwnInstanceData = 87;
inline constexpr std::size_t kActorItemWeight = 121;
inline constexpr std::size_t kInstanceDataDestroy = 0;

// A menu's input-user part: the scroll method the console's table keeps in the image's
// scroll-method slot, right after the destructor.
inline constexpr std::size_t kInputPartDestroy = 0;
inline constexpr std::size_t kInputPartScrollMethod = 1;

// The plugin's own objects, which the game calls.
inline constexpr std::size_t kNativeFunctionInvoke = 1;
inline constexpr std::size_t kEventSinkReceive = 1;
inline constexpr std::size_t kPerkVisitorVisit = 0;

}  // namespace sim::slots
