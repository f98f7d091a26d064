// The description of an equipped item under the equipments header: taken from the first equipped
// stack of the item in the actor's inventory (its own name, the statistics of its kind, value and
// carried weight), four plain lines for an item the actor does not carry. The inventory is
// walked under its own lock, and every object instance and host array is given back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "equipment_fixture.h"
#include "game_numbers.h"
#include "held_game_thread.h"
#include "image/os_memory.h"
#include "locks/lock_steps.h"
#include "wait_or_end.h"

using namespace sim::game_numbers;

namespace {

using namespace std::chrono_literals;
using testing_support::Concat;
using testing_support::Lines;
using testing_support::SlotAndFile;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The game's type number of display-text extra data, the stack's own name.
constexpr std::uint8_t kDisplayTextType = 0x99;

// Weapon-type numbers of the records and instance data built here.
constexpr std::uint8_t kUnarmed = 0;
constexpr std::uint8_t kOneHandSword = 1;
constexpr std::uint8_t kTwoHandAxe = 6;
constexpr std::uint8_t kBow = 7;
constexpr std::uint8_t kGun = 9;
constexpr std::uint8_t kMine = 11;
constexpr std::uint8_t kFirstUndefined = 12;

// "ID: " and the form ID, as the description's ID line writes it.
std::string IdLine(std::uint32_t formId) {
    char line[16];
    std::snprintf(line, sizeof line, "ID: %08X", formId);
    return line;
}

// The equipped bits of a stack's flag word.
constexpr std::uint16_t kEquipped = 0x1;

class ItemDetailsTest : public testing_support::EquipmentFixture {
public:
    static host::Weapon* WeaponRecord(host::Form* weapon) {
        return reinterpret_cast<host::Weapon*>(weapon);
    }

    // A weapon record whose own weapon-type number (in its own instance data) is `recordType`.
    host::Form* AddWeapon(std::uint32_t formId, const char* name, std::uint8_t recordType) {
        host::Form* weapon = AddItem(form_type::kWeapon, formId, name);
        WeaponRecord(weapon)->instance.weaponType = static_cast<host::WeaponType>(recordType);
        return weapon;
    }

    host::Ammunition* AddAmmunition(std::uint32_t formId, const char* name) {
        return reinterpret_cast<host::Ammunition*>(AddItem(form_type::kAmmunition, formId, name));
    }

    // Instance data of a weapon, as a modified weapon's stack carries it; watched by the calls.
    host::WeaponInstanceData* AddWeaponInstance(std::uint8_t type,
                                                host::Ammunition* ammunition = nullptr) {
        auto* instance = reinterpret_cast<host::WeaponInstanceData*>(
            World().AddInstanceData(form_type::kWeapon));
        instance->weaponType = static_cast<host::WeaponType>(type);
        instance->ammunition = ammunition;
        Watch(&instance->header);
        return instance;
    }

    // A stack of `item` worn in slot 0 of a new actor, carrying `instance` when one is given.
    host::InventoryStack* WearWithInstance(std::uint32_t actorId, host::Form* item,
                                           host::InstanceData* instance) {
        SelectNewActor(actorId);
        host::InventoryStack* stack = WearCarried(item, 0, instance != nullptr);
        if (instance != nullptr) {
            World().SetStackInstance(stack, instance);
        }
        return stack;
    }
};

// A gun as modified on its stack: the stack's own name, the instance's class and ammunition, the
// ranged lines, then the damage kinds in the game's order, a 0.0 left out and a NaN kept; value
// and the weight the actor carries, from the instance's base weight.
TEST_P(ItemDetailsTest, GunWithItsOwnNameAndDamage) {
    host::Form* rifle = AddWeapon(0x0001F669, "Hunting Rifle", kGun);
    host::Ammunition* rounds = AddAmmunition(0x0001F66B, ".308 Round");
    host::WeaponInstanceData* modified = AddWeaponInstance(kGun, rounds);
    host::InventoryStack* stack = WearCarried(rifle, 0, true);
    World().SetStackInstance(stack, &modified->header);
    World().SetStackDisplayText(stack, "Old Faithful");
    World().SetWeaponStats(rifle, &modified->header, {1.25f, 120.5f, 66.666f});
    World().SetDamageList(rifle, {{4, 12.5f}, {1, 48.0f}, {3, 0.0f}, {6, 7.25f}, {2, kNaN}});
    World().SetItemValue(rifle, 250);
    World().SetBaseWeight(rifle, 9.0f);
    World().SetInstanceWeight(&modified->header, 5.7f);
    World().SetCarriedWeightFactor(actor_, 2.0f);
    const int instancesBefore = World().ObjectInstancesMade();

    const Lines lines = CallForItemLines();

    EXPECT_EQ(lines,
              Concat({"name: Old Faithful", "ID: 0001F669", "type: WEAP", "class: GUN",
                      "ammo: .308 Round", "speed: 1.25", "range: 120.50", "accuracy: 66.67",
                      "ENERGY DAMAGE: 12.50", "PHYSICAL DAMAGE: 48.00", "RADIATION DAMAGE: 7.25",
                      "POISON DAMAGE: nan", "value: 250.00", "weight: 11.40"},
                     SlotAndFile(0)));
    EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore + 1);
    EXPECT_EQ(ArraysHandedOutByTheCall(), 1);
    EXPECT_EQ(World().InstanceDestroyCalls(&modified->header), 0);
}

