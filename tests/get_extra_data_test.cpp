// "GetExtraData": the lines describing the actor selected in the console, read from the
// simulated world through the plugin module.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game_numbers.h"
#include "listed_lines.h"
#include "ui/ui_render.h"
#include "world/scenario.h"

using namespace sim::game_numbers;

namespace {

using testing_support::Lines;
using testing_support::TextOf;
using testing_support::Texts;

constexpr const char* kPositionHeader = "positon >";
const Lines kCountedHeaders = {"perks(0) >", "factions(0) >", "activeEffects(0) >",
                               "actorValues(0) >", "equipments(0) >"};

// The lines before the position header: the actor's own lines.
Lines OwnLines(const sim::UiTree& list) {
    Lines texts = Texts(list);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == kPositionHeader) {
            texts.resize(i);
            break;
        }
    }
    return texts;
}

// The headers between the position header and the counted sections.
Lines PlaceHeaders(const sim::UiTree& list) {
    Lines places;
    bool afterPosition = false;
    for (const std::string& text : Texts(list)) {
        if (text == kCountedHeaders.front()) {
            break;
        }
        if (afterPosition) {
            places.push_back(text);
        }
        afterPosition = afterPosition || text == kPositionHeader;
    }
    return places;
}

// The sub-list of the top-level header with that text; null when there is no such header or it
// has no sub-list.
const sim::UiTree* SubList(const sim::UiTree& list, const std::string& header) {
    for (const sim::UiTree& entry : list.elements) {
        if (TextOf(entry) == header) {
            return entry.Member("extraInfo");
        }
    }
    return nullptr;
}

Lines SubLines(const sim::UiTree& list, const std::string& header) {
    const sim::UiTree* sub = SubList(list, header);
    return sub != nullptr ? Texts(*sub) : Lines{"(no sub-list under " + header + ")"};
}

// Every line, sub-lines too, carries the standard filter flag as an unsigned integer.
void ExpectStandardFlags(const sim::UiTree& list) {
    for (const sim::UiTree& entry : list.elements) {
        const sim::UiTree* flag = entry.Member("filterFlag");
        ASSERT_NE(flag, nullptr) << TextOf(entry);
        EXPECT_EQ(flag->kind, sim::UiKind::UInt) << TextOf(entry);
        EXPECT_EQ(flag->uint32, 2u) << TextOf(entry);
        if (const sim::UiTree* sub = entry.Member("extraInfo")) {
            ExpectStandardFlags(*sub);
        }
    }
}

