// The numbers the game and the plugin must agree on, side by side: each side keeps its own copy
// (the game's transcribed from the layout notes), so a slip on either side shows here by name.

#include "game_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/camera.h"
#include "host/layouts/extender.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/magic.h"
#include "host/layouts/places.h"
#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "world/world.h"
#include "world/world_form_kinds.h"

namespace {

namespace game = sim::game_numbers;

// Two sets of constants are lined up in one table, the plugin's value next to the game's, and
// compared row by row under a readable name. Row builds an entry and passes both values through
// Number, which widens enums and plain integers alike to 64 bits, so constants of different types
// can share the table. The first test walks that table and reports each row that differs. The
// second leaves the plugin's constants aside and checks the game's form types against the
// signature table of the simulated world, which ties the numbers to the four-letter names of the
// record types.
template <typename T>
constexpr std::uint64_t Number(T value) {
    // The choice is made at compile time and the other branch is not instantiated. An ordinary if
    // would not do: it would also compile std::underlying_type_t for plain integers, which have no
    // underlying type.
    if constexpr (std::is_enum_v<T>) {
        // The value goes through the enum's own integer type first, so a signed underlying type is
        // sign-extended just as a plain signed constant is in the other branch.
        return static_cast<std::uint64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else {
        // Widening keeps the value of an unsigned constant but sign-extends a negative one. A
        // 32-bit -1 becomes 0xFFFFFFFFFFFFFFFF, while an unsigned 0xFFFFFFFF stays
        // 0x00000000FFFFFFFF. The two would therefore count as different, so both sides of a row
        // must agree in signedness whenever the top bit is set.
        return static_cast<std::uint64_t>(value);
    }
}

// One row after conversion. The original types are gone by now, so a mask, an enum value and a
// count all look alike, and only the name tells a reader which constant failed.
struct SharedNumber {
    // Points at the string literal given to Row; the struct neither copies nor frees it.
    const char* name;
    std::uint64_t plugin;
    std::uint64_t game;
};

// The two types are deduced separately because the sides need not match: one may be an enum and
// the other a plain integer. The order of the arguments matters. Swapped values would still
// compare correctly, but a failure would then blame the wrong side in its message.
template <typename Plugin, typename Game>
constexpr SharedNumber Row(const char* name, Plugin plugin, Game game) {
    // Filled by position, so this order has to follow the order of the fields in SharedNumber.
    // Both numbers have the same type, and the compiler would not notice if they changed places.
    return {name, Number(plugin), Number(game)};
}

using host::FormType;
using Npc = host::ActorBaseData;

// Only what is listed here gets compared, so a constant added to both sides needs a row of its
// own, with a name that no other row uses. A row that passes shows that the two copies agree, not
// that the number is the right one: the same slip on both sides goes through. For the form types,
// the second test below closes that gap.
const SharedNumber kSharedNumbers[] = {
    Row("form type: keyword", FormType::Keyword, game::form_type::kKeyword),
    Row("form type: faction", FormType::Faction, game::form_type::kFaction),
    Row("form type: race", FormType::Race, game::form_type::kRace),
    Row("form type: magic effect", FormType::MagicEffect, game::form_type::kMagicEffect),
    Row("form type: enchantment", FormType::Enchantment, game::form_type::kEnchantment),
    Row("form type: spell", FormType::Spell, game::form_type::kSpell),
    Row("form type: scroll", FormType::Scroll, game::form_type::kScroll),
    Row("form type: activator", FormType::Activator, game::form_type::kActivator),
    Row("form type: armour", FormType::Armor, game::form_type::kArmor),
    Row("form type: container", FormType::Container, game::form_type::kContainer),
    Row("form type: door", FormType::Door, game::form_type::kDoor),
    Row("form type: ingredient", FormType::Ingredient, game::form_type::kIngredient),
    Row("form type: misc item", FormType::MiscItem, game::form_type::kMiscItem),
    Row("form type: static", FormType::Static, game::form_type::kStatic),
    Row("form type: weapon", FormType::Weapon, game::form_type::kWeapon),
    Row("form type: ammunition", FormType::Ammunition, game::form_type::kAmmunition),
    Row("form type: NPC", FormType::Npc, game::form_type::kNpc),
    Row("form type: potion", FormType::Potion, game::form_type::kPotion),
    Row("form type: cell", FormType::Cell, game::form_type::kCell),
    Row("form type: reference", FormType::Reference, game::form_type::kReference),
    Row("form type: actor", FormType::Actor, game::form_type::kActor),
    Row("form type: worldspace", FormType::Worldspace, game::form_type::kWorldspace),
    Row("form type: perk", FormType::Perk, game::form_type::kPerk),
    Row("form type: actor value", FormType::ActorValue, game::form_type::kActorValue),
    Row("form type: armour addon", FormType::ArmorAddon, game::form_type::kArmorAddon),
    Row("form type: encounter zone", FormType::EncounterZone, game::form_type::kEncounterZone),
    Row("form type: location", FormType::Location, game::form_type::kLocation),
    Row("form type: object mod", FormType::ObjectMod, game::form_type::kObjectMod),
    Row("form types in the data handler", host::kFormTypeCount, game::form_type::kCount),

    Row("extra type: leveled creature", host::ExtraType::LeveledCreature,
        game::extra_type::kLeveledCreature),
    Row("extra type: faction changes", host::ExtraType::FactionChanges,
        game::extra_type::kFactionChanges),
    Row("extra type: text display", host::ExtraType::TextDisplay, game::extra_type::kTextDisplay),
    Row("extra type: instance data", host::ExtraType::InstanceData,
        game::extra_type::kInstanceData),
    Row("extra-data presence bytes", host::kExtraPresenceBytes, game::extra_type::kPresenceBytes),

    Row("form flag: deleted", host::Form::kFlagDeleted, game::form_flags::kDeleted),
    Row("form flag: player knows", host::Form::kFlagPlayerKnows, game::form_flags::kPlayerKnows),
    Row("form flag: persistent", host::Form::kFlagPersistent, game::form_flags::kPersistent),
    Row("form flag: disabled", host::Form::kFlagDisabled, game::form_flags::kDisabled),

    Row("NPC flag: female", Npc::kFlagFemale, game::npc_flags::kFemale),
    Row("NPC flag: essential", Npc::kFlagEssential, game::npc_flags::kEssential),
    Row("NPC flag: chargen preset", Npc::kFlagCharGenPreset, game::npc_flags::kCharGenPreset),
    Row("NPC flag: respawn", Npc::kFlagRespawn, game::npc_flags::kRespawn),
    Row("NPC flag: auto-calc stats", Npc::kFlagAutoCalcStats, game::npc_flags::kAutoCalcStats),
    Row("NPC flag: unique", Npc::kFlagUnique, game::npc_flags::kUnique),
    Row("NPC flag: does not affect stealth", Npc::kFlagDoesNotAffectStealth,
        game::npc_flags::kDoesNotAffectStealth),
    Row("NPC flag: player level multiplier", Npc::kFlagPlayerLevelMultiplier,
        game::npc_flags::kPlayerLevelMultiplier),
    Row("NPC flag: uses template", Npc::kFlagUsesTemplate, game::npc_flags::kUsesTemplate),
    Row("NPC flag: protected", Npc::kFlagProtected, game::npc_flags::kProtected),
    Row("NPC flag: summonable", Npc::kFlagSummonable, game::npc_flags::kSummonable),
    Row("NPC flag: does not bleed", Npc::kFlagDoesNotBleed, game::npc_flags::kDoesNotBleed),
    Row("NPC flag: ghost", Npc::kFlagGhost, game::npc_flags::kGhost),
    Row("NPC flag: invulnerable", Npc::kFlagInvulnerable, game::npc_flags::kInvulnerable),

    Row("cell flag: interior", host::Cell::kFlagInterior, game::cell_flags::kInterior),
    Row("cell flag: has water", host::Cell::kFlagHasWater, game::cell_flags::kHasWater),

    Row("encounter-zone flag: never resets", host::EncounterZone::kFlagNeverResets,
        game::zone_flags::kNeverResets),
    Row("encounter-zone flag: match player below minimum",
        host::EncounterZone::kFlagMatchPlayerBelowMinimum,
        game::zone_flags::kMatchPlayerBelowMinimum),
    Row("encounter-zone flag: no combat boundary", host::EncounterZone::kFlagNoCombatBoundary,
        game::zone_flags::kNoCombatBoundary),
    Row("encounter-zone flag: workshop", host::EncounterZone::kFlagWorkshop,
        game::zone_flags::kWorkshop),

    Row("faction flag: vendor", host::Faction::kFlagVendor, game::faction_flags::kVendor),

    Row("active-effect flag: inactive", host::ActiveEffect::kFlagInactive,
        game::active_effect_flags::kInactive),
    Row("active-effect flag: dispelled", host::ActiveEffect::kFlagDispelled,
        game::active_effect_flags::kDispelled),
    Row("active-effect flag: worn off", host::ActiveEffect::kFlagWornOff,
        game::active_effect_flags::kWornOff),

    Row("read-write lock: held for writing", host::ReadWriteLock::kWriteBit,
        game::read_write_lock::kHeldForWriting),

    Row("magic-effect flag: hostile", host::MagicEffect::kEffectHostile,
        game::effect_flags::kHostile),
    Row("magic-effect flag: recover", host::MagicEffect::kEffectRecover,
        game::effect_flags::kRecover),
    Row("magic-effect flag: detrimental", host::MagicEffect::kEffectDetrimental,
        game::effect_flags::kDetrimental),
    Row("magic-effect flag: no duration", host::MagicEffect::kEffectNoDuration,
        game::effect_flags::kNoDuration),
    Row("magic-effect flag: no magnitude", host::MagicEffect::kEffectNoMagnitude,
        game::effect_flags::kNoMagnitude),
    Row("magic-effect flag: no area", host::MagicEffect::kEffectNoArea,
        game::effect_flags::kNoArea),
    Row("magic-effect flag: hide in UI", host::MagicEffect::kEffectHideInUi,
        game::effect_flags::kHideInUi),
    Row("magic-effect flag: painless", host::MagicEffect::kEffectPainless,
        game::effect_flags::kPainless),

    Row("inventory stack: equipped mask", host::InventoryStack::kEquippedMask,
        game::stack_flags::kEquippedMask),
    Row("reference: handle count mask", host::Reference::kHandleCountMask,
        game::handle_count::kCountMask),
    Row("instance data: destroy and free", host::InstanceData::kDestructorFree,
        game::instance_data::kDestroyAndFree),

    Row("pooled string: reference count mask", host::PooledStringEntry::kRefCountMask,
        game::pooled_string::kRefCountMask),
    Row("pooled string: link flag", host::PooledStringEntry::kLinkFlag,
        game::pooled_string::kLinkFlag),
    Row("pooled string: wide flag", host::PooledStringEntry::kWideFlag,
        game::pooled_string::kWideFlag),

    Row("UI value: type mask", GFxValue::kTypeMask, game::ui_value::kTypeMask),
    Row("UI value: managed bit", GFxValue::kManagedBit, game::ui_value::kManagedBit),
    Row("UI value type: undefined", host::ui::ValueType::Undefined, game::ui_value::kUndefined),
    Row("UI value type: null", host::ui::ValueType::Null, game::ui_value::kNull),
    Row("UI value type: bool", host::ui::ValueType::Bool, game::ui_value::kBool),
    Row("UI value type: int", host::ui::ValueType::Int, game::ui_value::kInt),
    Row("UI value type: uint", host::ui::ValueType::UInt, game::ui_value::kUInt),
    Row("UI value type: number", host::ui::ValueType::Number, game::ui_value::kNumber),
    Row("UI value type: string", host::ui::ValueType::String, game::ui_value::kString),
    Row("UI value type: object", host::ui::ValueType::Object, game::ui_value::kObject),
    Row("UI value type: array", host::ui::ValueType::Array, game::ui_value::kArray),
    Row("UI value type: display object", host::ui::ValueType::DisplayObject,
        game::ui_value::kDisplayObject),

    Row("actor-value kind: derived attribute", host::ActorValueKind::DerivedAttribute,
        game::actor_value_kind::kDerivedAttribute),
    Row("actor-value kind: attribute", host::ActorValueKind::Attribute,
        game::actor_value_kind::kAttribute),
    Row("actor-value kind: skill", host::ActorValueKind::Skill, game::actor_value_kind::kSkill),
    Row("actor-value kind: AI attribute", host::ActorValueKind::AiAttribute,
        game::actor_value_kind::kAiAttribute),
    Row("actor-value kind: resistance", host::ActorValueKind::Resistance,
        game::actor_value_kind::kResistance),
    Row("actor-value kind: condition", host::ActorValueKind::Condition,
        game::actor_value_kind::kCondition),
    Row("actor-value kind: charge", host::ActorValueKind::Charge, game::actor_value_kind::kCharge),
    Row("actor-value kind: int value", host::ActorValueKind::IntValue,
        game::actor_value_kind::kIntValue),
    Row("actor-value kind: variable", host::ActorValueKind::Variable,
        game::actor_value_kind::kVariable),
    Row("actor-value kind: resource", host::ActorValueKind::Resource,
        game::actor_value_kind::kResource),

    Row("camera state: first person", host::CameraStateId::FirstPerson,
        game::camera_state::kFirstPerson),
    Row("camera state: third person", host::CameraStateId::ThirdPerson,
        game::camera_state::kThirdPerson),

    Row("event result: continue", host::EventResult::Continue, game::event_result::kContinue),
    Row("event result: stop", host::EventResult::Stop, game::event_result::kStop),

    Row("form ID: load-order shift", host::form_id::kLoadOrderShift,
        game::form_id::kLoadOrderShift),
    Row("form ID: made at run time", host::form_id::kMadeAtRunTime, game::form_id::kMadeAtRunTime),
    Row("form ID: light file", host::form_id::kLightFile, game::form_id::kLightFile),
    Row("form ID: light-index shift", host::form_id::kLightIndexShift,
        game::form_id::kLightIndexShift),
    Row("form ID: light-index mask", host::form_id::kLightIndexMask,
        game::form_id::kLightIndexMask),
    Row("form ID of the player", host::kPlayerFormId, sim::World::kPlayerFormId),
    Row("extender: plugin-information version", host::extender::kPluginInfoVersion,
        game::extender::kPluginInfoVersion),
    Row("extender: version-record data version", host::extender::kVersionRecordDataVersion,
        game::extender::kVersionRecordDataVersion),
    Row("extender: messaging interface id", host::extender::kMessagingInterfaceId,
        game::extender::kMessagingInterfaceId),
    Row("extender: Scaleform interface id", host::extender::kScaleformInterfaceId,
        game::extender::kScaleformInterfaceId),
    Row("extender: invalid plugin handle", host::extender::kInvalidPluginHandle,
        game::extender::kInvalidPluginHandle),
    Row("extender: game-data-ready message", host::extender::kMessageGameDataReady,
        game::extender::kMessageGameDataReady),
};

TEST(GameNumbers, AgreeWithThePluginsNumberByNumber) {
    // A plain loop in one test rather than a test per row. The row's name therefore has to be part
    // of the message, as the test's own name does not say which number was being compared.
    for (const SharedNumber& number : kSharedNumbers) {
        // EXPECT rather than ASSERT, so one run lists all rows that differ and not just the first.
        // std::hex stays in force on the stream, which is why it is set once and still applies to
        // the second number. Hexadecimal suits the flags and masks: a wrong bit is easier to see
        // in 0x80 against 0x100 than in 128 against 256.
        EXPECT_EQ(number.plugin, number.game) << number.name << ": plugin has 0x" << std::hex
                                              << number.plugin << ", game has 0x" << number.game;
    }
}

// The game's kinds against its own signature table, which numbers every kind: a slip in either of
// the game's two copies shows here.
TEST(GameNumbers, FormTypesAreTheGamesSignatures) {
    // Pairs a constant with the signature it must stand for. The signatures are written out here
    // by hand, so they do not depend on the table under test.
    struct Kind {
        // Has the plugin's enum type but is filled from the game's constants below. The plugin's
        // own values take no part in this test.
        host::FormType type;
        // A string view, so the check further down compares the characters and not the addresses
        // of two literals.
        std::string_view signature;
    };
    // These are the same kinds as in the form-type rows above, so each of them is checked twice:
    // plugin against game there, game against signature here. If both sides held the same wrong
    // number for a kind, its row would pass, but the signature found under that number would not
    // match. A kind added above should be added here as well.
    const Kind kinds[] = {
        {game::form_type::kKeyword, "KYWD"},     {game::form_type::kFaction, "FACT"},
        {game::form_type::kRace, "RACE"},        {game::form_type::kMagicEffect, "MGEF"},
        {game::form_type::kEnchantment, "ENCH"}, {game::form_type::kSpell, "SPEL"},
        {game::form_type::kScroll, "SCRL"},      {game::form_type::kActivator, "ACTI"},
        {game::form_type::kArmor, "ARMO"},       {game::form_type::kContainer, "CONT"},
        {game::form_type::kDoor, "DOOR"},        {game::form_type::kIngredient, "INGR"},
        {game::form_type::kMiscItem, "MISC"},    {game::form_type::kStatic, "STAT"},
        {game::form_type::kWeapon, "WEAP"},      {game::form_type::kAmmunition, "AMMO"},
        {game::form_type::kNpc, "NPC_"},         {game::form_type::kPotion, "ALCH"},
        {game::form_type::kCell, "CELL"},        {game::form_type::kReference, "REFR"},
        {game::form_type::kActor, "ACHR"},       {game::form_type::kWorldspace, "WRLD"},
        {game::form_type::kPerk, "PERK"},        {game::form_type::kActorValue, "AVIF"},
        {game::form_type::kArmorAddon, "ARMA"},  {game::form_type::kEncounterZone, "ECZN"},
        {game::form_type::kLocation, "LCTN"},    {game::form_type::kObjectMod, "OMOD"},
    };
    // Goes on after a mismatch. Two kinds with swapped numbers then show up as two failures, each
    // with the signature the other one should have, which points straight at the mix-up.
    for (const Kind& kind : kinds) {
        // FormTypeSignature is asked by number, so the enum is turned into a byte first. Form
        // types have to stay below 256 for this: a larger value would lose its upper bits and look
        // up some other kind.
        const auto number = static_cast<std::uint8_t>(kind.type);
        // The unary plus turns the byte into an int for the message. Without it the stream would
        // print a character: the number 65 would appear as the letter A, and small numbers as
        // unprintable control characters.
        EXPECT_EQ(sim::FormTypeSignature(number), kind.signature) << "form type " << +number;
    }
    // Covers what the list of kinds cannot, since a table that is too long or too short could
    // still have the listed kinds in their right places. Together with the row for the form types
    // in the data handler, which compares the same kCount with the plugin's count, it ties the
    // length of the signature table to the plugin's number too.
    EXPECT_EQ(sim::FormTypeCount(), game::form_type::kCount);
}

}  // namespace
