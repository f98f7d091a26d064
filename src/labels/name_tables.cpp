/*
 * Turns raw kind numbers into display names by indexing arrays of literals that are copied once
 * into std::string tables. Form, actor-value and weapon names stay fixed after that, while entries
 * 1 to 6 of the damage and resist names can be overwritten in place. The lookups return pointers
 * into those same strings, so a replacement can invalidate a pointer handed out earlier for that
 * entry; replace names before anyone keeps one. The literals themselves never change and go on
 * serving as the built-in names.
 */
#include "labels/name_tables.h"

#include <array>
#include <string>

namespace labels {
namespace {

// Ten to a line, as the game numbers them.
// clang-format off
constexpr std::array<const char*, kFormTypeCount> kFormTypeLiterals = {
    /*   0 */ "NONE", "TES4", "GRUP", "GMST", "KYWD", "LCRT", "AACT", "TRNS", "CMPO", "TXST",
    /*  10 */ "MICN", "GLOB", "DMGT", "CLAS", "FACT", "HDPT", "EYES", "RACE", "SOUN", "ASPC",
    /*  20 */ "SKIL", "MGEF", "SCPT", "LTEX", "ENCH", "SPEL", "SCRL", "ACTI", "TACT", "ARMO",
    /*  30 */ "BOOK", "CONT", "DOOR", "INGR", "LIGH", "MISC", "STAT", "SCOL", "MSTT", "GRAS",
    /*  40 */ "TREE", "FLOR", "FURN", "WEAP", "AMMO", "NPC_", "LVLN", "KEYM", "ALCH", "IDLM",
    /*  50 */ "NOTE", "PROJ", "HAZD", "BNDS", "SLGM", "TERM", "LVLI", "WTHR", "CLMT", "SPGD",
    /*  60 */ "RFCT", "REGN", "NAVI", "CELL", "REFR", "ACHR", "PMIS", "PARW", "PGRE", "PBEA",
    /*  70 */ "PFLA", "PCON", "PBAR", "PHZD", "WRLD", "LAND", "NAVM", "TLOD", "DIAL", "INFO",
    /*  80 */ "QUST", "IDLE", "PACK", "CSTY", "LSCR", "LVSP", "ANIO", "WATR", "EFSH", "TOFT",
    /*  90 */ "EXPL", "DEBR", "IMGS", "IMAD", "FLST", "PERK", "BPTD", "ADDN", "AVIF", "CAMS",
    /* 100 */ "CPTH", "VTYP", "MATT", "IPCT", "IPDS", "ARMA", "ECZN", "LCTN", "MESG", "RGDL",
    /* 110 */ "DOBJ", "DFOB", "LGTM", "MUSC", "FSTP", "FSTS", "SMBN", "SMQN", "SMEN", "DLBR",
    /* 120 */ "MUST", "DLVW", "WOOP", "SHOU", "EQUP", "RELA", "SCEN", "ASTP", "OTFT", "ARTO",
    /* 130 */ "MATO", "MOVT", "SNDR", "DUAL", "SNCT", "SOPM", "COLL", "CLFM", "REVB", "PKIN",
    /* 140 */ "RFGP", "AMDL", "LAYR", "COBJ", "OMOD", "MSWP", "ZOOM", "INNR", "KSSM", "AECH",
    /* 150 */ "SCCO", "AORU", "SCSN", "STAG", "NOCM", "LENS", "LSPR", "GDRY", "OVIS"
};
// clang-format on

constexpr std::array<const char*, kActorValueTypeCount> kActorValueTypeLiterals = {
    "DERIVED ATTRIBUTE", "SPECIAL",   "SKILL",    "AI ATTRIBUTE", "RESISTANCE", "CONDITION",
    "UNKNOWN",           "INT VALUE", "VARIABLE", "RESOURCE",     "UNKNOWN",
};

// Entry 12 is the catch-all that WeaponTypeName reaches through back(), so it must stay last. A
// new named type goes in front of it and needs kWeaponTypeCount and kLastNamedWeaponType raised
// together.
constexpr std::array<const char*, kWeaponTypeCount> kWeaponTypeLiterals = {
    "UNARMED",
    "ONE-HANDED SWORD",
    "ONE-HANDED DAGGER",
    "ONE-HANDED AXE",
    "ONE-HANDED MACE",
    "TWO-HANDED SWORD",
    "TWO-HANDED AXE",
    "BOW",
    "STAFF",
    "GUN",
    "GRENADE",
    "MINE",
    kUndefinedWeaponTypeName,
};

// The order is shared with the translation keys, where key i belongs to entry i + 1: the fire key
// is number 2 there and "FIRE DAMAGE" is entry 3 here.
constexpr std::array<const char*, kDamageTypeCount> kDamageTypeLiterals = {
    kGenericDamageTypeName, "PHYSICAL DAMAGE", "POISON DAMAGE",    "FIRE DAMAGE",
    "ENERGY DAMAGE",        "FROST DAMAGE",    "RADIATION DAMAGE",
};

// Runs parallel to the damage table, so 5 is frost in both.
constexpr std::array<const char*, kResistTypeCount> kResistTypeLiterals = {
    kGenericResistTypeName, "PHYSICAL RESIST", "POISON RESIST",    "FIRE RESIST",
    "ENERGY RESIST",        "FROST RESIST",    "RADIATION RESIST",
};

// A short initializer list would leave null entries behind; refuse to build instead.
template <std::size_t N>
constexpr bool EveryEntryIsNamed(const std::array<const char*, N>& literals) {
    for (const char* literal : literals) {
        if (literal == nullptr) {
            return false;
        }
    }
    return true;
}
// std::array fills entries missing from its list with null, and CopyLiterals would then assign a
// null pointer to a std::string, which is undefined. These checks catch a missing name but not two
// names in the wrong order.
static_assert(EveryEntryIsNamed(kFormTypeLiterals));
static_assert(EveryEntryIsNamed(kActorValueTypeLiterals));
static_assert(EveryEntryIsNamed(kWeaponTypeLiterals));
static_assert(EveryEntryIsNamed(kDamageTypeLiterals));
static_assert(EveryEntryIsNamed(kResistTypeLiterals));

// The last weapon type with a name of its own; anything above reads as the last entry.
constexpr std::uint32_t kLastNamedWeaponType = 11;
// Entry 0 of the damage and resist tables is generic and stays; 1 to 6 are translatable.
constexpr std::size_t kFirstTranslatableEntry = 1;
// Written out rather than derived from the counts, so a longer table does not become translatable
// by itself.
constexpr std::size_t kLastTranslatableEntry = 6;

template <std::size_t N>
std::array<std::string, N> CopyLiterals(const std::array<const char*, N>& literals) {
    std::array<std::string, N> table;
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = literals[i];
    }
    return table;
}

// Built at static start-up, before either plugin entry point runs.
const std::array<std::string, kFormTypeCount> FormTypeNames = CopyLiterals(kFormTypeLiterals);
const std::array<std::string, kActorValueTypeCount> ActorValueTypeNames =
    CopyLiterals(kActorValueTypeLiterals);
const std::array<std::string, kWeaponTypeCount> WeaponTypeNames = CopyLiterals(kWeaponTypeLiterals);
// Not const, unlike the three tables above, because the Replace functions assign to these strings.
std::array<std::string, kDamageTypeCount> DamageTypeNames = CopyLiterals(kDamageTypeLiterals);
std::array<std::string, kResistTypeCount> ResistTypeNames = CopyLiterals(kResistTypeLiterals);

// Doubles as the bounds check for the unchecked indexing in both Replace functions: 0 and 7 are
// refused alike.
bool IsTranslatableEntry(std::size_t index) {
    return index >= kFirstTranslatableEntry && index <= kLastTranslatableEntry;
}

}  // namespace

