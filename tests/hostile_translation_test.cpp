// Translations and names the plugin must never trust: printf directives in a label or a name are
// text, and a label or name too long for the 260-byte line buffer is cut there, in every line of
// a world where every section of "GetExtraData" has something to show.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "labels/translations.h"
#include "world/scenario.h"

namespace {

constexpr std::size_t kLineLimit = 259;
constexpr const char* kDirectives = "%s%n%08X%%%";

// One actor with a line in every section: its own lines with the level multiplier, position and
// places, perks, factions with a merchant container, active and inactive effects, actor values,
// and equipment with a charged ammunition, a weapon with all six damage kinds and armour with all
// six resistances. Names and file names are written @tag@ and filled in by the test.
constexpr const char* kWorldTemplate = R"({
  "files": ["Fallout4.esm", "@file@"],
  "forms": [
    {"id": "00020593", "type": "NPC_", "name": "@leveled base@", "files": ["Fallout4.esm", "@file@"],
     "flags": "0x000008A3", "level": 1500, "minLevel": 5, "maxLevel": 40,
     "factions": [{"faction": "0001C21C", "rank": 0}, {"faction": "000A1B85", "rank": -1}]},
    {"id": "FF000A2C", "type": "NPC_", "name": "@base@"},
    {"id": "00013746", "type": "RACE", "name": "@race@", "files": ["Fallout4.esm"]},
    {"id": "000002D5", "type": "AVIF", "name": "@action points@", "kind": 0, "files": ["Fallout4.esm"]},
    {"id": "000002D4", "type": "AVIF", "name": "@health@", "kind": 0, "files": ["Fallout4.esm"]},
    {"id": "000002C2", "type": "AVIF", "name": "@strength@", "kind": 1, "files": ["@file@"]},
    {"id": "0000003C", "type": "WRLD", "name": "@worldspace@", "files": ["Fallout4.esm"]},
    {"id": "0000D8E1", "type": "CELL", "name": "@cell@", "interior": false, "files": ["@file@"]},
    {"id": "0001F228", "type": "LCTN", "name": "@location@", "files": ["Fallout4.esm"]},
    {"id": "0001F229", "type": "ECZN", "minLevel": 5, "maxLevel": 200, "currentLevel": 12,
     "flags": "0x0F", "location": "0001F228", "files": ["@file@"]},
    {"id": "0004A0B5", "type": "PERK", "name": "@perk@", "level": 25, "files": ["@file@"]},
    {"id": "0004A0A1", "type": "PERK", "level": 3, "files": ["Fallout4.esm"]},
    {"id": "000A1B85", "type": "FACT", "name": "@faction@", "files": ["@file@"]},
    {"id": "0001C21C", "type": "FACT", "name": "@traders@", "vendor": true,
     "merchantContainer": "0010B2C9", "files": ["Fallout4.esm"]},
    {"id": "0002A1C0", "type": "CONT", "name": "@chest@", "files": ["Fallout4.esm"]},
    {"id": "00024056", "type": "MGEF", "name": "@restore@", "actorValue": "000002D4", "files": ["@file@"]},
    {"id": "0001F3A2", "type": "MGEF", "name": "@poison@", "formFlags": "0x4", "effectFlags": "0x1",
     "actorValue": "000002C2", "files": ["Fallout4.esm"]},
    {"id": "00023736", "type": "ALCH", "name": "@stimpak@", "files": ["@file@"]},
    {"id": "0001F3A0", "type": "ENCH", "name": "@irradiated@", "files": ["Fallout4.esm"]},
    {"id": "01000A10", "type": "AMMO", "name": "@cartridge@", "value": 1, "weight": 0.0, "files": ["@file@"]},
    {"id": "01000A11", "type": "WEAP", "name": "@pistol@", "weaponType": 9, "ammo": "01000A10",
     "rangedSpeed": 1.0, "range": 80.0, "accuracy": 55.0,
     "damage": [{"kind": 1, "amount": 18.0}, {"kind": 2, "amount": 1.0}, {"kind": 3, "amount": 4.5},
                {"kind": 4, "amount": 2.0}, {"kind": 5, "amount": 3.0}, {"kind": 6, "amount": 2.25}],
     "value": 43, "weight": 2.5, "files": ["@file@"]},
    {"id": "0010B5C3", "type": "KYWD", "files": ["Fallout4.esm"]},
    {"id": "01000B20", "type": "ARMO", "name": "@cuirass@", "value": 160, "weight": 12.0,
     "maxCondition": 120, "keywords": ["0010B5C3"],
     "resistances": [{"kind": 1, "amount": 25.0}, {"kind": 2, "amount": 1.0}, {"kind": 3, "amount": 5.0},
                     {"kind": 4, "amount": 12.0}, {"kind": 5, "amount": 2.0}, {"kind": 6, "amount": 3.0}],
     "files": ["@file@"]},
    {"id": "01000B22", "type": "WEAP", "name": "@cudgel@", "weaponType": 4, "meleeSpeed": 1,
     "damage": [{"kind": 1, "amount": 22.0}], "value": 18, "weight": 3.0, "files": ["@file@"]},
    {"id": "01000B23", "type": "AMMO", "name": "@cell ammo@", "keywords": ["0010B5C2"],
     "value": 200, "weight": 2.0, "files": ["@file@"]},
    {"id": "01000B24", "type": "ARMA", "files": ["@file@"]}
  ],
  "references": [
    {"id": "0010B2C9", "base": "0002A1C0", "files": ["Fallout4.esm"]},
    {
      "id": "0010C3F1", "type": "ACHR", "base": "FF000A2C", "files": ["Fallout4.esm"],
      "leveledBase": "00020593", "race": "00013746", "level": 12,
      "actorValues": {"000002D4": 37.9, "000002D5": 90, "000002C2": 6},
      "storedActorValues": [{"id": "000002C2", "value": 5}, {"id": "000002D4", "value": 100}],
      "position": [-1234.5678, 2048.25, 96], "rotation": [0, 0, 3.1415927],
      "cell": "0000D8E1", "location": "0001F228", "worldspace": "0000003C",
      "encounterZone": "0001F229",
      "perks": [{"perk": "0004A0B5", "rank": 2}, {"perk": "0004A0A1", "rank": 1}],
      "factionChanges": [{"faction": "0001C21C", "rank": 2}],
      "activeEffects": {"inUse": 0, "effects": [
        {"effect": "00024056", "source": "00023736", "elapsed": 3.5, "duration": 10, "magnitude": 12.345},
        {"effect": "0001F3A2", "source": "0001F3A0", "elapsed": 120, "duration": 0, "magnitude": -2.5,
         "flags": "0x8000"}
      ]},
      "equipment": [
        {"slot": 0, "item": "01000A11"},
        {"slot": 3, "item": "01000B20"},
        {"slot": 9, "item": "01000B24"},
        {"slot": 13, "item": "01000B22"},
        {"slot": 42, "item": "01000B23"}
      ],
      "inventory": [
        {"item": "01000A10", "stacks": [{"count": 48}]},
        {"item": "01000A11", "stacks": [{"count": 1, "equipped": true, "extraData": {
          "displayText": "@lucky pistol@",
          "instance": {"weaponType": 9, "ammo": "01000A10", "weight": 2.1, "rangedSpeed": 1.15,
                       "range": 96.0, "accuracy": 61.5}}}]},
        {"item": "01000B20", "stacks": [{"equipped": true, "extraData": {"condition": 57.8}}]},
        {"item": "01000B22", "stacks": [{"equipped": true}]},
        {"item": "01000B23", "stacks": [{"count": 3}, {"count": 1, "equipped": 4,
                                                       "extraData": {"charge": 75}}]}
      ]
    }
  ],
  "selected": "0010C3F1"
})";

