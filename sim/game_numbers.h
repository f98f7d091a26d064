#pragma once
// The game's own copy of the numbers it and the plugin must agree on: flag bits, masks and type
// codes, transcribed from the layout notes rather than taken from the plugin's headers. A world
// built from the plugin's own numbers would share any slip in them; built from these, a slip on
// either side shows, and tests/game_numbers_test.cpp names it. Kinds and extra-data types take the
// plugin's enum types only so that they fit the fields the shared layouts declare.

#include <cstddef>
#include <cstdint>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/scaleform.h"

namespace sim::game_numbers {

// Form type codes, the byte at 0x1A of every form.
namespace form_type {
constexpr host::FormType Code(std::uint8_t number) {
    return static_cast<host::FormType>(number);
}
inline constexpr host::FormType kKeyword = Code(4);
inline constexpr host::FormType kFaction = Code(14);
inline constexpr host::FormType kRace = Code(17);
inline constexpr host::FormType kMagicEffect = Code(21);
inline constexpr host::FormType kEnchantment = Code(24);
inline constexpr host::FormType kSpell = Code(25);
inline constexpr host::FormType kArmor = Code(29);
inline constexpr host::FormType kWeapon = Code(43);
inline constexpr host::FormType kAmmunition = Code(44);
inline constexpr host::FormType kNpc = Code(45);
inline constexpr host::FormType kPotion = Code(48);
inline constexpr host::FormType kCell = Code(63);
inline constexpr host::FormType kReference = Code(64);
inline constexpr host::FormType kActor = Code(65);
inline constexpr host::FormType kWorldspace = Code(74);
inline constexpr host::FormType kPerk = Code(95);
inline constexpr host::FormType kActorValue = Code(98);
inline constexpr host::FormType kArmorAddon = Code(105);
inline constexpr host::FormType kEncounterZone = Code(106);
inline constexpr host::FormType kLocation = Code(107);
inline constexpr host::FormType kObjectMod = Code(144);
// The layout notes do not number these kinds; the game's signature table does (SCRL, ACTI, CONT,
// DOOR, INGR, MISC, STAT), and a test holds the two together.
inline constexpr host::FormType kScroll = Code(26);
inline constexpr host::FormType kActivator = Code(27);
inline constexpr host::FormType kContainer = Code(31);
inline constexpr host::FormType kDoor = Code(32);
inline constexpr host::FormType kIngredient = Code(33);
inline constexpr host::FormType kMiscItem = Code(35);
inline constexpr host::FormType kStatic = Code(36);

// One form array per type in the data handler.
inline constexpr std::size_t kCount = 159;
}  // namespace form_type

// Extra-data type numbers, the byte at 0x12 of every item, and the presence bits a list keeps
// for them.
namespace extra_type {
constexpr host::ExtraType Code(std::uint8_t number) {
    return static_cast<host::ExtraType>(number);
}
inline constexpr host::ExtraType kLeveledCreature = Code(0x2D);
inline constexpr host::ExtraType kFactionChanges = Code(0x5B);
inline constexpr host::ExtraType kTextDisplay = Code(0x99);
inline constexpr host::ExtraType kInstanceData = Code(0xBA);

inline constexpr std::size_t kPresenceBytes = 0x1B;
}  // namespace extra_type

// The u32 at 0x10 of every form.
namespace form_flags {
inline constexpr std::uint32_t kDeleted = 0x20;
inline constexpr std::uint32_t kPlayerKnows = 0x40;
inline constexpr std::uint32_t kPersistent = 0x400;
inline constexpr std::uint32_t kDisabled = 0x800;
}  // namespace form_flags

// The u32 at 0x70 of an NPC.
namespace npc_flags {
inline constexpr std::uint32_t kFemale = 0x1;
inline constexpr std::uint32_t kEssential = 0x2;
inline constexpr std::uint32_t kCharGenPreset = 0x4;
inline constexpr std::uint32_t kRespawn = 0x8;
inline constexpr std::uint32_t kAutoCalcStats = 0x10;
inline constexpr std::uint32_t kUnique = 0x20;
inline constexpr std::uint32_t kDoesNotAffectStealth = 0x40;
inline constexpr std::uint32_t kPlayerLevelMultiplier = 0x80;
inline constexpr std::uint32_t kUsesTemplate = 0x100;
inline constexpr std::uint32_t kProtected = 0x800;
inline constexpr std::uint32_t kSummonable = 0x4000;
inline constexpr std::uint32_t kDoesNotBleed = 0x10000;
inline constexpr std::uint32_t kGhost = 0x20000000;
inline constexpr std::uint32_t kInvulnerable = 0x80000000;
}  // namespace npc_flags

// The u16 at 0x40 of a cell.
namespace cell_flags {
inline constexpr std::uint16_t kInterior = 0x1;
inline constexpr std::uint16_t kHasWater = 0x2;
}  // namespace cell_flags

// The u8 at 0x32 of an encounter zone.
namespace zone_flags {
inline constexpr std::uint8_t kNeverResets = 0x1;
inline constexpr std::uint8_t kMatchPlayerBelowMinimum = 0x2;
inline constexpr std::uint8_t kNoCombatBoundary = 0x4;
inline constexpr std::uint8_t kWorkshop = 0x8;
}  // namespace zone_flags

// The u32 at 0x58 of a faction. Nothing known names its bits: the notes offer this one for
// vendors, and plugin and game both take it.
namespace faction_flags {
inline constexpr std::uint32_t kVendor = 0x4000;
}  // namespace faction_flags

// The u32 at 0x84 of an active effect.
namespace active_effect_flags {
inline constexpr std::uint32_t kInactive = 0x8000;
inline constexpr std::uint32_t kDispelled = 0x40000;
inline constexpr std::uint32_t kWornOff = 0x80000000;
}  // namespace active_effect_flags

// The lock word at 0x04 of the game's read-write lock.
namespace read_write_lock {
inline constexpr std::uint32_t kHeldForWriting = 0x80000000;
inline constexpr std::uint32_t kHolds = 0x7FFFFFFF;  // the count of holds below that bit
}  // namespace read_write_lock

// The effect-data u32 at 0x70 of a magic effect.
namespace effect_flags {
inline constexpr std::uint32_t kHostile = 0x1;
inline constexpr std::uint32_t kRecover = 0x2;
inline constexpr std::uint32_t kDetrimental = 0x4;
inline constexpr std::uint32_t kNoDuration = 0x200;
inline constexpr std::uint32_t kNoMagnitude = 0x400;
inline constexpr std::uint32_t kNoArea = 0x800;
inline constexpr std::uint32_t kHideInUi = 0x8000;
inline constexpr std::uint32_t kPainless = 0x4000000;
}  // namespace effect_flags

// The u16 at 0x24 of an inventory stack: any of these bits set, the stack is equipped.
namespace stack_flags {
inline constexpr std::uint16_t kEquippedMask = 0x7;
}  // namespace stack_flags

// The count word at 0x28 of a reference: the reference count is its low ten bits.
namespace handle_count {
inline constexpr std::uint32_t kCountMask = 0x3FF;
}  // namespace handle_count

// What instance data's destructor (slot 0) is passed to free the memory too.
namespace instance_data {
inline constexpr std::uint32_t kDestroyAndFree = 1;
}  // namespace instance_data

// The state word at 0x08 of a string-pool entry.
namespace pooled_string {
inline constexpr std::uint32_t kRefCountMask = 0x3FFF;
inline constexpr std::uint32_t kLinkFlag = 0x4000;
inline constexpr std::uint32_t kWideFlag = 0x8000;
}  // namespace pooled_string

// The type word at 0x08 of a UI value: a type code under the mask, and the managed bit.
namespace ui_value {
constexpr host::ui::ValueType Code(std::uint32_t number) {
    return static_cast<host::ui::ValueType>(number);
}
inline constexpr std::uint32_t kTypeMask = 0x8F;
inline constexpr std::uint32_t kManagedBit = 0x40;

inline constexpr host::ui::ValueType kUndefined = Code(0);
inline constexpr host::ui::ValueType kNull = Code(1);
inline constexpr host::ui::ValueType kBool = Code(2);
inline constexpr host::ui::ValueType kInt = Code(3);
inline constexpr host::ui::ValueType kUInt = Code(4);
inline constexpr host::ui::ValueType kNumber = Code(5);
inline constexpr host::ui::ValueType kString = Code(6);
inline constexpr host::ui::ValueType kObject = Code(8);
inline constexpr host::ui::ValueType kArray = Code(9);
inline constexpr host::ui::ValueType kDisplayObject = Code(10);
}  // namespace ui_value

// The u32 at 0x170 of an actor-value form.
namespace actor_value_kind {
constexpr host::ActorValueKind Code(std::uint32_t number) {
    return static_cast<host::ActorValueKind>(number);
}
inline constexpr host::ActorValueKind kDerivedAttribute = Code(0);
inline constexpr host::ActorValueKind kAttribute = Code(1);
inline constexpr host::ActorValueKind kSkill = Code(2);
inline constexpr host::ActorValueKind kAiAttribute = Code(3);
inline constexpr host::ActorValueKind kResistance = Code(4);
inline constexpr host::ActorValueKind kCondition = Code(5);
inline constexpr host::ActorValueKind kCharge = Code(6);
inline constexpr host::ActorValueKind kIntValue = Code(7);
inline constexpr host::ActorValueKind kVariable = Code(8);
inline constexpr host::ActorValueKind kResource = Code(9);
}  // namespace actor_value_kind

// Places in the player camera's state table.
namespace camera_state {
inline constexpr std::size_t kFirstPerson = 0;
inline constexpr std::size_t kThirdPerson = 7;
}  // namespace camera_state

// What an event sink's receive slot returns.
namespace event_result {
constexpr host::EventResult Code(std::uint32_t number) {
    return static_cast<host::EventResult>(number);
}
inline constexpr host::EventResult kContinue = Code(0);
inline constexpr host::EventResult kStop = Code(1);
}  // namespace event_result

// How the game numbers a form ID: the load-order number in the top byte, with two values set
// apart, and a light file's number below it. The layout notes do not give this scheme; it is the
// game's own numbering of its files.
namespace form_id {
inline constexpr std::uint32_t kLoadOrderShift = 24;
inline constexpr std::uint32_t kMadeAtRunTime = 0xFF;
inline constexpr std::uint32_t kLightFile = 0xFE;
inline constexpr std::uint32_t kLightIndexShift = 12;
inline constexpr std::uint32_t kLightIndexMask = 0xFFF;
}  // namespace form_id

// The script extender's own numbers: interface ids, the plugin-information version, the invalid
// plugin handle and the message types a plugin's listener hears.
namespace extender {
inline constexpr std::uint32_t kPluginInfoVersion = 1;
inline constexpr std::uint32_t kMessagingInterfaceId = 1;
inline constexpr std::uint32_t kScaleformInterfaceId = 2;
inline constexpr std::uint32_t kInvalidPluginHandle = 0xFFFFFFFF;
inline constexpr std::uint32_t kMessageGameDataReady = 10;
inline constexpr std::uint32_t kVersionRecordDataVersion = 1;
// The runtimes whose extenders read the version record, packed as the extender reports them.
inline constexpr std::uint32_t kRuntime1_10_980 = 0x010A3D40;
inline constexpr std::uint32_t kRuntime1_11_137 = 0x010B0890;
}  // namespace extender

// Left out: the weapon-type codes and the scale of an NPC's level multiplier. Nothing known fixes
// them; they are the plugin's own choices, and the game takes whatever number a scenario gives.

}  // namespace sim::game_numbers