std::string Address(const void* object) {
    char text[40];
    std::snprintf(text, sizeof text, "memory: 0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
    return text;
}

class GetExtraDataTest : public testing_support::ConsoleFixture {
public:  // the cases of a table change the world through the fixture
    void SetUp() override {
        ConsoleFixture::SetUp();
        master_ = World().AddFile("Fallout4.esm");
    }

    using ConsoleFixture::World;

    // An actor of a named base from the master file, of the human race, level 12, with 100
    // health, selected in the console.
    host::Actor* AddSelectedActor(std::uint32_t flags = 0) {
        base_ = World().AddNpc(0x00020593, "Wasteland Drifter");
        World().SetFiles(&base_->form, {master_});
        base_->baseData.flags = flags;
        race_ = reinterpret_cast<host::Race*>(World().AddForm(form_type::kRace, 0x00013746));
        World().SetFullName(&race_->form, "Human");
        host::Actor* actor = World().AddActor(0x00012E46, base_);
        actor->race = race_;
        World().SetDisplayName(&actor->reference, "Drifter");
        World().SetActorLevel(actor, 12);
        World().SetActorValue(actor, World().HealthActorValue(), 100.0f);
        World().SelectInConsole(&actor->reference);
        return actor;
    }

    host::Form* AddActionPoints(host::Actor* actor, float value) {
        host::Form* actionPoints = World().AddForm(form_type::kActorValue, 0x000002D5);
        World().SetActorValue(actor, actionPoints, value);
        return actionPoints;
    }

    sim::UiTree Call(const char* function = "GetExtraData") { return CallOnConsole(function); }

    // A top-level list: an array of plain entries.
    sim::UiTree CallForList() {
        sim::UiTree result = Call();
        EXPECT_EQ(result.kind, sim::UiKind::Array);
        for (const sim::UiTree& entry : result.elements) {
            EXPECT_EQ(entry.kind, sim::UiKind::Object) << TextOf(entry);
            EXPECT_FALSE(entry.className.has_value()) << TextOf(entry);
        }
        return result;
    }

    std::vector<std::string> ExpectedTraceLines() const {
        return TraceLines("Zephyrlens_GetExtraData::Invoke");
    }

    host::FileRecord* master_ = nullptr;
    host::Npc* base_ = nullptr;
    host::Race* race_ = nullptr;
};

// A leveled actor: the base its list chose gives the base ID, file, sex, level multiplier and
// flags; the reference gives the rest. Then the position header, the counted headers at 0 and
// the address.
TEST_P(GetExtraDataTest, LeveledActorIsDescribedInFullWithTheChosenBase) {
    host::Actor* actor = AddSelectedActor(npc_flags::kEssential | npc_flags::kProtected);
    World().SetFiles(&base_->form, {World().AddFile("Other.esp")});
    host::Npc* chosen = World().AddNpc(0x0001A2B3, "Chosen");
    World().SetFiles(&chosen->form, {master_});
    chosen->baseData.flags = npc_flags::kFemale | npc_flags::kUnique |
                             npc_flags::kPlayerLevelMultiplier | npc_flags::kInvulnerable;
    chosen->baseData.level = 1065;  // a float division rounds it up, a double one down
    chosen->baseData.minLevel = 5;
    chosen->baseData.maxLevel = 40000;
    World().SetLeveledBase(&actor->reference, chosen);
    World().SetActorValue(actor, World().HealthActorValue(), 37.9f);
    AddActionPoints(actor, 90.0f);

    const sim::UiTree result = CallForList();

    Lines expected = {
        "name: Drifter",
        "ID: 00012E46",
        "baseID: 0001A2B3",
        "mod: Fallout4.esm",
        "race: Human",
        "raceID: 00013746",
        "sex: female",
        "level: 12",
        "PCLevelMult: 1.07",
        "minLevel: 5",
        "maxLevel: 40000",
        "HP: 37",
        "AP: 90",
        "isUnique: true",
        "isEssential: false",
        "isProtected: false",
        "isInvulnerable: true",
        kPositionHeader,
    };
    expected.insert(expected.end(), kCountedHeaders.begin(), kCountedHeaders.end());
    expected.push_back(Address(actor));
    EXPECT_EQ(Texts(result), expected);
    ExpectStandardFlags(result);
    // The counted sections find nothing: headers without sub-lists, but for the factions header,
    // whose sub-list is there and empty.
    for (const std::string& header : kCountedHeaders) {
        const sim::UiTree* sub = SubList(result, header);
        if (header == "factions(0) >") {
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(sub->kind, sim::UiKind::Array);
            EXPECT_TRUE(sub->elements.empty());
        } else {
            EXPECT_EQ(sub, nullptr) << header;
        }
    }
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
    EXPECT_EQ(World().DestroyCalls(&actor->reference), 0);
}

// Each optional line comes and goes with its own condition; the rest stay as they are.
TEST_P(GetExtraDataTest, OptionalLinesFollowTheirConditions) {
    const Lines name = {"name: Drifter", "ID: 00012E46", "baseID: 00020593"};
    const Lines mod = {"mod: Fallout4.esm"};
    const Lines race = {"race: Human", "raceID: 00013746"};
    const Lines sexAndLevel = {"sex: male", "level: 12"};
    const Lines multiplier = {"PCLevelMult: 1.50", "minLevel: 3", "maxLevel: 9"};
    const Lines health = {"HP: 100"};
    const Lines flags = {"isUnique: false", "isEssential: true", "isProtected: true",
                         "isInvulnerable: false"};
    const auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const struct {
        const char* what;
        std::function<void(GetExtraDataTest&, host::Actor*)> change;
        Lines expected;
    } cases[] = {
        {"the plain actor", [](GetExtraDataTest&, host::Actor*) {},
         join({name, mod, race, sexAndLevel, health, flags})},
        {"level multiplier in use",
         [](GetExtraDataTest& test, host::Actor*) {
             test.base_->baseData.flags |= npc_flags::kPlayerLevelMultiplier;
             test.base_->baseData.level = 1500;
             test.base_->baseData.minLevel = 3;
             test.base_->baseData.maxLevel = 9;
         },
         join({name, mod, race, sexAndLevel, multiplier, health, flags})},
        {"level multiplier of 0",
         [](GetExtraDataTest& test, host::Actor*) {
             test.base_->baseData.flags |= npc_flags::kPlayerLevelMultiplier;
             test.base_->baseData.level = 0;
         },
         join({name,
               mod,
               race,
               sexAndLevel,
               {"PCLevelMult: 0.00", "minLevel: 0", "maxLevel: 0"},
               health,
               flags})},
        {"a race without a name",
         [](GetExtraDataTest& test, host::Actor*) {
             test.World().SetFullName(&test.race_->form, "");
         },
         join({name, mod, {"raceID: 00013746"}, sexAndLevel, health, flags})},
        {"a race name whose link leads nowhere",
         [](GetExtraDataTest& test, host::Actor*) {
             host::PooledString name = test.World().MakeLinkedString("Human", 1);
             const_cast<host::PooledStringEntry*>(name.entry)->link = nullptr;
             test.World().SetFullName(&test.race_->form, name);
         },
         join({name, mod, {"raceID: 00013746"}, sexAndLevel, health, flags})},
        {"no race", [](GetExtraDataTest&, host::Actor* actor) { actor->race = nullptr; },
         join({name, mod, sexAndLevel, health, flags})},
        {"no file for the base",
         [](GetExtraDataTest& test, host::Actor*) {
             // An empty list sends the lookup to the load-order byte, here past the files.
             test.base_->form.formId = 0x09020593;
             test.World().SetFiles(&test.base_->form, {});
         },
         join({{"name: Drifter", "ID: 00012E46", "baseID: 09020593"},
               race,
               sexAndLevel,
               health,
               flags})},
        {"health cut toward zero",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(), -37.9f);
         },
         join({name, mod, race, sexAndLevel, {"HP: -37"}, flags})},
        // What no int holds reads as the game's own conversion gives it: the lowest int.
        {"health that is not a number",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(),
                                        std::numeric_limits<float>::quiet_NaN());
         },
         join({name, mod, race, sexAndLevel, {"HP: -2147483648"}, flags})},
        {"health past the largest int",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(), 2147483648.0f);
         },
         join({name, mod, race, sexAndLevel, {"HP: -2147483648"}, flags})},
        {"health just inside the lowest int",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(), -2147483648.0f);
         },
         join({name, mod, race, sexAndLevel, {"HP: -2147483648"}, flags})},
        {"health below the lowest int",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(),
                                        -std::numeric_limits<float>::infinity());
         },
         join({name, mod, race, sexAndLevel, {"HP: -2147483648"}, flags})},
        {"health of the largest float below 2^31",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().HealthActorValue(), 2147483520.0f);
         },
         join({name, mod, race, sexAndLevel, {"HP: 2147483520"}, flags})},
        {"no display name",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetNoDisplayName(&actor->reference);
         },
         join({{"name: ", "ID: 00012E46", "baseID: 00020593"},
               mod,
               race,
               sexAndLevel,
               health,
               flags})},
        {"display text is not consulted",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetDisplayText(&actor->reference, "Shown Elsewhere");
         },
         join({name, mod, race, sexAndLevel, health, flags})},
        // Last: the world keeps the form, and with it the AP line.
        {"action points cut toward zero",
         [](GetExtraDataTest& test, host::Actor* actor) { test.AddActionPoints(actor, -0.5f); },
         join({name, mod, race, sexAndLevel, health, {"AP: 0"}, flags})},
        {"action points no int holds",
         [](GetExtraDataTest& test, host::Actor* actor) {
             test.World().SetActorValue(actor, test.World().FindForm(0x000002D5),
                                        std::numeric_limits<float>::infinity());
         },
         join({name, mod, race, sexAndLevel, health, {"AP: -2147483648"}, flags})},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A game per case would need a process per case: the cases share one and reset the actor.
        if (base_ == nullptr) {
            AddSelectedActor(npc_flags::kEssential | npc_flags::kProtected);
        }
        host::Actor* actor = reinterpret_cast<host::Actor*>(World().SelectedReference());
        testCase.change(*this, actor);

        EXPECT_EQ(OwnLines(CallForList()), testCase.expected);

        // Undo what the case changed.
        base_->baseData.flags = npc_flags::kEssential | npc_flags::kProtected;
        base_->baseData.level = base_->baseData.minLevel = base_->baseData.maxLevel = 0;
        actor->race = race_;
        World().SetFullName(&race_->form, "Human");
        World().SetFiles(&base_->form, {master_});
        World().SetActorValue(actor, World().HealthActorValue(), 100.0f);
        World().SetDisplayName(&actor->reference, "Drifter");
        base_->form.formId = 0x00020593;
    }
}

