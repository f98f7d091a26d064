#pragma once
// References (placed objects), actors and what hangs off them, and the NPC records they are made
// from.
//
// A "part" field is the vtable pointer that starts a secondary part of the object; `this` for that
// part's slots is the field's own address.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/magic.h"
#include "host/layouts/places.h"

namespace host {

struct Vector3 {
    float x;
    float y;
    float z;
};
static_assert(sizeof(Vector3) == 0x0C);

struct Reference {
    Form form;
    void* handlePart;
    std::uint32_t handleCountWord;  // the count is under kHandleCountMask
    std::uint8_t unknown2C[0x24];
    void* keywordPart;
    void* actorValueOwnerPart;
    std::uint8_t unknown60[0x58];
    Cell* parentCell;
    Vector3 rotation;  // angles
    std::uint32_t unknownCC;
    Vector3 position;
    std::uint32_t unknownDC;
    Form* baseForm;
    std::uint8_t unknownE8[0x08];
    void* loaded3D;
    InventoryList* inventory;
    ExtraDataList* extraData;
    std::uint8_t unknown108[0x08];

    static constexpr std::uint32_t kHandleCountMask = 0x3FF;
    // Slot of the handle part, called when the count reaches zero.
    static constexpr std::size_t kDestroySlot = 1;
    using Destroy = void(HOSTCALL*)(void* handlePart);
    // Slot of the actor-value owner part.
    static constexpr std::size_t kCurrentActorValueSlot = 1;
    using CurrentActorValue = float(HOSTCALL*)(void* actorValueOwnerPart,
                                               const ActorValueInfo* actorValue);
};
static_assert(offsetof(Reference, handlePart) == 0x20);
static_assert(offsetof(Reference, handleCountWord) == 0x28);
static_assert(offsetof(Reference, keywordPart) == 0x50);
static_assert(offsetof(Reference, actorValueOwnerPart) == 0x58);
static_assert(offsetof(Reference, parentCell) == 0xB8);
static_assert(offsetof(Reference, rotation) == 0xC0);
static_assert(offsetof(Reference, position) == 0xD0);
static_assert(offsetof(Reference, baseForm) == 0xE0);
static_assert(offsetof(Reference, loaded3D) == 0xF0);
static_assert(offsetof(Reference, inventory) == 0xF8);
static_assert(offsetof(Reference, extraData) == 0x100);
static_assert(sizeof(Reference) == 0x110);

// One worn-item slot of an actor's equipment.
struct EquipmentSlot {
    Form* item;
    InstanceData* instance;
    std::uint8_t unknown10[0x08];
    Form* addon;  // armour addon or model
    std::uint8_t unknown20[0x10];
    void* node;  // 3D node
    std::uint8_t unknown38[0x20];
};
static_assert(offsetof(EquipmentSlot, instance) == 0x08);
static_assert(offsetof(EquipmentSlot, addon) == 0x18);
static_assert(offsetof(EquipmentSlot, node) == 0x30);
static_assert(sizeof(EquipmentSlot) == 0x58);

inline constexpr std::size_t kEquipmentSlotCount = 44;

// Declared up to its slots.
struct EquipmentData {
    std::uint64_t header;
    void* skeletonRoot;
    EquipmentSlot slots[kEquipmentSlotCount];
};
static_assert(offsetof(EquipmentData, skeletonRoot) == 0x08);
static_assert(offsetof(EquipmentData, slots) == 0x10);
static_assert(sizeof(EquipmentData) == 0xF30);

// Declared up to its ammunition.
struct EquippedWeaponData {
    std::uint8_t unknown00[0x10];
    Ammunition* ammunition;
};
static_assert(offsetof(EquippedWeaponData, ammunition) == 0x10);

struct EquippedItem {
    Form* item;
    InstanceData* instance;
    void* equipSlot;
    std::uint32_t equipIndex;  // the width is not known: we read the low 32 bits
    std::uint32_t unknown1C;
    EquippedWeaponData* weaponData;
};
static_assert(offsetof(EquippedItem, instance) == 0x08);
static_assert(offsetof(EquippedItem, equipSlot) == 0x10);
static_assert(offsetof(EquippedItem, equipIndex) == 0x18);
static_assert(offsetof(EquippedItem, weaponData) == 0x20);
static_assert(sizeof(EquippedItem) == 0x28);

// Declared up to its equipped items.
struct ProcessData {
    std::uint8_t unknown00[0x238];
    ActiveEffectList activeEffects;
    std::uint8_t unknown258[0x28];
    SpinLock equippedLock;
    HostArray<EquippedItem> equipped;
};
static_assert(offsetof(ProcessData, activeEffects) == 0x238);
static_assert(offsetof(ProcessData, equippedLock) == 0x280);
static_assert(offsetof(ProcessData, equipped) == 0x288);
static_assert(offsetof(ProcessData, equipped) + offsetof(HostArray<EquippedItem>, count) == 0x298);

// Declared up to its high data.
struct Process {
    void* middleLow;
    ProcessData* data;  // middle-high
    void* high;
};
static_assert(offsetof(Process, data) == 0x08);
static_assert(offsetof(Process, high) == 0x10);

struct StoredActorValue {
    std::uint32_t actorValueFormId;
    float value;
};
static_assert(offsetof(StoredActorValue, value) == 0x04);
static_assert(sizeof(StoredActorValue) == 0x08);

struct Actor {
    Reference reference;
    void* magicTargetPart;
    std::uint8_t unknown118[0x10];
    void* movementPart;
    std::uint8_t unknown130[0x1D0];
    Process* process;
    std::uint8_t unknown308[0x30];
    HostArray<StoredActorValue> actorValues;
    HostArray<void> actorValueModifiers;  // elements we never read
    std::uint8_t unknown368[0xB0];
    Race* race;
    std::uint8_t unknown420[0x08];
    EquipmentData* equipment;
    std::uint8_t unknown430[0x60];