// The stack's display text comes first, then the record's name; an empty text found either way
// stays empty, it is not the missing value.
TEST_P(ItemDetailsTest, NameOfTheStack) {
    WriteTranslationFile("[Translations]\r\nEXTRAINFO_NULL=(none)\r\n");
    const struct {
        const char* what;
        const char* recordName;
        bool withExtraData;
        std::optional<std::string> displayText;
        std::string expected;
    } cases[] = {
        {"display text over the record's name", "Pre-War Money", true, "Lucky Bill", "Lucky Bill"},
        {"no extra data: the record's name", "Pre-War Money", false, std::nullopt, "Pre-War Money"},
        {"extra data without display text", "Pre-War Money", true, std::nullopt, "Pre-War Money"},
        {"an empty display text", "Pre-War Money", true, "", ""},
        {"an empty record name", "", false, std::nullopt, ""},
    };
    std::uint32_t id = 0x00059B00;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t itemId = ++id;
        host::Form* money = AddItem(form_type::kMiscItem, itemId, c.recordName);
        SelectNewActor(itemId + 0x00010000);
        host::InventoryStack* stack = WearCarried(money, 0, c.withExtraData);
        if (c.displayText) {
            World().SetStackDisplayText(stack, *c.displayText);
        }
        const int searchesBefore = World().ExtraSearches(kDisplayTextType);

        EXPECT_EQ(CallForItemLines(), Concat({"name: " + c.expected, IdLine(itemId), "type: MISC",
                                              "value: 0.00", "weight: 0.00"},
                                             SlotAndFile(0)));
        // Runtime 1.9.4 reads the stack's list itself; 1.10.26 asks the game to search it.
        const int searches = World().ExtraSearches(kDisplayTextType) - searchesBefore;
        if (Is_1_9_4() || !c.withExtraData) {
            EXPECT_EQ(searches, 0);
        } else {
            EXPECT_GT(searches, 0);
        }
    }
}

// A melee weapon shows one speed line, from its speed number, and no range or accuracy: the
// number itself on runtime 1.10.26, the speed the game's function makes of it on 1.9.4.
TEST_P(ItemDetailsTest, MeleeWeaponShowsItsSpeedOnly) {
    host::Form* sword = AddWeapon(0x000F1B8D, "Machete", kOneHandSword);
    host::WeaponInstanceData* instance = AddWeaponInstance(kOneHandSword);
    World().SetStackInstance(WearCarried(sword, 0, true), &instance->header);
    World().SetMeleeSpeed(sword, 3);
    World().SetWeaponStats(sword, &instance->header, {2.0f, 99.0f, 88.0f});
    World().SetDamageList(sword, {{1, 25.0f}});
    World().SetItemValue(sword, 75);
    World().SetInstanceWeight(&instance->header, 3.0f);

    EXPECT_EQ(CallForItemLines(),
              Concat({"name: Machete", "ID: 000F1B8D", "type: WEAP", "class: ONE-HANDED SWORD",
                      Is_1_9_4() ? "speed: 1.15" : "speed: 3", "PHYSICAL DAMAGE: 25.00",
                      "value: 75.00", "weight: 3.00"},
                     SlotAndFile(0)));
    EXPECT_EQ(ArraysHandedOutByTheCall(), 1);
}

