/*
 * Writes a scenario as JSON text from nothing but the sizes given, so equal sizes give equal text.
 * One FormMaker numbers the generated forms, while the player, its base form and two actor values
 * have fixed IDs. Each section makes its forms, notes their IDs in the player's lists and then
 * moves the forms into one shared array. An ID therefore has to be read before its form is moved.
 * The finished lists are copied into the player, and the player into the scenario at the end.
 */
#include "heavy_world.h"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bench {
namespace {

using nlohmann::json;

constexpr std::uint32_t kPlayerId = 0x14;
constexpr std::uint32_t kPlayerBaseId = 0xA07;
constexpr std::uint32_t kHealthId = 0x2D4;
constexpr std::uint32_t kActionPointsId = 0x2D5;
constexpr std::uint32_t kConditionArmorKeyword = 0x10B5C3;

std::string Id(std::uint32_t formId) {
    // Eight digits and the closing null: 0x14 becomes "00000014".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", formId);
    return text;
}

std::string FileName(std::size_t index) {
    if (index == 0) {
        return "Fallout4.esm";
    }
    std::string number = std::to_string(index);
    // Pads to three digits: 7 gives "ZephyrBench007.esp". A number that is already longer stays as
    // it is, and the test keeps the unsigned subtraction from wrapping.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    return "ZephyrBench" + number + ".esp";
}

// Hands out form IDs file by file, so the forms spread over the whole load order the way a
// modded game's do, and each form names the file its ID says defines it.
class FormMaker {
public:
    // The count is a divisor in Make, so it must be at least 1.
    explicit FormMaker(std::size_t files) : files_(files) {}

    // Takes the next ID in turn. Adding, removing or moving a call shifts the file and ID of the
    // forms made after it.
    json Make(const char* type, const std::string& name) {
        const std::size_t file = next_ % files_;
        // The file index fills the top byte and the rest counts up within the file. With 60 files,
        // next_ = 61 gives file 1 and 0x800 + 1, so 0x01000801. Indexes up to 255 fit. In file 0
        // the numbers start above the fixed IDs 0x14, 0x2D4 and 0x2D5, and stay below 0xA07 while
        // that file gets at most 519 forms.
        const auto formId = static_cast<std::uint32_t>((file << 24) | (0x800 + next_ / files_));
        ++next_;
        json form = {{"id", Id(formId)}, {"type", type}, {"files", {FileName(file)}}};
        // An unnamed form has no "name" key at all, as with the encounter zone below.
        if (!name.empty()) {
            form["name"] = name;
        }
        return form;
    }

private:
    std::size_t files_;
    std::size_t next_ = 0;
};

std::string Numbered(const char* stem, std::size_t number) {
    return std::string(stem) + " " + std::to_string(number);
}

}  // namespace

