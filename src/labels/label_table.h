#pragma once
// The labels that begin the inspector's lines. Each is named by its translation key, starts as
// its built-in text and may be replaced once, while the plugin loads, from the translation file.

#include <cstddef>
#include <cstdint>

namespace labels {

// In the order the translation file's keys are read.
enum class Label : std::uint8_t {
    EXTRAINFO_ID,
    EXTRAINFO_BASEID,
    EXTRAINFO_TYPE,
    EXTRAINFO_NAME,
    EXTRAINFO_MOD,
    EXTRAINFO_RACE,
    EXTRAINFO_RACEID,
    EXTRAINFO_SEX,
    EXTRAINFO_LEVEL,
    EXTRAINFO_MINLEVEL,
    EXTRAINFO_MAXLEVEL,
    EXTRAINFO_PCLVMULT,
    EXTRAINFO_UNIQUE,
    EXTRAINFO_ESSENTIAL,
    EXTRAINFO_PROTECTED,
    EXTRAINFO_INVULNERABLE,
    EXTRAINFO_MEMORY,
    EXTRAINFO_TRUE,
    EXTRAINFO_FALSE,
    EXTRAINFO_NULL,
    EXTRAINFO_MALE,
    EXTRAINFO_FEMALE,
    POSITIONINFO,
    POSITIONINFO_POSX,
    POSITIONINFO_POSY,
    POSITIONINFO_POSZ,
    POSITIONINFO_ROTX,
    POSITIONINFO_ROTY,
    POSITIONINFO_ROTZ,
    CELLINFO,
    CELLINFO_ISINTERIOR,
    LOCATIONINFO,
    WORLDSPACEINFO,
    ENCOUNTERZONEINFO,
    ENCOUNTERZONEINFO_MINLEVEL,
    ENCOUNTERZONEINFO_MAXLEVEL,
    ENCOUNTERZONEINFO_CURRENTLEVEL,
    ENCOUNTERZONEINFO_NEVERRESET,
    ENCOUNTERZONEINFO_DISABLEBOUNDARY,
    ENCOUNTERZONEINFO_MATCHPCLEVEL,
    ENCOUNTERZONEINFO_ISWORKSHOP,
    ENCOUNTERZONEINFO_LOCATIONID,
    PERKINFO,
    PERKINFO_LEVEL,
    PERKINFO_RANK,
    FACTIONINFO,
    FACTIONINFO_RANK,
    FACTIONINFO_MERCHANTFACTION,
    FACTIONINFO_MERCHANTCONTAINERID,
    EFFECTINFO,
    EFFECTINFO_ELAPSED,
    EFFECTINFO_DURATION,
    EFFECTINFO_MAGNITUDE,
    EFFECTINFO_INACTIVE,
    EFFECTINFO_DETRIMENTAL,
    EFFECTINFO_MODIFIEDAV,
    EFFECTINFO_SPELLNAME,
    EFFECTINFO_SPELLID,
    EFFECTINFO_SPELLMOD,
    EFFECTINFO_SPELLTYPE,
    AVINFO,
    AVINFO_TYPE,
    AVINFO_BASEVALUE,
    AVINFO_CURRENTVALUE,
    EQUIPMENTINFO,
    EQUIPMENTINFO_SLOTINDEX,
    EQUIPMENTINFO_HEALTH,
    EQUIPMENTINFO_CHARGE,
    EQUIPMENTINFO_CLASS,
    EQUIPMENTINFO_AMMO,
    EQUIPMENTINFO_SPEED,
    EQUIPMENTINFO_RANGE,
    EQUIPMENTINFO_ACCURACY,
    EQUIPMENTINFO_VALUE,
    EQUIPMENTINFO_WEIGHT,
};

inline constexpr std::size_t kLabelCount = 75;
static_assert(static_cast<std::size_t>(Label::EQUIPMENTINFO_WEIGHT) + 1 == kLabelCount);

// The label's current text; valid until the label is next set.
const char* LabelText(Label label);
// The translation key, which is also the enumerator's name.
const char* LabelKey(Label label);
const char* LabelBuiltInText(Label label);

// Copies `text` into the label (null counts as empty). Only the translation loader calls this.
void SetLabelText(Label label, const char* text);

}  // namespace labels
