#pragma once
// Inventories, item stacks, instance data, and the weapon, armour and ammunition records.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

struct Ammunition;
struct ExtraDataList;

// One stack of an inventory item.
struct InventoryStack {
    void* vtable;
    std::int32_t refCount;
    std::uint32_t unknown0C;
    InventoryStack* next;
    ExtraDataList* extraData;
    std::int32_t count;
    std::uint16_t flags;
    std::uint8_t unknown26[2];

    static constexpr std::uint16_t kEquippedMask = 0x7;  // any bit set: equipped
};
static_assert(offsetof(InventoryStack, refCount) == 0x08);
static_assert(offsetof(InventoryStack, next) == 0x10);
static_assert(offsetof(InventoryStack, extraData) == 0x18);
static_assert(offsetof(InventoryStack, count) == 0x20);
static_assert(offsetof(InventoryStack, flags) == 0x24);
static_assert(sizeof(InventoryStack) == 0x28);

struct InventoryItem {
    Form* object;
    InventoryStack* firstStack;
};
static_assert(offsetof(InventoryItem, firstStack) == 0x08);
static_assert(sizeof(InventoryItem) == 0x10);

struct InventoryList {
    std::uint8_t unknown00[0x58];
    HostArray<InventoryItem> items;
    float weight;  // -1 until computed
    std::uint32_t unknown74;
    // The 1.10.26 release declares a spin lock here; the game's own code holds its read-write
    // lock, and the extender's later releases re-declared it so.
    ReadWriteLock lock;
};
static_assert(offsetof(InventoryList, items) == 0x58);
static_assert(offsetof(InventoryList, weight) == 0x70);
static_assert(offsetof(InventoryList, lock) == 0x78);
static_assert(sizeof(InventoryList) == 0x80);

// Header of every instance data. Counted: at zero, call the destructor with 1 to free it.
struct InstanceData {
    void* vtable;
    std::uint32_t refCount;
    std::uint32_t unknown0C;

    static constexpr std::size_t kDestructorSlot = 0;
    static constexpr std::uint32_t kDestructorFree = 1;
    using Destructor = void*(HOSTCALL*)(InstanceData* self, std::uint32_t flags);
};
static_assert(offsetof(InstanceData, refCount) == 0x08);

// What the game's object-instance constructor fills in: an item and its instance data (or
// null), with a counted hold on the instance data that releasing the record drops.
struct ObjectInstance {
    Form* form;
    InstanceData* instance;
};
static_assert(offsetof(ObjectInstance, instance) == 0x08);
static_assert(sizeof(ObjectInstance) == 0x10);

// Layout of our own choosing: nothing known fixes the codes; these follow the weapon-type names.
enum class WeaponType : std::uint8_t {
    Unarmed = 0,
    OneHandSword = 1,
    OneHandDagger = 2,
    OneHandAxe = 3,
    OneHandMace = 4,
    TwoHandSword = 5,
    TwoHandAxe = 6,
    Bow = 7,
    Staff = 8,
    Gun = 9,
    Grenade = 10,
    Mine = 11,
};

// Types up to this one are unarmed and melee; above it they shoot or are thrown.
inline constexpr WeaponType kLastMeleeWeaponType = WeaponType::TwoHandAxe;

struct WeaponInstanceData {
    InstanceData header;
    std::uint8_t unknown10[0x58];
    Ammunition* ammunition;
    std::uint8_t unknown70[0x10];
    KeywordComponent* keywords;
    std::uint8_t unknown88[0x88];
    std::uint32_t flags;
    std::uint8_t unknown114[0x23];
    WeaponType weaponType;
};
static_assert(offsetof(WeaponInstanceData, ammunition) == 0x68);
static_assert(offsetof(WeaponInstanceData, keywords) == 0x80);
static_assert(offsetof(WeaponInstanceData, flags) == 0x110);
static_assert(offsetof(WeaponInstanceData, weaponType) == 0x137);
static_assert(sizeof(WeaponInstanceData) == 0x138);

struct Weapon {
    Form form;
    std::uint8_t unknown20[0x48];
    FullNameComponent fullName;
    std::uint8_t unknown78[0xD8];
    KeywordComponent keywords;
    std::uint8_t unknown170[0x28];
    WeaponInstanceData instance;  // the record's own instance data
    std::uint8_t unknown2D0[0x30];
};
static_assert(offsetof(Weapon, fullName) == full_name_at::kWeapon);
static_assert(offsetof(Weapon, keywords) == keywords_at::kWeapon);
static_assert(offsetof(Weapon, instance) == 0x198);
static_assert(offsetof(Weapon, instance) + offsetof(WeaponInstanceData, ammunition) == 0x200);
static_assert(offsetof(Weapon, instance) + offsetof(WeaponInstanceData, weaponType) == 0x2CF);
static_assert(sizeof(Weapon) == 0x300);

struct ArmorInstanceData {
    InstanceData header;
    std::uint8_t unknown10[0x18];
    KeywordComponent* keywords;
    std::uint8_t unknown30[0x28];
};
static_assert(offsetof(ArmorInstanceData, keywords) == 0x28);
static_assert(sizeof(ArmorInstanceData) == 0x58);

// Declared up to its own instance data.
struct Armor {
    Form form;
    std::uint8_t unknown20[0x48];
    FullNameComponent fullName;
    std::uint8_t unknown78[0x190];
    KeywordComponent keywords;
    std::uint8_t unknown228[0x28];
    ArmorInstanceData instance;  // the record's own instance data
};
static_assert(offsetof(Armor, fullName) == full_name_at::kArmor);
static_assert(offsetof(Armor, keywords) == keywords_at::kArmor);
static_assert(offsetof(Armor, instance) == 0x250);

struct Ammunition {
    Form form;
    std::uint8_t unknown20[0x48];
    FullNameComponent fullName;
    std::uint8_t unknown78[0xB8];
    KeywordComponent keywords;
    std::uint8_t unknown150[0x10];
    void* projectile;
    std::uint32_t health;
    std::uint8_t unknown16C[0x0C];
    PooledString shortName;
    std::uint8_t unknown180[0x30];
};
static_assert(offsetof(Ammunition, fullName) == full_name_at::kAmmunition);
static_assert(offsetof(Ammunition, fullName) + kFullNameInComponent == 0x70);
static_assert(offsetof(Ammunition, keywords) == keywords_at::kAmmunition);
static_assert(offsetof(Ammunition, projectile) == 0x160);
static_assert(offsetof(Ammunition, health) == 0x168);
static_assert(offsetof(Ammunition, shortName) == 0x178);
static_assert(sizeof(Ammunition) == 0x1B0);

// One entry of an item's damage or resistance list.
struct DamageAmount {
    std::uint32_t kind;
    float amount;
};
static_assert(offsetof(DamageAmount, amount) == 0x04);
static_assert(sizeof(DamageAmount) == 0x08);

}  // namespace host