std::string PlayerScenario(const PlayerSize& size) {
    json files = json::array();
    for (std::size_t i = 0; i < size.files; ++i) {
        files.push_back(FileName(i));
    }
    FormMaker maker(size.files);
    json forms = json::array();
    json player = {{"id", Id(kPlayerId)},
                   {"base", Id(kPlayerBaseId)},
                   {"files", {FileName(0)}},
                   {"level", 87},
                   {"position", {-81234.5, 90210.25, 1024.0}},
                   {"rotation", {0.0, 0.0, 1.5}}};
    // These two are in the map from the start; the actor value loop adds its own entries before
    // the map goes to the player.
    json currentValues = {{Id(kHealthId), 612.5}, {Id(kActionPointsId), 140}};

    json baseFactions = json::array();
    json factionChanges = json::array();
    // Even numbers go to the base form and odd ones to the player's changes, so 80 factions split
    // 40 and 40, and an odd count gives the base form one more. Ranks run from 0 to 4 and start
    // again.
    for (std::size_t i = 0; i < size.factions; ++i) {
        json faction = maker.Make("FACT", Numbered("Faction", i));
        const json pair = {{"faction", faction["id"]}, {"rank", static_cast<int>(i % 5)}};
        (i % 2 == 0 ? baseFactions : factionChanges).push_back(pair);
        forms.push_back(std::move(faction));
    }
    // Comes after the loop because baseFactions is copied here; a faction added later would be
    // missing from the base form.
    forms.push_back({{"id", Id(kPlayerBaseId)},
                     {"type", "NPC_"},
                     {"name", "Sole Survivor"},
                     {"flags", "0x20"},
                     {"files", {FileName(0)}},
                     {"factions", baseFactions}});
    forms.push_back({{"id", Id(kHealthId)}, {"type", "AVIF"}, {"files", {FileName(0)}}});
    forms.push_back({{"id", Id(kActionPointsId)},
                     {"type", "AVIF"},
                     {"name", "Action Points"},
                     {"files", {FileName(0)}}});
    json race = maker.Make("RACE", "Human");
    player["race"] = race["id"];
    forms.push_back(std::move(race));
    json worldspace = maker.Make("WRLD", "Commonwealth");
    json cell = maker.Make("CELL", "Diamond City Market");
    json location = maker.Make("LCTN", "Diamond City Location");
    json zone = maker.Make("ECZN", "");
    zone["location"] = location["id"];
    zone["minLevel"] = 20;
    zone["maxLevel"] = 90;
    zone["currentLevel"] = 87;
    player["worldspace"] = worldspace["id"];
    player["cell"] = cell["id"];
    player["location"] = location["id"];
    player["encounterZone"] = zone["id"];
    // The links between these forms and the player are set above, while the forms still hold their
    // IDs.
    for (json* form : {&worldspace, &cell, &location, &zone}) {
        forms.push_back(std::move(*form));
    }

    json perks = json::array();
    for (std::size_t i = 0; i < size.perks; ++i) {
        json perk = maker.Make("PERK", Numbered("Perk", i));
        perk["level"] = static_cast<int>(i % 50);
        // Ranks cycle from 1 to 4, so a perk is not listed with rank 0.
        perks.push_back({{"perk", perk["id"]}, {"rank", static_cast<int>(1 + i % 4)}});
        forms.push_back(std::move(perk));
    }
    player["perks"] = perks;
    player["factionChanges"] = factionChanges;

    json storedValues = json::array();
    std::vector<std::string> actorValueIds;
    // With 500 values the name numbers are taken modulo 501: i = 0, 1, 2 give 0, 404, 307. As 7919
    // is prime, no number repeats unless the modulus is a multiple of it.
    for (std::size_t i = 0; i < size.actorValues; ++i) {
        // Names in no particular order, so the section's sorting does real work.
        json actorValue =
            maker.Make("AVIF", Numbered("Actor Value", (i * 7919) % (size.actorValues + 1)));
        actorValue["kind"] = static_cast<int>(i % 10);
        const std::string id = actorValue["id"];
        storedValues.push_back({{"id", id}, {"value", static_cast<double>(i) * 0.5 + 1.0}});
        // The current value differs from the stored one: i = 4 is stored as 3.0 and current as
        // 4.25.
        currentValues[id] = static_cast<double>(i) + 0.25;
        actorValueIds.push_back(id);
        forms.push_back(std::move(actorValue));
    }
    player["storedActorValues"] = storedValues;
    player["actorValues"] = currentValues;

    json effects = json::array();
    json sources = json::array();
    // Ten sources are shared by the effects in turn, so effect 13 names source 3.
    for (std::size_t i = 0; i < 10; ++i) {
        sources.push_back(maker.Make(i % 2 == 0 ? "ALCH" : "ENCH", Numbered("Source", i)));
    }
    for (std::size_t i = 0; i < size.effects; ++i) {
        json effect = maker.Make("MGEF", Numbered("Effect", i));
        // With no actor values the modulus would be zero, so the effects then go without one.
        if (!actorValueIds.empty()) {
            effect["actorValue"] = actorValueIds[i % actorValueIds.size()];
        }
        json entry = {{"effect", effect["id"]},
                      {"source", sources[i % sources.size()]["id"]},
                      {"elapsed", static_cast<double>(i)},
                      {"duration", 600.0},
                      {"magnitude", 2.5}};
        if (i % 10 == 0) {
            entry["flags"] = "0x8000";  // inactive
        }
        effects.push_back(std::move(entry));
        forms.push_back(std::move(effect));
    }
    // Waits until the effects are built, since that loop reads the source IDs from these objects.
    for (json& source : sources) {
        forms.push_back(std::move(source));
    }
    player["activeEffects"] = {{"inUse", 0}, {"effects", effects}};

    // The worn items first, each with its equipped stack, then the rest of the inventory.
    json equipment = json::array();
    json inventory = json::array();
    // Made before the weapon, which names its ID; the form itself is stored after the slots.
    json ammunition = maker.Make("AMMO", "5mm Round");
    for (std::size_t slot = 0; slot < size.occupiedSlots; ++slot) {
        json item;
        if (slot == 0) {
            item = maker.Make("WEAP", "Minigun");
            item["weaponType"] = 9;
            item["ammo"] = ammunition["id"];
            item["rangedSpeed"] = 1.25;
            item["range"] = 140.0;
            item["accuracy"] = 40.0;
            item["damage"] = {{{"kind", 1}, {"amount", 11.0}}, {{"kind", 3}, {"amount", 2.5}}};
        } else {
            item = maker.Make("ARMO", Numbered("Armour Piece", slot));
            item["resistances"] = {{{"kind", 1}, {"amount", 12.0}}, {{"kind", 4}, {"amount", 8.0}}};
            item["maxCondition"] = 250;
            item["keywords"] = {Id(kConditionArmorKeyword)};
        }
        item["value"] = 120;
        item["weight"] = 6.5;
        equipment.push_back({{"slot", slot}, {"item", item["id"]}});
        inventory.push_back({{"item", item["id"]}, {"stacks", {{{"equipped", true}}}}});
        forms.push_back(std::move(item));
    }
    inventory.push_back({{"item", ammunition["id"]}, {"stacks", {{{"count", 2000}}}}});
    forms.push_back(std::move(ammunition));
    // Starts from what is already there. With 30 slots that is 31 entries, ammunition included, so
    // i runs from 31 to 4999 and the total is 5000. A smaller inventoryEntries adds no junk but
    // does not cut the worn items.
    for (std::size_t i = inventory.size(); i < size.inventoryEntries; ++i) {
        json item = maker.Make("MISC", Numbered("Junk", i));
        item["value"] = 3;
        inventory.push_back({{"item", item["id"]}, {"stacks", {{{"count", 1 + i % 3}}}}});
        forms.push_back(std::move(item));
    }
    player["equipment"] = equipment;
    player["inventory"] = inventory;

    // Copies the lists as they stand, so whatever belongs to the player or the forms must be in
    // place by now.
    const json scenario = {{"description", "A late-game player for the benchmarks"},
                           {"files", files},
                           {"camera", "thirdPerson"},
                           {"forms", forms},
                           {"references", {player}},
                           {"selected", Id(kPlayerId)}};
    return scenario.dump();
}

}  // namespace bench
