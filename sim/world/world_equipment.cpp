// Equipment data, the player's first-person equipment data, and the player camera with its
// states, which the camera global points to.

#include <cstddef>
#include <cstdint>

#include "game_numbers.h"
#include "host/layouts/camera.h"
#include "host/layouts/references.h"
#include "stop.h"
#include "world/world.h"

namespace sim {

using namespace game_numbers;

namespace {

// The camera's states: the table's index is the state's id.
constexpr std::size_t kCameraStates = 13;
// What the equipment slots hold, by the game's count.
constexpr std::size_t kEquipmentSlots = 44;

}  // namespace

// Builds the states before choosing a view, because SetCameraView reads the state pointers out of
// camera_. It must therefore run before a first-person or third-person view is set.
void World::MakeCamera() {
    camera_ = Allocate<host::PlayerCamera>();
    for (std::size_t index = 0; index < kCameraStates; ++index) {
        auto* state = Allocate<host::CameraState>(sizeof(host::CameraState));
        state->id = static_cast<host::CameraStateId>(index);
        camera_->states[index] = state;
    }
    SetCameraView(CameraView::ThirdPerson);
}

void World::SetCameraView(CameraView view) {
    switch (view) {
        case CameraView::None:
            // Only the global is cleared. The camera and its current state stay in camera_, so a
            // later first-person or third-person call publishes the same object again.
            image_.SetGlobal<host::PlayerCamera*>(image_.Column().PlayerCameraGlobal, nullptr);
            return;
        case CameraView::FirstPerson:
            camera_->currentState = camera_->states[camera_state::kFirstPerson];
            break;
        case CameraView::ThirdPerson:
            camera_->currentState = camera_->states[camera_state::kThirdPerson];
            break;
    }
    image_.SetGlobal<host::PlayerCamera*>(image_.Column().PlayerCameraGlobal, camera_);
}

host::EquipmentData* World::MakeEquipment(host::Actor* actor) {
    CheckKind(actor, form_type::kActor, "an actor");
    if (actor->equipment == nullptr) {
        actor->equipment = Allocate<host::EquipmentData>();
        // Equip accepts only pointers found in this set, so each newly made block has to be
        // entered here. A repeated call skips this and returns the block the actor already has.
        equipmentData_.insert(actor->equipment);
    }
    return actor->equipment;
}

host::EquipmentData* World::MakeFirstPersonEquipment(host::Actor* player) {
    CheckKind(player, form_type::kActor, "an actor");
    // The kind check alone would let every actor through. The cast below treats the object as a
    // PlayerCharacter, so the form id must be the player's before that field is touched.
    if (player->reference.form.formId != kPlayerFormId) {
        StopSimulation("world",
                       "actor %08X: only the player (%08X) has first-person equipment data",
                       player->reference.form.formId, kPlayerFormId);
    }
    auto* character = reinterpret_cast<host::PlayerCharacter*>(player);
    if (character->firstPersonEquipment == nullptr) {
        character->firstPersonEquipment = Allocate<host::EquipmentData>();
        equipmentData_.insert(character->firstPersonEquipment);
    }
    return character->firstPersonEquipment;
}

void World::Equip(host::EquipmentData* equipment, std::size_t slot, host::Form* item) {
    // The lookup compares the pointer itself and does not read through it, so a foreign pointer
    // stops the run before anything is written.
    if (!equipmentData_.contains(equipment)) {
        StopSimulation("world", "%p is not equipment data of this world",
                       static_cast<void*>(equipment));
    }
    // Slot 43 is the last one accepted and 44 stops the run. The index is unsigned, so a negative
    // number passed in becomes huge and is refused as well.
    if (slot >= kEquipmentSlots) {
        StopSimulation("world", "equipment slot %zu: the slots are 0 to %zu", slot,
                       kEquipmentSlots - 1);
    }
    // A null item passes on purpose and empties the slot; anything else must be a form this world
    // knows.
    if (item != nullptr && !KindOf(item)) {
        StopSimulation("world", "%p is not a form of this world", static_cast<void*>(item));
    }
    equipment->slots[slot].item = item;
}

}  // namespace sim