    // Slot of the magic-target part: the actor's active effects, or null.
    static constexpr std::size_t kActiveEffectsSlot = 7;
    using ActiveEffects = ActiveEffectList*(HOSTCALL*)(void* magicTargetPart);
    // Slot of the actor's own table: the weight of an item it carries. The last argument is 0.
    static constexpr std::size_t kItemWeightSlot = 121;
    using ItemWeight = float(HOSTCALL*)(Actor* self, Form* item, InventoryStack* stack,
                                        float baseWeight, const void* reserved);
};
static_assert(offsetof(Actor, magicTargetPart) == 0x110);
static_assert(offsetof(Actor, movementPart) == 0x128);
static_assert(offsetof(Actor, process) == 0x300);
static_assert(offsetof(Actor, actorValues) == 0x338);
static_assert(offsetof(Actor, actorValues) + offsetof(HostArray<StoredActorValue>, count) == 0x348);
static_assert(offsetof(Actor, actorValueModifiers) == 0x350);
static_assert(offsetof(Actor, race) == 0x418);
static_assert(offsetof(Actor, equipment) == 0x428);
static_assert(sizeof(Actor) == 0x490);

// The form ID of the player character, the one actor laid out as PlayerCharacter.
inline constexpr std::uint32_t kPlayerFormId = 0x00000014;

// Declared up to the first-person root node.
struct PlayerCharacter {
    Actor actor;
    std::uint8_t unknown490[0x6E0];
    EquipmentData* firstPersonEquipment;
    void* firstPersonRoot;
};
static_assert(offsetof(PlayerCharacter, firstPersonEquipment) == 0xB70);
static_assert(offsetof(PlayerCharacter, firstPersonRoot) == 0xB78);

// The actor-base data component of an NPC.
struct ActorBaseData {
    std::uint8_t unknown00[0x08];
    // Declared 64 bits wide by one reading; only the low 32 bits are flags, and we read those.
    std::uint32_t flags;
    std::int16_t xpOffset;
    std::uint16_t level;  // the level, or the scaled multiplier under kFlagPlayerLevelMultiplier
    std::uint16_t minLevel;
    std::uint16_t maxLevel;
    std::uint8_t unknown14[0x14];
    Form* voiceType;
    std::uint8_t unknown30[0x20];
    HostArray<FactionRank> factions;