// The class is the instance's weapon type (above 11 "UNDEFINED"); the record's own type chooses
// the ranged lines (7 and above) or the melee speed (6 and below); the ammunition line only with
// ammunition.
TEST_P(ItemDetailsTest, WeaponTypesChooseClassAndLines) {
    host::Ammunition* cells = AddAmmunition(0x0001F66C, "Fusion Cell");
    // Stands for the melee speed line, which each runtime writes its own way.
    constexpr const char* kMeleeSpeed = "(melee speed)";
    const struct {
        const char* what;
        std::uint8_t recordType;
        std::uint8_t instanceType;
        bool withAmmunition;
        Lines kindLines;
    } cases[] = {
        {"instance type 12 on a gun record",
         kGun,
         kFirstUndefined,
         true,
         {"class: UNDEFINED", "ammo: Fusion Cell", "speed: 1.50", "range: 200.00",
          "accuracy: 50.00"}},
        {"instance type 255 on a bow record, the first ranged type",
         kBow,
         255,
         false,
         {"class: UNDEFINED", "speed: 1.50", "range: 200.00", "accuracy: 50.00"}},
        {"a gun instance on a two-handed axe record, the last melee type",
         kTwoHandAxe,
         kGun,
         true,
         {"class: GUN", "ammo: Fusion Cell", kMeleeSpeed}},
        {"unarmed", kUnarmed, kUnarmed, false, {"class: UNARMED", kMeleeSpeed}},
        {"a mine, the last named type",
         kMine,
         kMine,
         false,
         {"class: MINE", "speed: 1.50", "range: 200.00", "accuracy: 50.00"}},
        {"a gun without ammunition",
         kGun,
         kGun,
         false,
         {"class: GUN", "speed: 1.50", "range: 200.00", "accuracy: 50.00"}},
    };
    std::uint32_t id = 0x00020000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* weapon = AddWeapon(++id, "Weapon", c.recordType);
        host::WeaponInstanceData* instance =
            AddWeaponInstance(c.instanceType, c.withAmmunition ? cells : nullptr);
        WearWithInstance(id + 0x00010000, weapon, &instance->header);
        World().SetWeaponStats(weapon, &instance->header, {1.5f, 200.0f, 50.0f});
        World().SetMeleeSpeed(weapon, 0);
        // Storage is handed out, but its only amount is 0.0: no damage line.
        World().SetDamageList(weapon, {{1, 0.0f}});
        Lines kindLines = c.kindLines;
        std::replace(kindLines.begin(), kindLines.end(), std::string(kMeleeSpeed),
                     std::string(Is_1_9_4() ? "speed: 0.70" : "speed: 0"));

        EXPECT_EQ(CallForItemLines(),
                  Concat(Concat({"name: Weapon", IdLine(id), "type: WEAP"}, kindLines),
                         Concat({"value: 0.00", "weight: 0.00"}, SlotAndFile(0))));
        EXPECT_EQ(ArraysHandedOutByTheCall(), 1);
    }
}

// Without instance data on its stack a weapon is described from the record's own: the ranged
// speed is asked with it, range and accuracy with the object instance, which has none. Without
// any instance data a weapon gets no lines of its own.
TEST_P(ItemDetailsTest, WeaponWithoutInstanceDataOnItsStack) {
    host::Ammunition* rounds = AddAmmunition(0x0001F66B, ".308 Round");
    const struct {
        const char* what;
        bool ownInstanceData;
        bool withExtraData;
        Lines kindLines;
        int arrays;
    } cases[] = {
        {"no extra data: the record's own",
         true,
         false,
         {"class: GUN", "ammo: .308 Round", "speed: 0.75", "range: 256.00", "accuracy: 12.50",
          "PHYSICAL DAMAGE: 30.00"},
         1},
        {"extra data without instance data: the record's own",
         true,
         true,
         {"class: GUN", "ammo: .308 Round", "speed: 0.75", "range: 256.00", "accuracy: 12.50",
          "PHYSICAL DAMAGE: 30.00"},
         1},
        {"no instance data anywhere", false, false, {}, 0},
    };
    std::uint32_t id = 0x00021000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* rifle = AddWeapon(++id, "Rifle", kGun);
        WeaponRecord(rifle)->instance.ammunition = rounds;
        if (!c.ownInstanceData) {
            World().SetNoOwnInstanceData(rifle);
        }
        SelectNewActor(id + 0x00010000);
        WearCarried(rifle, 0, c.withExtraData);
        World().SetWeaponStats(rifle, World().OwnInstanceDataOf(rifle), {0.75f, -1.0f, -1.0f});
        World().SetWeaponStats(rifle, nullptr, {-1.0f, 256.0f, 12.5f});
        World().SetDamageList(rifle, {{1, 30.0f}});
        World().SetBaseWeight(rifle, 10.0f);
        World().SetItemValue(rifle, 55);
        const int instancesBefore = World().ObjectInstancesMade();

        EXPECT_EQ(CallForItemLines(),
                  Concat(Concat({"name: Rifle", IdLine(id), "type: WEAP"}, c.kindLines),
                         Concat({"value: 55.00", "weight: 10.00"}, SlotAndFile(0))));
        EXPECT_EQ(ArraysHandedOutByTheCall(), c.arrays);
        EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore + 1);
    }
}

