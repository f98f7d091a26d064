#pragma once
// Forms: the base every game record starts with, its type codes, and the name and keyword
// components that many kinds of form carry.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/building_blocks.h"

namespace host {

struct FileRecord;
struct InstanceData;

enum class FormType : std::uint8_t {
    Keyword = 4,
    Faction = 14,
    Race = 17,
    MagicEffect = 21,
    Enchantment = 24,
    Spell = 25,
    Scroll = 26,
    Activator = 27,
    Armor = 29,
    Container = 31,
    Door = 32,
    Ingredient = 33,
    MiscItem = 35,
    Static = 36,
    Weapon = 43,
    Ammunition = 44,
    Npc = 45,
    Potion = 48,
    Cell = 63,
    Reference = 64,
    Actor = 65,
    Worldspace = 74,
    Perk = 95,
    ActorValue = 98,
    ArmorAddon = 105,
    EncounterZone = 106,
    Location = 107,
    ObjectMod = 144,
};

// The files that hold a form, first to last.
// How a form ID is made: the load-order number in the top byte, with two values set apart, and
// for a light file's form the light-file number below it.
namespace form_id {
inline constexpr std::uint32_t kLoadOrderShift = 24;
inline constexpr std::uint32_t kMadeAtRunTime = 0xFF;  // a form the game made while it ran
inline constexpr std::uint32_t kLightFile = 0xFE;      // also the compile index of light files
inline constexpr std::uint32_t kLightIndexShift = 12;
inline constexpr std::uint32_t kLightIndexMask = 0xFFF;
}  // namespace form_id

struct FormFiles {
    FileRecord** files;
    // Declared 64 bits wide by one reading, 32 by another: both agree on the low half we read.
    std::uint32_t count;
    std::uint32_t unknown0C;
};
static_assert(offsetof(FormFiles, count) == 0x08);

struct Form {
    void* vtable;
    FormFiles* files;  // may be null
    std::uint32_t flags;
    std::uint32_t formId;
    std::uint16_t runtimeFlags;
    FormType formType;
    std::uint8_t unknown1B[5];

    static constexpr std::uint32_t kFlagDeleted = 0x20;
    static constexpr std::uint32_t kFlagPlayerKnows = 0x40;
    static constexpr std::uint32_t kFlagPersistent = 0x400;
    static constexpr std::uint32_t kFlagDisabled = 0x800;

    // The form's own instance data, or null.
    static constexpr std::size_t kOwnInstanceDataSlot = 87;
    using OwnInstanceData = InstanceData*(HOSTCALL*)(Form* self);
};
static_assert(offsetof(Form, files) == 0x08);
static_assert(offsetof(Form, flags) == 0x10);
static_assert(offsetof(Form, formId) == 0x14);
static_assert(offsetof(Form, runtimeFlags) == 0x18);
static_assert(offsetof(Form, formType) == 0x1A);
static_assert(sizeof(Form) == 0x20);

// A keyword: only its form part is known.
struct Keyword {
    Form form;
};

struct FullNameComponent {
    void* vtable;
    PooledString name;

    static constexpr std::size_t kTextSlot = 8;
    using Text = const char*(HOSTCALL*)(const FullNameComponent* self);
};
static_assert(offsetof(FullNameComponent, name) == 0x08);
static_assert(sizeof(FullNameComponent) == 0x10);

// Where the full-name component sits in each kind of form that has one; the name itself is
// kFullNameInComponent further on. Armour addons have none.
namespace full_name_at {
inline constexpr std::size_t kNpc = 0x120;
inline constexpr std::size_t kRace = 0x20;
inline constexpr std::size_t kCell = 0x20;
inline constexpr std::size_t kLocation = 0x20;
inline constexpr std::size_t kWorldspace = 0x20;
inline constexpr std::size_t kPerk = 0x20;
inline constexpr std::size_t kFaction = 0x20;
inline constexpr std::size_t kMagicEffect = 0x20;
inline constexpr std::size_t kMagicItem = 0x68;  // spells and every other magic item
inline constexpr std::size_t kWeapon = 0x68;
inline constexpr std::size_t kArmor = 0x68;
inline constexpr std::size_t kAmmunition = 0x68;
}  // namespace full_name_at

inline constexpr std::size_t kFullNameInComponent = offsetof(FullNameComponent, name);

struct KeywordComponent {
    void* vtable;
    // The keyword-interface part: a table of its own. `this` for its slots is this field's address.
    void* keywordInterface;
    Keyword** keywords;
    std::uint32_t count;
    std::uint32_t unknown1C;

    // Slot of the keyword-interface part. Disputed (the primary table's slot 7 in one reading):
    // we follow this one, passing null for the instance data.
    static constexpr std::size_t kHasKeywordSlot = 1;
    using HasKeyword = bool(HOSTCALL*)(void* keywordInterface, const Keyword* keyword,
                                       const InstanceData* instance);
};
static_assert(offsetof(KeywordComponent, keywordInterface) == 0x08);
static_assert(offsetof(KeywordComponent, keywords) == 0x10);
static_assert(offsetof(KeywordComponent, count) == 0x18);
static_assert(sizeof(KeywordComponent) == 0x20);

// Where the keyword component sits in each kind of form that has one.
namespace keywords_at {
inline constexpr std::size_t kArmor = 0x208;
inline constexpr std::size_t kAmmunition = 0x130;
inline constexpr std::size_t kWeapon = 0x150;
inline constexpr std::size_t kNpc = 0x158;
inline constexpr std::size_t kMagicEffect = 0x40;
inline constexpr std::size_t kMagicItem = 0x78;
inline constexpr std::size_t kLocation = 0x30;
inline constexpr std::size_t kRace = 0x78;
}  // namespace keywords_at

}  // namespace host