// Form 0x2D5 of another type is not the action points: no AP line.
TEST_P(GetExtraDataTest, ActionPointsOnlyAsAnActorValue) {
    AddSelectedActor();
    World().AddForm(form_type::kKeyword, 0x000002D5);

    const Lines lines = OwnLines(CallForList());

    ASSERT_NE(std::find(lines.begin(), lines.end(), "HP: 100"), lines.end());
    EXPECT_EQ(*(std::find(lines.begin(), lines.end(), "HP: 100") + 1), "isUnique: false");
}

// Position and rotation as key and value with two decimals, rounded as printf rounds.
TEST_P(GetExtraDataTest, PositionLinesHaveKeyAndValueOnly) {
    host::Actor* actor = AddSelectedActor();
    actor->reference.position = {-1234.5678f, -0.005f, 0.125f};
    actor->reference.rotation = {2.675f, 0.0f, 3.1415927f};

    const sim::UiTree result = CallForList();

    const sim::UiTree* position = SubList(result, kPositionHeader);
    ASSERT_NE(position, nullptr);
    using Pair = std::pair<std::string, std::string>;
    std::vector<Pair> pairs;
    for (const sim::UiTree& entry : position->elements) {
        EXPECT_EQ(entry.Member("text"), nullptr);
        const sim::UiTree* key = entry.Member("key");
        const sim::UiTree* value = entry.Member("value");
        ASSERT_NE(key, nullptr);
        ASSERT_NE(value, nullptr);
        pairs.emplace_back(key->text, value->text);
    }
    EXPECT_EQ(pairs, (std::vector<Pair>{{"POS-X: ", "-1234.57"},
                                        {"POS-Y: ", "-0.00"},
                                        {"POS-Z: ", "0.12"},
                                        {"ROT-X: ", "2.67"},
                                        {"ROT-Y: ", "0.00"},
                                        {"ROT-Z: ", "3.14"}}));
    ExpectStandardFlags(result);
}