// Armour lists its non-zero resistances in the game's order (negative ones too, -0.0 left out),
// then health with the condition keyword: the stack's condition cut toward zero out of the
// maximum, or the maximum twice when the stack has no extra data.
TEST_P(ItemDetailsTest, ArmourResistancesAndHealth) {
    host::Keyword* other =
        reinterpret_cast<host::Keyword*>(World().AddForm(form_type::kKeyword, 0x00000777));
    const struct {
        const char* what;
        host::Keyword* keyword;
        bool withExtraData;
        float condition;
        std::optional<std::string> health;
    } cases[] = {
        {"condition keyword, no extra data", World().ConditionArmorKeyword(), false, 12.0f,
         "health: 100/100"},
        {"condition keyword, condition on the stack", World().ConditionArmorKeyword(), true, 57.9f,
         "health: 57/100"},
        {"condition keyword, a negative condition", World().ConditionArmorKeyword(), true, -3.7f,
         "health: -3/100"},
        {"another keyword", other, true, 57.9f, std::nullopt},
        {"no keyword", nullptr, true, 57.9f, std::nullopt},
    };
    std::uint32_t id = 0x00022000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* armour = AddItem(form_type::kArmor, ++id, "Leather Chest");
        if (c.keyword != nullptr) {
            World().AddKeyword(armour, c.keyword);
        }
        SelectNewActor(id + 0x00010000);
        host::InventoryStack* stack = WearCarried(armour, 0, c.withExtraData);
        if (c.withExtraData) {
            World().SetStackCondition(stack, c.condition);
        }
        World().SetResistanceList(armour,
                                  {{6, 35.5f}, {4, 0.0f}, {1, 10.0f}, {5, -0.0f}, {3, -2.0f}});
        World().SetMaxCondition(armour, 100);
        World().SetItemValue(armour, 120);
        World().SetBaseWeight(armour, 6.0f);
        Lines expected = {
            "name: Leather Chest",    IdLine(id),          "type: ARMO", "RADIATION RESIST: 35.50",
            "PHYSICAL RESIST: 10.00", "FIRE RESIST: -2.00"};
        if (c.health) {
            expected.push_back(*c.health);
        }

        EXPECT_EQ(CallForItemLines(),
                  Concat(Concat(expected, {"value: 120.00", "weight: 6.00"}), SlotAndFile(0)));
        EXPECT_EQ(ArraysHandedOutByTheCall(), 1);
    }
}

// Charged ammunition shows its charge out of 100; a stack without extra data shows full, without
// the game's charge function being handed a missing list.
TEST_P(ItemDetailsTest, AmmunitionCharge) {
    const struct {
        const char* what;
        bool keyword;
        bool withExtraData;
        std::int32_t charge;
        std::optional<std::string> line;
    } cases[] = {
        {"charged, with extra data", true, true, 75, "charge: 75/100"},
        {"charged, empty", true, true, 0, "charge: 0/100"},
        {"charged, no extra data", true, false, 75, "charge: 100/100"},
        {"not charged", false, true, 75, std::nullopt},
    };
    std::uint32_t id = 0x00023000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Ammunition* cells = AddAmmunition(++id, "Fusion Core");
        if (c.keyword) {
            World().AddKeyword(&cells->form, World().ChargedAmmoKeyword());
        }
        SelectNewActor(id + 0x00010000);
        host::InventoryStack* stack = WearCarried(&cells->form, 0, c.withExtraData);
        if (c.withExtraData) {
            World().SetStackCharge(stack, c.charge);
        }
        World().SetItemValue(&cells->form, 200);
        World().SetBaseWeight(&cells->form, 4.0f);
        Lines expected = {"name: Fusion Core", IdLine(id), "type: AMMO"};
        if (c.line) {
            expected.push_back(*c.line);
        }

        EXPECT_EQ(CallForItemLines(),
                  Concat(Concat(expected, {"value: 200.00", "weight: 4.00"}), SlotAndFile(0)));
    }
}

// Any other kind shows value and weight only. The value is an integer with ".00"; the weight is
// what the actor's weight operation makes of the base weight of the stack's instance data, or of
// the record when the stack has none.
TEST_P(ItemDetailsTest, ValueAndCarriedWeight) {
    const struct {
        const char* what;
        std::int32_t value;
        float baseWeight;
        std::optional<float> instanceWeight;
        float factor;
        std::string valueLine;
        std::string weightLine;
    } cases[] = {
        {"no instance data", 12, 2.5f, std::nullopt, 1.5f, "value: 12.00", "weight: 3.75"},
        {"instance data on the stack", -5, 1.0f, 4.0f, 0.5f, "value: -5.00", "weight: 2.00"},
        {"the actor carries it as it is", 0, 0.25f, std::nullopt, 1.0f, "value: 0.00",
         "weight: 0.25"},
    };
    std::uint32_t id = 0x00024000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* wrench = AddItem(form_type::kMiscItem, ++id, "Wrench");
        host::InstanceData* instance = nullptr;
        if (c.instanceWeight) {
            instance = World().AddInstanceData(form_type::kMiscItem);
            Watch(instance);
            World().SetInstanceWeight(instance, *c.instanceWeight);
        }
        WearWithInstance(id + 0x00010000, wrench, instance);
        World().SetItemValue(wrench, c.value);
        World().SetBaseWeight(wrench, c.baseWeight);
        World().SetCarriedWeightFactor(actor_, c.factor);

        EXPECT_EQ(CallForItemLines(),
                  Concat({"name: Wrench", IdLine(id), "type: MISC", c.valueLine, c.weightLine},
                         SlotAndFile(0)));
        EXPECT_EQ(ArraysHandedOutByTheCall(), 0);
    }
}

