#pragma once
// The game's functions and virtual operations for what an actor wears and carries, typed by role.

#include <cstdint>

#include "host/layouts/building_blocks.h"
#include "host/layouts/camera.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "host/relocation.h"

namespace host::game {

// The player camera, or null before the game made it.
inline PlayerCamera* GetPlayerCamera() {
    return *HostGlobal<PlayerCamera*, HostOffsets::PlayerCameraGlobal>();
}

// Whether the camera looks through the player's eyes.
inline bool IsFirstPerson(const PlayerCamera& camera) {
    return camera.currentState ==
           camera.states[static_cast<std::size_t>(CameraStateId::FirstPerson)];
}

// The player's first-person equipment data; `player` must be the player character.
inline EquipmentData* FirstPersonEquipmentOf(Actor* player) {
    return reinterpret_cast<PlayerCharacter*>(player)->firstPersonEquipment;
}

// The instance data an item stack's extra-data list holds, or null.
inline InstanceData* ExtraDataInstance(ExtraDataList* list) {
    return HostFunction<HostOffsets::ExtraDataInstance, InstanceData*(ExtraDataList*)>::Call(list);
}

// Fills `out` with the item and its instance data, taking a counted hold on the instance data.
inline void MakeObjectInstance(ObjectInstance* out, Form* item, InstanceData* instance) {
    HostFunction<HostOffsets::MakeObjectInstance,
                 ObjectInstance*(ObjectInstance*, Form*, InstanceData*)>::Call(out, item, instance);
}

// The form's own instance data, or null.
inline InstanceData* OwnInstanceData(Form* form) {
    return CallVirtual<Form::kOwnInstanceDataSlot, InstanceData*>(form);
}

inline Keyword* ChargedAmmoKeyword() {
    return HostFunction<HostOffsets::ChargedAmmoKeyword, Keyword*()>::Call();
}

inline Keyword* ConditionArmorKeyword() {
    return HostFunction<HostOffsets::ConditionArmorKeyword, Keyword*()>::Call();
}

// Whether the keyword component lists the keyword.
inline bool HasKeyword(KeywordComponent& keywords, const Keyword* keyword) {
    return CallVirtual<KeywordComponent::kHasKeywordSlot, bool>(
        &keywords.keywordInterface, keyword, static_cast<const InstanceData*>(nullptr));
}

// The charge of a stack, out of 100.
inline std::int32_t StackCharge(ExtraDataList* list) {
    return HostFunction<HostOffsets::StackCharge, std::int32_t(ExtraDataList*)>::Call(list);
}

// The text of an ammunition's name: the game prepares the form before the name is read.
inline const char* AmmunitionName(Ammunition* ammunition) {
    HostFunction<HostOffsets::AmmoNamePrelude, void*(Form*)>::Call(&ammunition->form);
    return HostFunction<HostOffsets::HostStringText, const char*(const PooledString*)>::Call(
        &ammunition->fullName.name);
}

inline float WeaponRangedSpeed(Form* weapon, InstanceData* instance) {
    return HostFunction<HostOffsets::WeaponRangedSpeed, float(Form*, InstanceData*)>::Call(
        weapon, instance);
}

inline float WeaponRange(const ObjectInstance* weapon) {
    return HostFunction<HostOffsets::WeaponRange, float(const ObjectInstance*)>::Call(weapon);
}

inline float WeaponAccuracy(const ObjectInstance* weapon, Actor* actor) {
    return HostFunction<HostOffsets::WeaponAccuracy, float(const ObjectInstance*, Actor*)>::Call(
        weapon, actor);
}

inline std::int32_t MeleeSpeedNumber(Form* weapon) {
    return HostFunction<HostOffsets::MeleeSpeedNumber, std::int32_t(Form*)>::Call(weapon);
}

#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
// The speed a melee speed number stands for.
inline float MeleeSpeedValue(std::int32_t number) {
    return HostFunction<HostOffsets::MeleeSpeedValue, float(std::int32_t)>::Call(number);
}
#endif

// Fills `out` (empty) with the damage of an inventory entry's stack; free it with HostArrayFree.
inline void ItemDamageList(const InventoryItem* entry, InventoryStack* stack,
                           HostArray<DamageAmount>* out) {
    HostFunction<HostOffsets::ItemDamageList, void(const InventoryItem*, InventoryStack*,
                                                   HostArray<DamageAmount>*)>::Call(entry, stack,
                                                                                    out);
}

// As ItemDamageList, for resistances scaled by `scale`.
inline void ItemResistanceList(const InventoryItem* entry, InventoryStack* stack,
                               HostArray<DamageAmount>* out, float scale) {
    HostFunction<HostOffsets::ItemResistanceList,
                 void(const InventoryItem*, InventoryStack*, HostArray<DamageAmount>*,
                      float)>::Call(entry, stack, out, scale);
}

// Frees the storage of an array the game filled.
inline void HostArrayFree(HostArray<DamageAmount>* array) {
    HostFunction<HostOffsets::HostArrayFree, void(void*)>::Call(array);
}

inline std::int32_t ArmorMaxCondition(Form* armor, InstanceData* instance) {
    return HostFunction<HostOffsets::ArmorMaxCondition, std::int32_t(Form*, InstanceData*)>::Call(
        armor, instance);
}

inline float StackCondition(ExtraDataList* list, Form* armor) {
    return HostFunction<HostOffsets::StackCondition, float(ExtraDataList*, Form*)>::Call(list,
                                                                                         armor);
}

inline std::int32_t ItemValue(Form* item, ExtraDataList* list) {
    return HostFunction<HostOffsets::ItemValue, std::int32_t(Form*, ExtraDataList*)>::Call(item,
                                                                                           list);
}

inline float ItemBaseWeight(Form* item, InstanceData* instance) {
    return HostFunction<HostOffsets::ItemBaseWeight, float(Form*, InstanceData*)>::Call(item,
                                                                                        instance);
}

// The weight of an item as the actor carries it, from its base weight.
inline float ActorItemWeight(Actor* actor, Form* item, InventoryStack* stack, float baseWeight) {
    return CallVirtual<Actor::kItemWeightSlot, float>(actor, item, stack, baseWeight,
                                                      static_cast<const void*>(nullptr));
}

// Drops the record's hold on its instance data; the last hold destroys the instance data.
void ReleaseObjectInstance(ObjectInstance& record);

// Frees the storage the game filled a list with when the scope ends, on every path. Like every
// function of the game's that gives back, the free never throws.
class FreeHostArrayOnExit {
public:
    explicit FreeHostArrayOnExit(HostArray<DamageAmount>* array) : array_(array) {}
    ~FreeHostArrayOnExit() { HostArrayFree(array_); }
    FreeHostArrayOnExit(const FreeHostArrayOnExit&) = delete;
    FreeHostArrayOnExit& operator=(const FreeHostArrayOnExit&) = delete;

private:
    HostArray<DamageAmount>* array_;
};

// Drops an object instance's hold on its instance data when the scope ends, on every path; the
// game's destroy operation, when it runs, never throws.
class ReleaseObjectInstanceOnExit {
public:
    explicit ReleaseObjectInstanceOnExit(ObjectInstance* record) : record_(record) {}
    ~ReleaseObjectInstanceOnExit() { ReleaseObjectInstance(*record_); }
    ReleaseObjectInstanceOnExit(const ReleaseObjectInstanceOnExit&) = delete;
    ReleaseObjectInstanceOnExit& operator=(const ReleaseObjectInstanceOnExit&) = delete;

private:
    ObjectInstance* record_;
};

}  // namespace host::game