// Every place the actor has, with its name, ID, fields and file; an empty name and a missing file
// read as the missing value.
TEST_P(GetExtraDataTest, PlacesWithTheirSubLines) {
    host::Actor* actor = AddSelectedActor();
    host::FileRecord* mod = World().AddFile("Mod.esp");
    auto* cell = reinterpret_cast<host::Cell*>(World().AddForm(form_type::kCell, 0x0000BEEF));
    World().SetFullName(&cell->form, "Vault 111");
    World().SetFiles(&cell->form, {mod});
    cell->flags = cell_flags::kInterior | cell_flags::kHasWater;
    actor->reference.parentCell = cell;
    auto* location =
        reinterpret_cast<host::Location*>(World().AddForm(form_type::kLocation, 0x01000014));
    World().SetCurrentLocation(&actor->reference, location);
    auto* worldspace =
        reinterpret_cast<host::Worldspace*>(World().AddForm(form_type::kWorldspace, 0x0000003C));
    World().SetFullName(&worldspace->form, "Commonwealth");
    World().SetFiles(&worldspace->form, {master_});
    World().SetWorldspace(&actor->reference, worldspace);
    auto* zone = reinterpret_cast<host::EncounterZone*>(
        World().AddForm(form_type::kEncounterZone, 0xFF000123));
    zone->minLevel = 200;
    zone->maxLevel = 255;
    zone->currentLevel = 40000;
    zone->flags = zone_flags::kNeverResets | zone_flags::kNoCombatBoundary;
    zone->location = location;
    World().SetEncounterZone(&actor->reference, zone);

    const sim::UiTree result = CallForList();

    EXPECT_EQ(PlaceHeaders(result),
              (Lines{"cell >", "location >", "worldspace >", "encounterZone >"}));
    EXPECT_EQ(SubLines(result, "cell >"),
              (Lines{"name: Vault 111", "ID: 0000BEEF", "isInterior: true", "mod: Mod.esp"}));
    // Named by neither its name nor its list of files: its load-order byte names the file.
    EXPECT_EQ(SubLines(result, "location >"), (Lines{"name: ", "ID: 01000014", "mod: Mod.esp"}));
    EXPECT_EQ(SubLines(result, "worldspace >"),
              (Lines{"name: Commonwealth", "ID: 0000003C", "mod: Fallout4.esm"}));
    EXPECT_EQ(SubLines(result, "encounterZone >"),
              (Lines{"ID: FF000123", "minLevel: 200", "maxLevel: 255", "currentLevel: 40000",
                     "neverReset: true", "disableBoundary: true", "matchPCLevel: false",
                     "isWorkshop: false", "locationID: 01000014", "mod: "}));
    ExpectStandardFlags(result);
}