    static constexpr std::uint32_t kFlagFemale = 0x1;
    static constexpr std::uint32_t kFlagEssential = 0x2;
    static constexpr std::uint32_t kFlagCharGenPreset = 0x4;
    static constexpr std::uint32_t kFlagRespawn = 0x8;
    static constexpr std::uint32_t kFlagAutoCalcStats = 0x10;
    static constexpr std::uint32_t kFlagUnique = 0x20;
    static constexpr std::uint32_t kFlagDoesNotAffectStealth = 0x40;
    static constexpr std::uint32_t kFlagPlayerLevelMultiplier = 0x80;
    static constexpr std::uint32_t kFlagUsesTemplate = 0x100;
    static constexpr std::uint32_t kFlagProtected = 0x800;
    static constexpr std::uint32_t kFlagSummonable = 0x4000;
    static constexpr std::uint32_t kFlagDoesNotBleed = 0x10000;
    static constexpr std::uint32_t kFlagGhost = 0x20000000;
    static constexpr std::uint32_t kFlagInvulnerable = 0x80000000;

    // Layout of our own choosing: nothing known fixes the scale; the stored value is the
    // multiplier times 1000.
    static constexpr std::uint32_t kLevelMultiplierScale = 1000;
};
static_assert(offsetof(ActorBaseData, flags) == 0x08);
static_assert(offsetof(ActorBaseData, xpOffset) == 0x0C);
static_assert(offsetof(ActorBaseData, level) == 0x0E);
static_assert(offsetof(ActorBaseData, voiceType) == 0x28);
static_assert(offsetof(ActorBaseData, factions) == 0x50);
static_assert(sizeof(ActorBaseData) == 0x68);

// An NPC's perks: a plain pointer and count, not a growable array.
struct PerkListComponent {
    std::uint8_t unknown00[0x08];
    PerkRank* perks;
    std::uint32_t count;
    std::uint32_t unknown14;
};
static_assert(offsetof(PerkListComponent, perks) == 0x08);
static_assert(offsetof(PerkListComponent, count) == 0x10);
static_assert(sizeof(PerkListComponent) == 0x18);

struct RaceComponent {
    std::uint8_t unknown00[0x08];
    Race* race;
};
static_assert(offsetof(RaceComponent, race) == 0x08);
static_assert(sizeof(RaceComponent) == 0x10);

// The actor base an actor is made from.
struct Npc {
    Form form;
    std::uint8_t unknown20[0x48];
    ActorBaseData baseData;
    std::uint8_t unknownD0[0x50];
    FullNameComponent fullName;
    void* actorValueOwnerPart;
    std::uint8_t unknown138[0x20];
    KeywordComponent keywords;
    std::uint8_t unknown178[0x10];
    PerkListComponent perkList;
    std::uint8_t unknown1A0[0x10];
    RaceComponent raceComponent;
    std::uint8_t unknown1C0[0x148];
};
static_assert(offsetof(Npc, baseData) == 0x68);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, flags) == 0x70);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, xpOffset) == 0x74);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, level) == 0x76);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, minLevel) == 0x78);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, maxLevel) == 0x7A);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, voiceType) == 0x90);
static_assert(offsetof(Npc, baseData) + offsetof(ActorBaseData, factions) == 0xB8);
static_assert(offsetof(Npc, fullName) == full_name_at::kNpc);
static_assert(offsetof(Npc, fullName) + kFullNameInComponent == 0x128);
static_assert(offsetof(Npc, actorValueOwnerPart) == 0x130);
static_assert(offsetof(Npc, keywords) == keywords_at::kNpc);
static_assert(offsetof(Npc, perkList) == 0x188);
static_assert(offsetof(Npc, perkList) + offsetof(PerkListComponent, perks) == 0x190);
static_assert(offsetof(Npc, perkList) + offsetof(PerkListComponent, count) == 0x198);
static_assert(offsetof(Npc, raceComponent) == 0x1B0);
static_assert(offsetof(Npc, raceComponent) + offsetof(RaceComponent, race) == 0x1B8);
static_assert(sizeof(Npc) == 0x308);

}  // namespace host