// An item in a slot that the actor does not carry: name, ID, type and the record's base weight,
// not what the actor would carry, and no object instance.
TEST_P(ItemDetailsTest, ItemNotCarried) {
    host::Form* stranger = AddItem(form_type::kMiscItem, 0x00025FFF, "Something Else");
    const struct {
        const char* what;
        bool inventory;
        bool otherEntries;
    } cases[] = {
        {"no inventory list", false, false},
        {"an empty inventory list", true, false},
        {"other items and an entry without an item", true, true},
    };
    std::uint32_t id = 0x00025000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* rifle = AddWeapon(++id, "Hunting Rifle", kGun);
        World().SetBaseWeight(rifle, 9.0f);
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, rifle);
        World().SetCarriedWeightFactor(actor_, 2.0f);
        if (c.inventory) {
            World().MakeInventory(&actor_->reference);
        }
        if (c.otherEntries) {
            const std::size_t entry = World().AddInventoryEntry(&actor_->reference, stranger);
            World().AddStack(&actor_->reference, entry, 1, kEquipped);
            World().AddStack(&actor_->reference,
                             World().AddInventoryEntry(&actor_->reference, nullptr), 1, kEquipped);
        }
        const int instancesBefore = World().ObjectInstancesMade();

        EXPECT_EQ(CallForItemLines(),
                  Concat({"name: Hunting Rifle", IdLine(id), "type: WEAP", "weight: 9.00"},
                         SlotAndFile(0)));
        EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore);
        EXPECT_EQ(ArraysHandedOutByTheCall(), 0);
    }
}

// A stack is equipped when any of the three lowest bits of its flags is set. A carried item
// without an equipped stack gets no lines of its own, only its slot and file.
TEST_P(ItemDetailsTest, OnlyEquippedStacksAreDescribed) {
    const struct {
        std::uint16_t flags;
        bool described;
    } cases[] = {
        {0x0000, false}, {0xFFF8, false}, {0x0001, true}, {0x0002, true}, {0x0004, true},
    };
    std::uint32_t id = 0x00026000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
        host::Form* wrench = AddItem(form_type::kMiscItem, ++id, "Wrench");
        World().SetBaseWeight(wrench, 2.0f);
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, wrench);
        World().AddStack(&actor_->reference, World().AddInventoryEntry(&actor_->reference, wrench),
                         1, c.flags);
        const int instancesBefore = World().ObjectInstancesMade();

        const Lines described = {"name: Wrench", IdLine(id), "type: MISC", "value: 0.00",
                                 "weight: 2.00"};
        EXPECT_EQ(CallForItemLines(), Concat(c.described ? described : Lines{}, SlotAndFile(0)));
        EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore + (c.described ? 1 : 0));
    }
}

// Of the stacks of one entry only the first equipped one is described, once.
TEST_P(ItemDetailsTest, FirstEquippedStackOfAnEntry) {
    const struct {
        const char* what;
        std::uint16_t firstFlags;
        std::string shown;
    } cases[] = {
        {"both equipped: the first", kEquipped, "First"},
        {"the first not equipped: the second", 0x0000, "Second"},
    };
    std::uint32_t id = 0x00027000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* wrench = AddItem(form_type::kMiscItem, ++id, "Wrench");
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, wrench);
        const std::size_t entry = World().AddInventoryEntry(&actor_->reference, wrench);
        World().SetStackDisplayText(
            World().AddStack(&actor_->reference, entry, 1, c.firstFlags, true), "First");
        World().SetStackDisplayText(
            World().AddStack(&actor_->reference, entry, 1, kEquipped | 0x2, true), "Second");
        const int instancesBefore = World().ObjectInstancesMade();

        EXPECT_EQ(CallForItemLines(), Concat({"name: " + c.shown, IdLine(id), "type: MISC",
                                              "value: 0.00", "weight: 0.00"},
                                             SlotAndFile(0)));
        EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore + 1);
    }
}

// The walk goes on after the entry it described: every entry that holds the item describes its
// first equipped stack, in the order of the list, all in the one sub-list.
TEST_P(ItemDetailsTest, EveryEntryOfTheItemIsWalked) {
    const struct {
        const char* what;
        std::uint16_t earlierFlags;
        std::uint16_t laterFlags;
        bool apart;  // another item's entry between them
        std::vector<std::string> shown;
    } cases[] = {
        {"both entries equipped", kEquipped, kEquipped, true, {"Earlier", "Later"}},
        {"both entries equipped, side by side", kEquipped, kEquipped, false, {"Earlier", "Later"}},
        {"only the later entry equipped", 0x0000, kEquipped, true, {"Later"}},
        {"only the earlier entry equipped", kEquipped, 0x0000, true, {"Earlier"}},
    };
    host::Form* stranger = AddItem(form_type::kMiscItem, 0x00028FFF, "Something Else");
    std::uint32_t id = 0x00028000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* wrench = AddItem(form_type::kMiscItem, ++id, "Wrench");
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, wrench);
        host::Reference* reference = &actor_->reference;
        World().SetStackDisplayText(
            World().AddStack(reference, World().AddInventoryEntry(reference, wrench), 1,
                             c.earlierFlags, true),
            "Earlier");
        if (c.apart) {
            World().AddStack(reference, World().AddInventoryEntry(reference, stranger), 1,
                             kEquipped);
        }
        World().SetStackDisplayText(
            World().AddStack(reference, World().AddInventoryEntry(reference, wrench), 1,
                             c.laterFlags, true),
            "Later");

        Lines expected;
        for (const std::string& name : c.shown) {
            expected = Concat(expected, {"name: " + name, IdLine(id), "type: MISC", "value: 0.00",
                                         "weight: 0.00"});
        }
        EXPECT_EQ(CallForItemLines(), Concat(expected, SlotAndFile(0)));
    }
}