// The other flags of a zone, one without a location (nine lines), an exterior cell and a
// worldspace without a name.
TEST_P(GetExtraDataTest, ZoneWithoutLocationAndUnnamedPlaces) {
    host::Actor* actor = AddSelectedActor();
    auto* cell = reinterpret_cast<host::Cell*>(World().AddForm(form_type::kCell, 0x00000D5E));
    cell->flags = cell_flags::kHasWater;
    actor->reference.parentCell = cell;
    auto* worldspace =
        reinterpret_cast<host::Worldspace*>(World().AddForm(form_type::kWorldspace, 0x0000003C));
    World().SetWorldspace(&actor->reference, worldspace);
    auto* zone = reinterpret_cast<host::EncounterZone*>(
        World().AddForm(form_type::kEncounterZone, 0x00000123));
    zone->currentLevel = 200;
    zone->flags = zone_flags::kMatchPlayerBelowMinimum | zone_flags::kWorkshop;
    World().SetEncounterZone(&actor->reference, zone);

    const sim::UiTree result = CallForList();

    EXPECT_EQ(PlaceHeaders(result), (Lines{"cell >", "worldspace >", "encounterZone >"}));
    EXPECT_EQ(SubLines(result, "cell >"),
              (Lines{"name: ", "ID: 00000D5E", "isInterior: false", "mod: Fallout4.esm"}));
    EXPECT_EQ(SubLines(result, "worldspace >"),
              (Lines{"name: ", "ID: 0000003C", "mod: Fallout4.esm"}));
    EXPECT_EQ(SubLines(result, "encounterZone >"),
              (Lines{"ID: 00000123", "minLevel: 0", "maxLevel: 0", "currentLevel: 200",
                     "neverReset: false", "disableBoundary: false", "matchPCLevel: true",
                     "isWorkshop: true", "mod: Fallout4.esm"}));
}

// No place at all: the counted sections follow the position header directly.
TEST_P(GetExtraDataTest, NoPlacesGiveNoPlaceHeaders) {
    AddSelectedActor();

    const sim::UiTree result = CallForList();

    EXPECT_EQ(PlaceHeaders(result), Lines{});
    ASSERT_NE(SubList(result, kPositionHeader), nullptr);
}

// A translation that leaves labels empty gives lines that start with ": " and a header "(0) >";
// the missing value takes the translated text, for an empty name as for a missing file.
TEST_P(GetExtraDataTest, EmptyLabelsAndTranslatedMissingValue) {
    WriteTranslationFile(
        "[Translations]\r\nEXTRAINFO_ID=\r\nPERKINFO=\r\nEXTRAINFO_NULL=(none)\r\n");
    host::Actor* actor = AddSelectedActor();
    World().SetDisplayName(&actor->reference, "");
    auto* cell = reinterpret_cast<host::Cell*>(World().AddForm(form_type::kCell, 0xFF000D5E));
    actor->reference.parentCell = cell;

    const sim::UiTree result = CallForList();

    const Lines texts = Texts(result);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "name: (none)");
    EXPECT_EQ(texts[1], ": 00012E46");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(0) >"), texts.end());
    EXPECT_EQ(SubLines(result, "cell >"),
              (Lines{"name: (none)", ": FF000D5E", "isInterior: false", "mod: (none)"}));
}

