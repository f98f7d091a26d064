// The template shipped to translators must list every key the plugin reads, in reading order,
// with the built-in texts, so that an untouched copy changes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "labels/translations.h"
#include "platform/ini_reader.h"

#ifndef ZEPHYRLENS_DIST_DIR
#error "ZEPHYRLENS_DIST_DIR must name the folder that holds the shipped files"
#endif

namespace {

const char* const kTemplatePath = ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini";

// Binary mode keeps the bytes as they lie in the file, with the CR of a CR LF line end. A file
// that cannot be opened gives an empty string and no error, so callers ASSERT that the text is not
// empty before they use it.
std::string ReadTemplate() {
    std::ifstream file(kTemplatePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Keys in file order: every line that is neither blank, a comment nor a section header.
std::vector<std::string> KeysInFileOrder(const std::string& text) {
    // For "A=1\r\nB=2" the first pass finds the line feed at 4, drops the CR and keeps "A"; the
    // second starts at 5, finds no line feed, takes 8 as the end and keeps "B".
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        // Moved on before the `continue` below, which would otherwise repeat the same line
        // forever. After a last line without a line feed it is size + 1, which ends the loop as
        // well.
        start = end + 1;
        // back() and front() need a view that is not empty, hence the test for empty before each.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Only the first character is looked at and nothing is trimmed: a comment or header with
        // blanks before it, or a line of blanks, counts as a key and fails the comparison.
        if (line.empty() || line.front() == ';' || line.front() == '[') {
            continue;
        }
        // Without '=' find gives npos and substr takes the whole line, so a stray line shows up as
        // a key instead of being passed over.
        keys.emplace_back(line.substr(0, line.find('=')));
    }
    return keys;
}

TEST(TranslationTemplate, ListsEveryKeyInReadingOrderAndNothingElse) {
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    std::vector<std::string> expected;
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        expected.emplace_back(entry.key);
    }
    // The vectors are equal only with the same keys in the same places, so an extra, absent,
    // repeated or moved key fails. Sections and values play no part here.
    EXPECT_EQ(KeysInFileOrder(text), expected);
}

// Every key the plugin reads with the built-in text it keeps without a file, in reading order,
// transcribed apart from the plugin's own table: a key or text changed there fails here.
const struct {
    // The position counts: entry i is compared with entry i of the plugin's table, so a new key
    // goes in at the same place in both.
    const char* key;
    // Compared letter for letter. It may be empty, as for EXTRAINFO_NULL, but not null, since a
    // std::string is built from it below.
    const char* builtInText;
} kKeys[] = {
    {"EXTRAINFO_ID", "ID"},
    {"EXTRAINFO_BASEID", "baseID"},
    {"EXTRAINFO_TYPE", "type"},
    {"EXTRAINFO_NAME", "name"},
    {"EXTRAINFO_MOD", "mod"},
    {"EXTRAINFO_RACE", "race"},
    {"EXTRAINFO_RACEID", "raceID"},
    {"EXTRAINFO_SEX", "sex"},
    {"EXTRAINFO_LEVEL", "level"},
    {"EXTRAINFO_MINLEVEL", "minLevel"},
    {"EXTRAINFO_MAXLEVEL", "maxLevel"},
    {"EXTRAINFO_PCLVMULT", "PCLevelMult"},
    {"EXTRAINFO_UNIQUE", "isUnique"},
    {"EXTRAINFO_ESSENTIAL", "isEssential"},
    {"EXTRAINFO_PROTECTED", "isProtected"},
    {"EXTRAINFO_INVULNERABLE", "isInvulnerable"},
    {"EXTRAINFO_MEMORY", "memory"},
    {"EXTRAINFO_TRUE", "true"},
    {"EXTRAINFO_FALSE", "false"},
    {"EXTRAINFO_NULL", ""},
    {"EXTRAINFO_MALE", "male"},
    {"EXTRAINFO_FEMALE", "female"},
    {"POSITIONINFO", "positon"},
    {"POSITIONINFO_POSX", "POS-X"},
    {"POSITIONINFO_POSY", "POS-Y"},
    {"POSITIONINFO_POSZ", "POS-Z"},
    {"POSITIONINFO_ROTX", "ROT-X"},
    {"POSITIONINFO_ROTY", "ROT-Y"},
    {"POSITIONINFO_ROTZ", "ROT-Z"},
    {"CELLINFO", "cell"},
    {"CELLINFO_ISINTERIOR", "isInterior"},
    {"LOCATIONINFO", "location"},
    {"WORLDSPACEINFO", "worldspace"},
    {"ENCOUNTERZONEINFO", "encounterZone"},
    {"ENCOUNTERZONEINFO_MINLEVEL", "minLevel"},
    {"ENCOUNTERZONEINFO_MAXLEVEL", "maxLevel"},
    {"ENCOUNTERZONEINFO_CURRENTLEVEL", "currentLevel"},
    {"ENCOUNTERZONEINFO_NEVERRESET", "neverReset"},
    {"ENCOUNTERZONEINFO_DISABLEBOUNDARY", "disableBoundary"},
    {"ENCOUNTERZONEINFO_MATCHPCLEVEL", "matchPCLevel"},
    {"ENCOUNTERZONEINFO_ISWORKSHOP", "isWorkshop"},
    {"ENCOUNTERZONEINFO_LOCATIONID", "locationID"},
    {"PERKINFO", "perks"},
    {"PERKINFO_LEVEL", "level"},
    {"PERKINFO_RANK", "rank"},
    {"FACTIONINFO", "factions"},
    {"FACTIONINFO_RANK", "rank"},
    {"FACTIONINFO_MERCHANTFACTION", "isMerchantFaction"},
    {"FACTIONINFO_MERCHANTCONTAINERID", "merchantContainerID"},
    {"EFFECTINFO", "activeEffects"},
    {"EFFECTINFO_ELAPSED", "elapsed"},
    {"EFFECTINFO_DURATION", "duration"},
    {"EFFECTINFO_MAGNITUDE", "magnitude"},
    {"EFFECTINFO_INACTIVE", "Inactive"},
    {"EFFECTINFO_DETRIMENTAL", "detrimental"},
    {"EFFECTINFO_MODIFIEDAV", "modifiedActorValue"},
    {"EFFECTINFO_SPELLNAME", "spellName"},
    {"EFFECTINFO_SPELLID", "spellID"},
    {"EFFECTINFO_SPELLMOD", "spellMod"},
    {"EFFECTINFO_SPELLTYPE", "spellType"},
    {"AVINFO", "actorValues"},
    {"AVINFO_TYPE", "type"},
    {"AVINFO_BASEVALUE", "baseValue"},
    {"AVINFO_CURRENTVALUE", "currentValue"},
    {"EQUIPMENTINFO", "equipments"},
    {"EQUIPMENTINFO_SLOTINDEX", "slotIndex"},
    {"EQUIPMENTINFO_HEALTH", "health"},
    {"EQUIPMENTINFO_CHARGE", "charge"},
    {"EQUIPMENTINFO_CLASS", "class"},
    {"EQUIPMENTINFO_AMMO", "ammo"},
    {"EQUIPMENTINFO_SPEED", "speed"},
    {"EQUIPMENTINFO_RANGE", "range"},
    {"EQUIPMENTINFO_ACCURACY", "accuracy"},
    {"EQUIPMENTINFO_VALUE", "value"},
    {"EQUIPMENTINFO_WEIGHT", "weight"},
    {"EQUIPMENTINFO_PHYSICALDAMAGE", "PHYSICAL DAMAGE"},
    {"EQUIPMENTINFO_POISONDAMAGE", "POISON DAMAGE"},
    {"EQUIPMENTINFO_FIREDAMAGE", "FIRE DAMAGE"},
    {"EQUIPMENTINFO_ENERGYDAMAGE", "ENERGY DAMAGE"},
    {"EQUIPMENTINFO_FROSTDAMAGE", "FROST DAMAGE"},
    {"EQUIPMENTINFO_RADDAMAGE", "RADIATION DAMAGE"},
    {"EQUIPMENTINFO_PHYSICALRESIST", "PHYSICAL RESIST"},
    {"EQUIPMENTINFO_POISONRESIST", "POISON RESIST"},
    {"EQUIPMENTINFO_FIRERESIST", "FIRE RESIST"},
    {"EQUIPMENTINFO_ENERGYRESIST", "ENERGY RESIST"},
    {"EQUIPMENTINFO_FROSTRESIST", "FROST RESIST"},
    {"EQUIPMENTINFO_RADRESIST", "RADIATION RESIST"},
};

TEST(TranslationTemplate, KeysAndBuiltInTextsAreTheDescribedOnes) {
    const auto& keys = labels::TranslationKeys();
    // The loop indexes kKeys up to the plugin's count, so unequal sizes must stop the test before
    // it can read past the end.
    ASSERT_EQ(keys.size(), std::size(kKeys));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare
        // addresses.
        EXPECT_STREQ(keys[i].key, kKeys[i].key) << "key " << i + 1;
        EXPECT_STREQ(keys[i].builtInText, kKeys[i].builtInText) << kKeys[i].key;
    }
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;
    // The loop above holds the plugin's table to kKeys; this one holds the shipped file to it,
    // through a lookup that names the section, which KeysInFileOrder passes over.
    for (const auto& [key, builtInText] : kKeys) {
        EXPECT_EQ(platform::FindIniValue(text, labels::kTranslationSection, key),
                  std::string(builtInText))
            << key;
    }
}

TEST(TranslationTemplate, GivesEveryKeyItsBuiltInText) {
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    // The texts come from the plugin's own table and not from kKeys, so this tells whether file
    // and plugin agree even when kKeys differs from both.
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        EXPECT_EQ(platform::FindIniValue(text, labels::kTranslationSection, entry.key),
                  std::string(entry.builtInText))
            << entry.key;
    }
}

}  // namespace
