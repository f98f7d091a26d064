#pragma once
// The player camera: which of its states is current.

#include <cstddef>
#include <cstdint>

namespace host {

// Index into the player camera's state table, and the id a state carries.
enum class CameraStateId : std::uint32_t {
    FirstPerson = 0,
    AutoVanity = 1,
    Vats = 2,
    Free = 3,
    IronSights = 4,
    Transition = 5,
    TweenMenu = 6,
    ThirdPerson = 7,
    ThirdPersonAlternate = 8,
    Furniture = 9,
    Mount = 10,
    Bleedout = 11,
    Dialogue = 12,
};

// Declared up to its id.
struct CameraState {
    std::uint8_t unknown00[0x20];
    CameraStateId id;
};
static_assert(offsetof(CameraState, id) == 0x20);

inline constexpr std::size_t kPlayerCameraStateCount = 13;

// Declared up to its state table. The camera is in first person when the current state is the
// table's first-person entry.
struct PlayerCamera {
    std::uint8_t unknown00[0x28];
    CameraState* currentState;
    std::uint8_t unknown30[0xB0];
    CameraState* states[kPlayerCameraStateCount];
};
static_assert(offsetof(PlayerCamera, currentState) == 0x28);
static_assert(offsetof(PlayerCamera, states) == 0xE0);
static_assert(sizeof(PlayerCamera) == 0x148);

}  // namespace host