// The game answers per stack: value and charge come from the equipped stack's own extra-data
// list, not another stack's nor the record's; a list without a value of its own gives the
// record's.
TEST_P(ItemDetailsTest, ValueAndChargeAreTheEquippedStacksOwn) {
    const struct {
        const char* what;
        bool firstEquipped;
        std::optional<std::int32_t> firstValue;
        std::optional<std::int32_t> secondValue;
        std::string chargeLine;
        std::string valueLine;
    } cases[] = {
        {"the second stack equipped", false, 999, 42, "charge: 75/100", "value: 42.00"},
        {"the first stack equipped", true, 42, 999, "charge: 10/100", "value: 42.00"},
        {"the equipped stack without a value of its own", false, 999, std::nullopt,
         "charge: 75/100", "value: 200.00"},
    };
    std::uint32_t id = 0x0002C000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Ammunition* cells = AddAmmunition(++id, "Fusion Core");
        World().AddKeyword(&cells->form, World().ChargedAmmoKeyword());
        World().SetItemValue(&cells->form, 200);
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, &cells->form);
        const std::size_t entry = World().AddInventoryEntry(&actor_->reference, &cells->form);
        host::InventoryStack* first =
            World().AddStack(&actor_->reference, entry, 1, c.firstEquipped ? kEquipped : 0, true);
        host::InventoryStack* second =
            World().AddStack(&actor_->reference, entry, 1, c.firstEquipped ? 0 : kEquipped, true);
        World().SetStackCharge(first, 10);
        World().SetStackCharge(second, 75);
        if (c.firstValue) {
            World().SetStackValue(first, *c.firstValue);
        }
        if (c.secondValue) {
            World().SetStackValue(second, *c.secondValue);
        }

        EXPECT_EQ(CallForItemLines(), Concat({"name: Fusion Core", IdLine(id), "type: AMMO",
                                              c.chargeLine, c.valueLine, "weight: 0.00"},
                                             SlotAndFile(0)));
    }
}

// Two entries of one gun, each with its own damage on its stacks: each entry shows the damage of
// its own equipped stack, not of the stack before it nor the record's.
TEST_P(ItemDetailsTest, DamageIsTheEquippedStacksOwn) {
    host::Form* rifle = AddWeapon(0x0002D001, "Rifle", kGun);
    World().SetDamageList(rifle, {{3, 99.0f}});
    World().Equip(equipment_, 0, rifle);
    host::Reference* owner = &actor_->reference;
    const std::size_t earlier = World().AddInventoryEntry(owner, rifle);
    World().SetStackDamageList(World().AddStack(owner, earlier), {{2, 77.0f}});
    World().SetStackDamageList(World().AddStack(owner, earlier, 1, kEquipped), {{1, 12.0f}});
    const std::size_t later = World().AddInventoryEntry(owner, rifle);
    World().SetStackDamageList(World().AddStack(owner, later, 1, kEquipped),
                               {{4, 30.0f}, {6, 2.5f}});
    // One entry's lines, with the damage lines of its worn stack.
    const auto described = [](const Lines& damage) {
        const Lines gun = {"name: Rifle", "ID: 0002D001", "type: WEAP",    "class: GUN",
                           "speed: 0.00", "range: 0.00",  "accuracy: 0.00"};
        return Concat(Concat(gun, damage), {"value: 0.00", "weight: 0.00"});
    };

    EXPECT_EQ(CallForItemLines(),
              Concat(Concat(described({"PHYSICAL DAMAGE: 12.00"}),
                            described({"ENERGY DAMAGE: 30.00", "RADIATION DAMAGE: 2.50"})),
                     SlotAndFile(0)));
    EXPECT_EQ(ArraysHandedOutByTheCall(), 2);
}

