#pragma once
// Fixed tables that turn the game's small kind numbers into display names. The number is the
// index; callers pass the game's raw number, so every lookup guards its own range.

#include <cstddef>
#include <cstdint>

namespace labels {

inline constexpr std::size_t kFormTypeCount = 159;
inline constexpr std::size_t kActorValueTypeCount = 11;
inline constexpr std::size_t kWeaponTypeCount = 13;
inline constexpr std::size_t kDamageTypeCount = 7;
inline constexpr std::size_t kResistTypeCount = 7;

// A form type past the table: four characters like every real record signature.
inline constexpr const char* kUnknownFormTypeName = "????";
// An actor-value kind past the table: the same text the table gives its unnamed kinds.
inline constexpr const char* kUnknownActorValueTypeName = "UNKNOWN";
// A weapon type above 11: the table's last entry.
inline constexpr const char* kUndefinedWeaponTypeName = "UNDEFINED";
// A damage kind past the table: entry 0, the generic name that is never translated.
inline constexpr const char* kGenericDamageTypeName = "DAMAGE";
// A resistance kind past the table: entry 0, the generic name that is never translated.
inline constexpr const char* kGenericResistTypeName = "RESIST";

// The four-character record signature of a form type ("NPC_" for 45).
const char* FormTypeName(std::uint32_t formType);
const char* ActorValueTypeName(std::uint32_t kind);
// 0 to 11 give their own entry; every other number gives "UNDEFINED".
const char* WeaponTypeName(std::uint32_t weaponType);
// Current (possibly translated) names of damage and resistance kinds.
const char* DamageTypeName(std::uint32_t kind);
const char* ResistTypeName(std::uint32_t kind);

// The untranslated names, so a missing translation can fall back to them.
const char* DamageTypeBuiltInName(std::size_t index);
const char* ResistTypeBuiltInName(std::size_t index);

// Entries 1 to 6 are translatable; any other index is ignored. The text is copied.
void ReplaceDamageTypeName(std::size_t index, const char* text);
void ReplaceResistTypeName(std::size_t index, const char* text);

}  // namespace labels