const char* FormTypeName(std::uint32_t formType) {
    return formType < FormTypeNames.size() ? FormTypeNames[formType].c_str() : kUnknownFormTypeName;
}

// Kinds 6 and 10 read "UNKNOWN" from the table and 11 upwards from the constant, so a caller
// cannot tell them apart by text.
const char* ActorValueTypeName(std::uint32_t kind) {
    return kind < ActorValueTypeNames.size() ? ActorValueTypeNames[kind].c_str()
                                             : kUnknownActorValueTypeName;
}

// 11 gives "MINE", while 12 and 400 both give "UNDEFINED".
const char* WeaponTypeName(std::uint32_t weaponType) {
    return weaponType > kLastNamedWeaponType ? WeaponTypeNames.back().c_str()
                                             : WeaponTypeNames[weaponType].c_str();
}

const char* DamageTypeName(std::uint32_t kind) {
    return kind < DamageTypeNames.size() ? DamageTypeNames[kind].c_str() : kGenericDamageTypeName;
}

const char* ResistTypeName(std::uint32_t kind) {
    return kind < ResistTypeNames.size() ? ResistTypeNames[kind].c_str() : kGenericResistTypeName;
}

// Reads the literals, not the string table, so after entry 3 is replaced this still gives "FIRE
// DAMAGE" for 3.
const char* DamageTypeBuiltInName(std::size_t index) {
    return index < kDamageTypeLiterals.size() ? kDamageTypeLiterals[index] : kGenericDamageTypeName;
}

const char* ResistTypeBuiltInName(std::size_t index) {
    return index < kResistTypeLiterals.size() ? kResistTypeLiterals[index] : kGenericResistTypeName;
}

// Null is stored as an empty name, since a std::string cannot be assigned from a null pointer. An
// empty text blanks the name; it does not bring the built-in one back.
void ReplaceDamageTypeName(std::size_t index, const char* text) {
    if (IsTranslatableEntry(index)) {
        DamageTypeNames[index] = text != nullptr ? text : "";
    }
}

void ReplaceResistTypeName(std::size_t index, const char* text) {
    if (IsTranslatableEntry(index)) {
        ResistTypeNames[index] = text != nullptr ? text : "";
    }
}

}  // namespace labels