// Armour is described from its equipped stack: that stack's resistances and condition, and the
// maximum condition of its instance data, which may differ from the record's; instance data
// without one, or none on the stack, gives the record's.
TEST_P(ItemDetailsTest, ArmourResistancesAndHealthAreTheEquippedStacksOwn) {
    const struct {
        const char* what;
        bool withInstance;
        std::optional<std::int32_t> instanceMaximum;
        std::string health;
    } cases[] = {
        {"instance data with a maximum of its own", true, 310, "health: 57/310"},
        {"instance data without one", true, std::nullopt, "health: 57/100"},
        {"no instance data on the stack", false, std::nullopt, "health: 57/100"},
    };
    std::uint32_t id = 0x0002E000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* armour = AddItem(form_type::kArmor, ++id, "Combat Chest");
        World().AddKeyword(armour, World().ConditionArmorKeyword());
        World().SetResistanceList(armour, {{1, 5.0f}});
        World().SetMaxCondition(armour, 100);
        SelectNewActor(id + 0x00010000);
        World().Equip(equipment_, 0, armour);
        const std::size_t entry = World().AddInventoryEntry(&actor_->reference, armour);
        // The stack before the worn one carries its own of everything.
        host::InventoryStack* spare = World().AddStack(&actor_->reference, entry, 1, 0, true);
        World().SetStackResistanceList(spare, {{3, 99.0f}});
        World().SetStackCondition(spare, 10.0f);
        host::InstanceData* spareInstance = World().AddInstanceData(form_type::kArmor);
        World().SetInstanceMaxCondition(spareInstance, 999);
        World().SetStackInstance(spare, spareInstance);
        host::InventoryStack* worn =
            World().AddStack(&actor_->reference, entry, 1, kEquipped, true);
        World().SetStackResistanceList(worn, {{6, 40.0f}});
        World().SetStackCondition(worn, 57.9f);
        if (c.withInstance) {
            host::InstanceData* instance = World().AddInstanceData(form_type::kArmor);
            Watch(instance);
            if (c.instanceMaximum) {
                World().SetInstanceMaxCondition(instance, *c.instanceMaximum);
            }
            World().SetStackInstance(worn, instance);
        }

        EXPECT_EQ(CallForItemLines(),
                  Concat({"name: Combat Chest", IdLine(id), "type: ARMO", "RADIATION RESIST: 40.00",
                          c.health, "value: 0.00", "weight: 0.00"},
                         SlotAndFile(0)));
    }
}

// The object instance's hold on the instance data is given back: the count returns to where it
// was. When the game drops its own hold meanwhile, the plugin's release is the last one and runs
// the destroy operation, once, on both runtimes: no other holder is left to run it.
TEST_P(ItemDetailsTest, ObjectInstanceIsReleased) {
    const struct {
        const char* what;
        std::uint32_t holds;
        bool gameLetsGo;
        std::uint32_t holdsAfter;
        int destroyCalls;
    } cases[] = {
        {"one hold", 1, false, 1, 0},
        {"three holds", 3, false, 3, 0},
        {"the game drops its only hold during the walk", 1, true, 0, 1},
    };
    std::uint32_t id = 0x00029000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Form* wrench = AddItem(form_type::kMiscItem, ++id, "Wrench");
        host::InstanceData* instance = World().AddInstanceData(form_type::kMiscItem, c.holds);
        WearWithInstance(id + 0x00010000, wrench, instance);
        bool dropped = false;
        World().SetItemCallWitness([&] {
            // Once the object instance holds it too, the game lets go of its own hold.
            if (c.gameLetsGo && !dropped && instance->refCount == c.holds + 1) {
                --instance->refCount;
                dropped = true;
            }
        });
        const int instancesBefore = World().ObjectInstancesMade();

        CallForSection();
        World().SetItemCallWitness(nullptr);

        EXPECT_EQ(dropped, c.gameLetsGo);
        EXPECT_EQ(World().ObjectInstancesMade(), instancesBefore + 1);
        EXPECT_EQ(instance->refCount, c.holdsAfter);
        EXPECT_EQ(World().InstanceDestroyCalls(instance), c.destroyCalls);
    }
}

// Not a measure of speed: a plugin that ignored the lock would reach the game's item functions
// long before this.
constexpr auto kChanceToGetIn = 300ms;

Lines WaitForLinesOrEnd(std::future<Lines>& work) {
    testing_support::WaitOrEnd(work, "the description");
    return work.get();
}