// A reference that is not an actor gets no answer, though "GetBaseData" still describes it.
TEST_P(GetExtraDataTest, NonActorLeavesTheResultAsPassed) {
    host::Form* door = World().AddForm(form_type::kDoor, 0x00001000);
    host::Reference* reference = World().AddReference(0x00001001, door);
    World().SelectInConsole(reference);

    EXPECT_TRUE(sim::LeftAsPassed(Call()));
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
    EXPECT_EQ(World().CountWord(reference), sim::World::kInitialCountWord);

    const sim::UiTree baseData = Call("GetBaseData");
    ASSERT_NE(baseData.Member("refFormType"), nullptr);
    EXPECT_EQ(baseData.Member("refFormType")->text, "REFR");
}

TEST_P(GetExtraDataTest, NothingSelectedLeavesTheResultAsPassed) {
    World().ClearConsoleSelection();

    EXPECT_TRUE(sim::LeftAsPassed(Call()));
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
}

// A drifter who wears and carries a pistol and a coat; the scenario gives how another game thread
// holds the inventory list's lock.
std::string WornItemsScenario(const std::string& lock) {
    return R"({
  "files": ["Fallout4.esm"],
  "forms": [
    {"id": "00020593", "type": "NPC_", "name": "Wasteland Drifter", "files": ["Fallout4.esm"]},
    {"id": "0001F669", "type": "WEAP", "name": "Pipe Pistol", "weaponType": 9, "value": 40,
     "weight": 2.5, "damage": [{"kind": 1, "amount": 18}]},
    {"id": "0001F66A", "type": "ARMO", "name": "Road Leathers", "maxCondition": 50, "value": 7}
  ],
  "references": [
    {"id": "0010C3F1", "base": "00020593",
     "equipment": [{"slot": 0, "item": "0001F669"}, {"slot": 3, "item": "0001F66A"}],
     "inventory": [
       {"item": "0001F669", "stacks": [{"count": 2}, {"equipped": true}]},
       {"item": "0001F66A", "stacks": [{"equipped": true, "extraData": {"condition": 31.5}}]}
     ],
     "inventoryLock": )" +
           lock + R"(}
  ],
  "selected": "0010C3F1"
})";
}

// Another game thread holds the actor's inventory list, for reading or for writing, and lets go
// during "GetExtraData": the plugin waits for it (no item function runs while it holds), answers
// exactly as with the list free, and leaves the list free and no game thread behind.
TEST_P(GetExtraDataTest, InventoryHeldByAGameThreadGivesTheAnswerOfAFreeOne) {
    const auto answer = [this](const std::string& lock, std::vector<bool>* heldAtEachCall) {
        std::string error;
        // Each world at the same addresses, so the answers can agree byte for byte.
        EXPECT_TRUE(sim::LoadScenario(WornItemsScenario(lock), GetGame().ResetWorld(), &error))
            << error;
        host::Reference* actor = World().SelectedReference();
        EXPECT_EQ(World().InventoryLockHeld(actor), lock != R"("free")");
        World().SetItemCallWitness(
            [&] { heldAtEachCall->push_back(World().InventoryLockHeld(actor)); });
        const std::string json = sim::ToJson(Call());
        World().SetItemCallWitness(nullptr);
        EXPECT_EQ(actor->inventory->lock.lockWord, 0u);
        EXPECT_EQ(actor->inventory->lock.writerThreadId, 0u);
        EXPECT_EQ(World().InventoryLockHolders(), 0u);
        return json;
    };
    std::vector<bool> calls;
    const std::string free = answer(R"("free")", &calls);
    ASSERT_NE(free.find("Pipe Pistol"), std::string::npos) << free;
    ASSERT_NE(free.find("Road Leathers"), std::string::npos) << free;
    for (const char* hold : {"reading", "writing"}) {
        SCOPED_TRACE(hold);
        std::vector<bool> heldAtEachCall;
        EXPECT_EQ(answer(std::string(R"({"heldFor": ")") + hold + R"(", "milliseconds": 100})",
                         &heldAtEachCall),
                  free);
        EXPECT_EQ(heldAtEachCall.size(), calls.size());
        EXPECT_EQ(std::count(heldAtEachCall.begin(), heldAtEachCall.end(), true), 0);
    }
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(GetExtraDataTest);

}  // namespace
