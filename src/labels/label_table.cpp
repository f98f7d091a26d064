/*
 * Keeps two parallel tables indexed by the Label value: a constant one with each label's key and
 * built-in text, and a changeable one with the text shown now. The second is filled from the first
 * at static start-up, and SetLabelText then overwrites single entries. A compile-time check ties
 * the constant table to the enum's order, so the lookups can index directly instead of searching.
 * Each accessor tests the range first and answers an unknown label with an empty string.
 */
#include "labels/label_table.h"

#include <array>
#include <string>

namespace labels {
namespace {

struct LabelDefinition {
    Label label;
    const char* key;
    const char* builtInText;
};

// The key is spelled from the enumerator itself, so the two cannot drift apart.
#define ZL_LABEL(name, text) \
    { Label::name, #name, text }

// A new label needs its line here at the same position as in the enum, and kLabelCount raised to
// match. Too many lines do not compile; too few are caught by the check below.
constexpr std::array<LabelDefinition, kLabelCount> kLabelDefinitions = {{
    ZL_LABEL(EXTRAINFO_ID, "ID"),
    ZL_LABEL(EXTRAINFO_BASEID, "baseID"),
    ZL_LABEL(EXTRAINFO_TYPE, "type"),
    ZL_LABEL(EXTRAINFO_NAME, "name"),
    ZL_LABEL(EXTRAINFO_MOD, "mod"),
    ZL_LABEL(EXTRAINFO_RACE, "race"),
    ZL_LABEL(EXTRAINFO_RACEID, "raceID"),
    ZL_LABEL(EXTRAINFO_SEX, "sex"),
    ZL_LABEL(EXTRAINFO_LEVEL, "level"),
    ZL_LABEL(EXTRAINFO_MINLEVEL, "minLevel"),
    ZL_LABEL(EXTRAINFO_MAXLEVEL, "maxLevel"),
    ZL_LABEL(EXTRAINFO_PCLVMULT, "PCLevelMult"),
    ZL_LABEL(EXTRAINFO_UNIQUE, "isUnique"),
    ZL_LABEL(EXTRAINFO_ESSENTIAL, "isEssential"),
    ZL_LABEL(EXTRAINFO_PROTECTED, "isProtected"),
    ZL_LABEL(EXTRAINFO_INVULNERABLE, "isInvulnerable"),
    ZL_LABEL(EXTRAINFO_MEMORY, "memory"),
    ZL_LABEL(EXTRAINFO_TRUE, "true"),
    ZL_LABEL(EXTRAINFO_FALSE, "false"),
    ZL_LABEL(EXTRAINFO_NULL, ""),
    ZL_LABEL(EXTRAINFO_MALE, "male"),
    ZL_LABEL(EXTRAINFO_FEMALE, "female"),
    ZL_LABEL(POSITIONINFO, "positon"),
    ZL_LABEL(POSITIONINFO_POSX, "POS-X"),
    ZL_LABEL(POSITIONINFO_POSY, "POS-Y"),
    ZL_LABEL(POSITIONINFO_POSZ, "POS-Z"),
    ZL_LABEL(POSITIONINFO_ROTX, "ROT-X"),
    ZL_LABEL(POSITIONINFO_ROTY, "ROT-Y"),
    ZL_LABEL(POSITIONINFO_ROTZ, "ROT-Z"),
    ZL_LABEL(CELLINFO, "cell"),
    ZL_LABEL(CELLINFO_ISINTERIOR, "isInterior"),
    ZL_LABEL(LOCATIONINFO, "location"),
    ZL_LABEL(WORLDSPACEINFO, "worldspace"),
    ZL_LABEL(ENCOUNTERZONEINFO, "encounterZone"),
    ZL_LABEL(ENCOUNTERZONEINFO_MINLEVEL, "minLevel"),
    ZL_LABEL(ENCOUNTERZONEINFO_MAXLEVEL, "maxLevel"),
    ZL_LABEL(ENCOUNTERZONEINFO_CURRENTLEVEL, "currentLevel"),
    ZL_LABEL(ENCOUNTERZONEINFO_NEVERRESET, "neverReset"),
    ZL_LABEL(ENCOUNTERZONEINFO_DISABLEBOUNDARY, "disableBoundary"),
    ZL_LABEL(ENCOUNTERZONEINFO_MATCHPCLEVEL, "matchPCLevel"),
    ZL_LABEL(ENCOUNTERZONEINFO_ISWORKSHOP, "isWorkshop"),
    ZL_LABEL(ENCOUNTERZONEINFO_LOCATIONID, "locationID"),
    ZL_LABEL(PERKINFO, "perks"),
    ZL_LABEL(PERKINFO_LEVEL, "level"),
    ZL_LABEL(PERKINFO_RANK, "rank"),
    ZL_LABEL(FACTIONINFO, "factions"),
    ZL_LABEL(FACTIONINFO_RANK, "rank"),
    ZL_LABEL(FACTIONINFO_MERCHANTFACTION, "isMerchantFaction"),
    ZL_LABEL(FACTIONINFO_MERCHANTCONTAINERID, "merchantContainerID"),
    ZL_LABEL(EFFECTINFO, "activeEffects"),
    ZL_LABEL(EFFECTINFO_ELAPSED, "elapsed"),
    ZL_LABEL(EFFECTINFO_DURATION, "duration"),
    ZL_LABEL(EFFECTINFO_MAGNITUDE, "magnitude"),
    ZL_LABEL(EFFECTINFO_INACTIVE, "Inactive"),
    ZL_LABEL(EFFECTINFO_DETRIMENTAL, "detrimental"),
    ZL_LABEL(EFFECTINFO_MODIFIEDAV, "modifiedActorValue"),
    ZL_LABEL(EFFECTINFO_SPELLNAME, "spellName"),
    ZL_LABEL(EFFECTINFO_SPELLID, "spellID"),
    ZL_LABEL(EFFECTINFO_SPELLMOD, "spellMod"),
    ZL_LABEL(EFFECTINFO_SPELLTYPE, "spellType"),
    ZL_LABEL(AVINFO, "actorValues"),
    ZL_LABEL(AVINFO_TYPE, "type"),
    ZL_LABEL(AVINFO_BASEVALUE, "baseValue"),
    ZL_LABEL(AVINFO_CURRENTVALUE, "currentValue"),
    ZL_LABEL(EQUIPMENTINFO, "equipments"),
    ZL_LABEL(EQUIPMENTINFO_SLOTINDEX, "slotIndex"),
    ZL_LABEL(EQUIPMENTINFO_HEALTH, "health"),
    ZL_LABEL(EQUIPMENTINFO_CHARGE, "charge"),
    ZL_LABEL(EQUIPMENTINFO_CLASS, "class"),
    ZL_LABEL(EQUIPMENTINFO_AMMO, "ammo"),
    ZL_LABEL(EQUIPMENTINFO_SPEED, "speed"),
    ZL_LABEL(EQUIPMENTINFO_RANGE, "range"),
    ZL_LABEL(EQUIPMENTINFO_ACCURACY, "accuracy"),
    ZL_LABEL(EQUIPMENTINFO_VALUE, "value"),
    ZL_LABEL(EQUIPMENTINFO_WEIGHT, "weight"),
}};

#undef ZL_LABEL

// Compares each entry's label with its index. If the first two lines were swapped, index 0 would
// hold EXTRAINFO_BASEID, whose value is 1, and the check would fail.
constexpr bool DefinitionsFollowEnumOrder() {
    for (std::size_t i = 0; i < kLabelDefinitions.size(); ++i) {
        // Entries missing from the end of the initializer are zero-filled, so their key is null.
        // The key test catches them even where a zero label would match its index, as at index 0.
        if (kLabelDefinitions[i].key == nullptr ||
            static_cast<std::size_t>(kLabelDefinitions[i].label) != i) {
            return false;
        }
    }
    return true;
}
static_assert(DefinitionsFollowEnumOrder(), "label definitions must list every Label in order");

// Copies the literals into strings of their own, so that a label can later be replaced without
// touching the built-in text.
std::array<std::string, kLabelCount> BuiltInTexts() {
    std::array<std::string, kLabelCount> texts;
    for (std::size_t i = 0; i < kLabelCount; ++i) {
        texts[i] = kLabelDefinitions[i].builtInText;
    }
    return texts;
}

// Every label holds its built-in text from static start-up until the translations are read.
std::array<std::string, kLabelCount> LabelTable = BuiltInTexts();

// A value cast from outside the enum must not index past the tables.
bool IsKnown(Label label) {
    // The cast gives an unsigned value, so one upper bound is enough: 74, the last label, passes
    // and 75 does not.
    return static_cast<std::size_t>(label) < kLabelCount;
}

}  // namespace

// Returns a pointer into the label's own string. Setting that label again may move or rewrite the
// characters, so callers should not keep the pointer across a SetLabelText.
const char* LabelText(Label label) {
    return IsKnown(label) ? LabelTable[static_cast<std::size_t>(label)].c_str() : "";
}

// Read from the constant table, so the key stays the same whatever text the label is given, and
// the pointer stays valid for the whole run.
const char* LabelKey(Label label) {
    return IsKnown(label) ? kLabelDefinitions[static_cast<std::size_t>(label)].key : "";
}

const char* LabelBuiltInText(Label label) {
    return IsKnown(label) ? kLabelDefinitions[static_cast<std::size_t>(label)].builtInText : "";
}

// An unknown label is ignored without a report. The table is written without a lock, so this must
// not run while another thread reads labels.
void SetLabelText(Label label, const char* text) {
    if (IsKnown(label)) {
        // Null is replaced before the assignment, because a std::string must not be assigned a
        // null pointer.
        LabelTable[static_cast<std::size_t>(label)] = text != nullptr ? text : "";
    }
}

}  // namespace labels