// The plugin takes the inventory's own lock: while a game thread holds it on another thread, for
// reading or for writing, or stands between two steps of its hold where the words show the
// least, no item function runs; the description goes on once the game is out.
TEST_P(ItemDetailsTest, WaitsWhileTheGameHoldsTheInventory) {
    host::Form* wrench = AddItem(form_type::kMiscItem, 0x0002A001, "Wrench");
    WearCarried(wrench);
    World().SetItemValue(wrench, 3);
    host::Reference* owner = &actor_->reference;
    sim::World& world = World();
    using testing_support::HeldGameThread;
    const auto takeToWrite = [&] { world.LockInventoryForWriting(owner); };
    const auto giveBackWrite = [&] { world.UnlockInventoryForWriting(owner); };
    struct Case {
        const char* name;
        HeldGameThread::Work work;
    };
    const Case cases[] = {
        {"a reader",
         [&](const std::function<void()>& holdHere) {
             world.LockInventoryForReading(owner);
             holdHere();
             world.UnlockInventoryForReading(owner);
         }},
        {"a writer",
         [&](const std::function<void()>& holdHere) {
             takeToWrite();
             holdHere();
             giveBackWrite();
         }},
        {"a writer that has won the word and not yet recorded itself",
         HeldGameThread::HeldAtStep(sim::LockStep::kWriteWordWon, takeToWrite, giveBackWrite)},
        {"a writer that has cleared itself and not yet given the word back",
         HeldGameThread::HeldAtStep(sim::LockStep::kWriterCleared, takeToWrite, giveBackWrite)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> calls{0};
        std::atomic<int> callsWhileTheGameIsIn{0};
        HeldGameThread game(c.work);
        ASSERT_TRUE(game.WasHeld());
        world.SetItemCallWitness([&] {
            ++calls;
            if (game.Inside()) {
                ++callsWhileTheGameIsIn;
            }
        });
        std::future<Lines> described =
            std::async(std::launch::async, [&] { return CallForItemLines(); });
        const bool finishedWhileHeld =
            described.wait_for(kChanceToGetIn) == std::future_status::ready;
        game.LetGo();
        const Lines lines = WaitForLinesOrEnd(described);
        world.SetItemCallWitness(nullptr);

        EXPECT_FALSE(finishedWhileHeld);
        EXPECT_EQ(lines, Concat({"name: Wrench", "ID: 0002A001", "type: MISC", "value: 3.00",
                                 "weight: 0.00"},
                                SlotAndFile(0)));
        EXPECT_GT(calls.load(), 0);
        EXPECT_EQ(callsWhileTheGameIsIn.load(), 0);
        EXPECT_EQ(owner->inventory->lock.lockWord, 0u);
        EXPECT_EQ(owner->inventory->lock.writerThreadId, 0u);
    }
}

// A game thread that holds the list for writing and asks for the description on that same
// thread: the plugin's hold only counts up, the game's own functions get through, and the game's
// hold is as it was afterwards.
TEST_P(ItemDetailsTest, DescribesInsideTheGamesOwnWriteHoldOnItsThread) {
    host::Form* wrench = AddItem(form_type::kMiscItem, 0x0002A002, "Wrench");
    WearCarried(wrench);
    host::Reference* owner = &actor_->reference;
    const host::ReadWriteLock& lock = World().MakeInventory(owner)->lock;
    std::vector<std::uint32_t> wordsAtEachCall;
    World().SetItemCallWitness([&] { wordsAtEachCall.push_back(lock.lockWord); });
    std::uint32_t writerDuring = 0;
    std::uint32_t self = 0;
    std::future<Lines> described = std::async(std::launch::async, [&] {
        self = sim::os::CurrentThreadId();
        World().LockInventoryForWriting(owner);
        Lines lines = CallForItemLines();
        writerDuring = lock.writerThreadId;
        World().UnlockInventoryForWriting(owner);
        return lines;
    });
    const Lines lines = WaitForLinesOrEnd(described);
    World().SetItemCallWitness(nullptr);

    EXPECT_EQ(lines,
              Concat({"name: Wrench", "ID: 0002A002", "type: MISC", "value: 0.00", "weight: 0.00"},
                     SlotAndFile(0)));
    ASSERT_FALSE(wordsAtEachCall.empty());
    for (const std::uint32_t word : wordsAtEachCall) {
        EXPECT_EQ(word, read_write_lock::kHeldForWriting | 2);  // the game's hold and the walk's
    }
    EXPECT_EQ(writerDuring, self);
    EXPECT_EQ(lock.lockWord, 0u);
    EXPECT_EQ(lock.writerThreadId, 0u);
}

// Every item function of the game runs while the calling thread holds the inventory lock, for
// every kind of item.
TEST_P(ItemDetailsTest, ItemFunctionsRunUnderTheInventoryLock) {
    host::Form* rifle = AddWeapon(0x0002B001, "Rifle", kGun);
    World().SetDamageList(rifle, {{1, 5.0f}});
    host::Form* sword = AddWeapon(0x0002B002, "Sword", kOneHandSword);
    host::Form* armour = AddItem(form_type::kArmor, 0x0002B003, "Chest");
    World().AddKeyword(armour, World().ConditionArmorKeyword());
    host::Ammunition* cells = AddAmmunition(0x0002B004, "Fusion Core");
    World().AddKeyword(&cells->form, World().ChargedAmmoKeyword());
    WearCarried(rifle, 0);
    WearCarried(sword, 1);
    WearCarried(armour, 2, true);
    WearCarried(&cells->form, 3, true);
    const host::ReadWriteLock& lock = World().MakeInventory(&actor_->reference)->lock;
    const std::uint32_t self = sim::os::CurrentThreadId();
    int calls = 0;
    int callsWithoutTheLock = 0;
    World().SetItemCallWitness([&] {
        ++calls;
        if (lock.writerThreadId != self ||
            (lock.lockWord & read_write_lock::kHeldForWriting) == 0) {
            ++callsWithoutTheLock;
        }
    });

    const Section section = CallForSection();
    World().SetItemCallWitness(nullptr);

    EXPECT_EQ(section.header, "equipments(4) >");
    EXPECT_GT(calls, 0);
    EXPECT_EQ(callsWithoutTheLock, 0);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ItemDetailsTest);

}  // namespace
