// The template shipped to translators must list every key the plugin reads, in reading order,
// with the built-in texts, so that an untouched copy changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "key_lines.h"
#include "labels/translations.h"
#include "platform/ini_reader.h"

#ifndef ZEPHYRLENS_DIST_DIR
#error "ZEPHYRLENS_DIST_DIR must name the folder that holds the shipped files"
#endif

namespace {

// Checks the shipped translation template against two references: the plugin's own key table and a
// separate list of keys and texts written out below. The first test compares the template's key
// lines with the table as whole sequences. The second walks the separate list through the table in
// order, then looks up the same keys in the template. The third looks up each table entry in the
// template, which also covers keys the separate list lacks. The tests share no state, since each
// reads the template anew, so they can run in any order.
const char* const kTemplatePath = ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini";

// An empty result counts as a failed read: every caller asserts that the text is not empty before
// using it.
std::string ReadTemplate() {
    return testing_support::ReadFileBytes(kTemplatePath);
}

TEST(TranslationTemplate, ListsEveryKeyInReadingOrderAndNothingElse) {
    const std::string text = ReadTemplate();
    // A fatal assertion ends the test here, so an unreadable template gives one message naming the
    // path instead of a mismatch over the whole key list.
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    std::vector<std::string> expected;
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        expected.emplace_back(entry.key);
    }
    std::vector<std::string> inFile;
    for (const testing_support::KeyLine& line : testing_support::KeyLines(text)) {
        inFile.push_back(line.key);
    }
    // Comparing whole vectors makes order and count matter: a missing, extra, repeated or swapped
    // key line fails, even when the set of keys is the same.
    EXPECT_EQ(inFile, expected);
}

// The described keys with the built-in texts they keep without a file, in reading order,
// transcribed apart from the plugin's own table: a key renamed, dropped or moved there, or a text
// changed, fails here. Labels added since may stand between them.
const struct {
    const char* key;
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

// One forward pass over the table checks order and texts together. Each search resumes just after
// the previous match, so table entries absent from the list are skipped, while a listed key that
// now stands before an earlier listed one is not found.
TEST(TranslationTemplate, DescribedKeysKeepTheirOrderAndBuiltInTexts) {
    const auto& keys = labels::TranslationKeys();
    // If EXTRAINFO_BASEID moved to just after EXTRAINFO_MOD, it would still be found there, and
    // the search would go on behind it. EXTRAINFO_TYPE, EXTRAINFO_NAME and EXTRAINFO_MOD would
    // then be reported, though only one key had moved.
    auto next = keys.begin();  // where the search for the next described key starts
    for (const auto& [key, builtInText] : kKeys) {
        const auto found = std::find_if(next, keys.end(), [&](const labels::TranslationKey& entry) {
            // The string_view makes this compare characters; two plain char pointers would be
            // compared by address.
            return std::string_view(entry.key) == key;
        });
        if (found == keys.end()) {
            // The message names the entry matched last. With no match yet there is no previous
            // element to step back to, hence the separate wording for the start.
            ADD_FAILURE() << key << " is not in the table after "
                          << (next == keys.begin() ? "its start" : std::prev(next)->key);
            // The search position stays where it was, so one absent key doesn't make the keys
            // after it fail too.
            continue;
        }
        EXPECT_STREQ(found->builtInText, builtInText) << key;
        // Starting one past the match keeps an entry from matching twice. After the table's last
        // entry this equals the end, and any further listed key is reported as absent.
        next = std::next(found);
    }
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;
    // The template is held to the transcribed texts here, so the same accidental change made in
    // both the table and the template still fails.
    for (const auto& [key, builtInText] : kKeys) {
        EXPECT_EQ(platform::FindIniValue(text, labels::kTranslationSection, key),
                  std::string(builtInText))
            << key;
    }
}

// Lookup is by key, so the order of lines plays no part here. A label newly added to the table
// needs its line and text in the template for this to pass, even if the list above doesn't mention
// it.
TEST(TranslationTemplate, GivesEveryKeyItsBuiltInText) {
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        EXPECT_EQ(platform::FindIniValue(text, labels::kTranslationSection, entry.key),
                  std::string(entry.builtInText))
            << entry.key;
    }
}

}  // namespace