// Labels that stand in for a value; every other label starts some line of the world.
const std::set<std::string> kValueLabels = {"EXTRAINFO_TRUE", "EXTRAINFO_FALSE", "EXTRAINFO_NULL",
                                            "EXTRAINFO_MALE", "EXTRAINFO_FEMALE"};

// The lines of perks, factions and effects are their names as they are, not formatted: they reach
// the console whole.
const std::set<std::string> kUnformattedNameTags = {"perk", "traders", "restore", "poison"};

// The texts of every line: "text", or "key" and "value", at every depth.
void CollectTexts(const sim::UiTree& list, std::vector<std::string>* texts) {
    for (const sim::UiTree& entry : list.elements) {
        for (const char* member : {"text", "key", "value"}) {
            if (const sim::UiTree* text = entry.Member(member)) {
                texts->push_back(text->text);
            }
        }
        if (const sim::UiTree* sub = entry.Member("extraInfo")) {
            CollectTexts(*sub, texts);
        }
    }
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

class HostileTranslationTest : public testing_support::ConsoleFixture {
protected:
    // The world with each @tag@ replaced by `name(tag)`; `names` receives every name used.
    template <typename NameOf>
    void LoadWorld(NameOf name) {
        std::string json = kWorldTemplate;
        for (std::size_t open = json.find('@'); open != std::string::npos;
             open = json.find('@', open)) {
            const std::size_t close = json.find('@', open + 1);
            const std::string text = name(json.substr(open + 1, close - open - 1));
            json.replace(open, close - open + 1, text);
            names_.insert(text);
            open += text.size();
        }
        std::string error;
        ASSERT_TRUE(sim::LoadScenario(json, World(), &error)) << error;
    }

    // A translation file giving every one of the keys `text(key)`.
    template <typename TextOf>
    void TranslateEveryKey(TextOf text) {
        std::string file = "[Translations]\n";
        for (const labels::TranslationKey& key : labels::TranslationKeys()) {
            file += std::string(key.key) + "=" + text(key.key) + "\n";
        }
        WriteTranslationFile(file);
    }

    std::vector<std::string> ExtraDataTexts() {
        const sim::UiTree result = CallOnConsole("GetExtraData");
        EXPECT_EQ(result.kind, sim::UiKind::Array);
        std::vector<std::string> texts;
        CollectTexts(result, &texts);
        return texts;
    }

    // Every key's "KEY=text" log line, as the load wrote it.
    void ExpectTranslationLogLines(const std::string& (*expected)(const std::string&)) {
        const auto lines = LogLines();
        for (const labels::TranslationKey& key : labels::TranslationKeys()) {
            const std::string line = std::string(key.key) + "=" + expected(key.key);
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
    }

    std::set<std::string> names_;
};

// --- printf directives ---------------------------------------------------------------------

const std::string& HostileText(const std::string& tag) {
    static std::map<std::string, std::string> texts;
    auto [entry, added] = texts.try_emplace(tag);
    if (added) {
        entry->second = "<" + tag + ">" + kDirectives;
    }
    return entry->second;
}

// Labels, name-table entries, names and file names full of directives show as they are: each line
// is one of them followed by what its format adds, and a value holding '%' is one of them whole.
TEST_P(HostileTranslationTest, PrintfDirectivesInLabelsAndNamesAreShownLiterally) {
    TranslateEveryKey([](const char* key) { return HostileText(key); });
    LoadWorld([](const std::string& tag) { return HostileText(tag); });

    std::vector<std::string> prefixes;
    for (const labels::TranslationKey& key : labels::TranslationKeys()) {
        prefixes.push_back(HostileText(key.key));
    }
    prefixes.insert(prefixes.end(), names_.begin(), names_.end());
    prefixes.push_back("HP");
    prefixes.push_back("AP");
    std::set<std::string> valueTexts(names_);
    for (const std::string& key : kValueLabels) {
        valueTexts.insert(HostileText(key));
    }

    const std::vector<std::string> texts = ExtraDataTexts();
    ASSERT_FALSE(texts.empty());
    const std::regex tail(R"(( >|\(\d+\) >|\([A-Z_]{4}\)|: .*)?)");
    std::set<std::string> leadingTexts;
    std::set<std::string> shownValues;
    for (const std::string& text : texts) {
        EXPECT_LE(text.size(), kLineLimit) << text;
        if (!text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos) {
            continue;  // a position line's value
        }
        if (std::regex_match(text, std::regex(R"(\([A-Z_]{4}\))"))) {
            continue;  // an equipped item without a name: its record type alone
        }
        const auto prefix = std::find_if(prefixes.begin(), prefixes.end(),
                                         [&](const auto& p) { return StartsWith(text, p); });
        ASSERT_NE(prefix, prefixes.end()) << "a line that starts with no label or name: " << text;
        leadingTexts.insert(*prefix);
        const std::string rest = text.substr(prefix->size());
        EXPECT_TRUE(std::regex_match(rest, tail)) << text;
        if (StartsWith(rest, ": ") && rest.find('%') != std::string::npos) {
            EXPECT_EQ(valueTexts.count(rest.substr(2)), 1u) << text;
            shownValues.insert(rest.substr(2));
        }
    }
    // The world reaches every label and every name-table entry the translation file sets.
    for (const labels::TranslationKey& key : labels::TranslationKeys()) {
        if (kValueLabels.count(key.key) == 0) {
            EXPECT_EQ(leadingTexts.count(HostileText(key.key)), 1u) << key.key;
        }
    }
    for (const char* key :
         {"EXTRAINFO_TRUE", "EXTRAINFO_FALSE", "EXTRAINFO_NULL", "EXTRAINFO_FEMALE"}) {
        EXPECT_EQ(shownValues.count(HostileText(key)), 1u) << key;
    }
    EXPECT_EQ(shownValues.count(HostileText("file")), 1u);
    EXPECT_EQ(shownValues.count(HostileText("perk")), 1u);

    const sim::UiTree base = CallOnConsole("GetBaseData");
    for (const auto& [member, tag] :
         std::vector<std::pair<const char*, const char*>>{{"refName", "base"},
                                                          {"baseName", "leveled base"},
                                                          {"baseLastChangeModName", "file"}}) {
        const sim::UiTree* value = base.Member(member);
        ASSERT_NE(value, nullptr) << member;
        EXPECT_EQ(value->text, HostileText(tag)) << member;
    }
    ExpectTranslationLogLines(&HostileText);
}

// --- lines longer than the buffer ----------------------------------------------------------

// A translation of 300 characters, of which the label keeps 259; it starts with its key so that
// each label differs.
const std::string& LongTranslation(const std::string& key) {
    static std::map<std::string, std::string> texts;
    auto [entry, added] = texts.try_emplace(key);
    if (added) {
        entry->second = ("<" + key + ">" + std::string(300, 'x')).substr(0, 300);
    }
    return entry->second;
}

const std::string& LongLabel(const std::string& key) {
    static std::map<std::string, std::string> texts;
    auto [entry, added] = texts.try_emplace(key);
    if (added) {
        entry->second = LongTranslation(key).substr(0, kLineLimit);
    }
    return entry->second;
}

// A name of 300 bytes; a file name as long as the game's record holds (259).
std::string LongName(const std::string& tag) {
    const std::size_t length = tag == "file" ? 259 : 300;
    return ("{" + tag + "}" + std::string(length, 'y')).substr(0, length);
}

// With labels of 259 characters every line that starts with one is that label alone, whatever
// its format adds; lines that start with a 300-byte name are its first 259 bytes.
TEST_P(HostileTranslationTest, LabelsOfTheBuffersLengthFillEveryLine) {
    TranslateEveryKey([](const char* key) { return LongTranslation(key); });
    LoadWorld(&LongName);

    std::set<std::string> whole;
    for (const labels::TranslationKey& key : labels::TranslationKeys()) {
        whole.insert(LongLabel(key.key));
    }
    for (const std::string& name : names_) {
        whole.insert(name.substr(0, kLineLimit));
    }
    for (const std::string& tag : kUnformattedNameTags) {
        whole.insert(LongName(tag));
    }
    std::set<std::string> seen;
    for (const std::string& text : ExtraDataTexts()) {
        if (StartsWith(text, "HP: ") || StartsWith(text, "AP: ") ||
            text.find_first_not_of("-0123456789.") == std::string::npos || text == "(ARMA)") {
            continue;
        }
        EXPECT_EQ(whole.count(text), 1u) << text.size() << " characters: " << text;
        seen.insert(text);
    }
    for (const labels::TranslationKey& key : labels::TranslationKeys()) {
        if (kValueLabels.count(key.key) == 0) {
            EXPECT_EQ(seen.count(LongLabel(key.key)), 1u) << key.key;
        }
    }

    // "GetBaseData" formats no name: they reach the console whole.
    const sim::UiTree base = CallOnConsole("GetBaseData");
    ASSERT_NE(base.Member("refName"), nullptr);
    EXPECT_EQ(base.Member("refName")->text, LongName("base"));
    ASSERT_NE(base.Member("baseDefineModName"), nullptr);
    EXPECT_EQ(base.Member("baseDefineModName")->text, "Fallout4.esm");
    ASSERT_NE(base.Member("baseLastChangeModName"), nullptr);
    EXPECT_EQ(base.Member("baseLastChangeModName")->text, LongName("file"));
    ExpectTranslationLogLines(&LongLabel);
}

// With the built-in labels a long name is cut where the buffer ends: the line is exactly 259
// characters, what its format put before the name, then the name's first bytes.
TEST_P(HostileTranslationTest, LongNamesAreCutWhereTheBufferEnds) {
    LoadWorld(&LongName);

    std::set<std::string> cutNames;
    std::set<std::string> wholeNames;
    for (const std::string& text : ExtraDataTexts()) {
        const std::size_t start = text.find('{');
        if (start == std::string::npos) {
            continue;
        }
        const std::size_t close = text.find('}', start);
        ASSERT_NE(close, std::string::npos) << text;
        const std::string name = LongName(text.substr(start + 1, close - start - 1));
        ASSERT_EQ(names_.count(name), 1u) << text;
        if (start == 0 && text == name) {
            EXPECT_EQ(kUnformattedNameTags.count(text.substr(1, close - 1)), 1u) << text;
            wholeNames.insert(text.substr(1, close - 1));
            continue;
        }
        EXPECT_EQ(text.size(), kLineLimit) << text;
        EXPECT_EQ(text, (text.substr(0, start) + name).substr(0, kLineLimit));
        cutNames.insert(name);
    }
    // Names reach the lines of every section that shows names.
    for (const char* tag : {"race", "cell", "location", "worldspace", "stimpak", "irradiated",
                            "strength", "pistol", "cuirass", "cartridge", "file"}) {
        EXPECT_EQ(cutNames.count(LongName(tag)), 1u) << tag;
    }
    EXPECT_EQ(wholeNames, kUnformattedNameTags);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(HostileTranslationTest);

}  // namespace
