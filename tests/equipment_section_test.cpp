// The equipments header of "GetExtraData": one entry per occupied equipment slot, from the first
// slot to the last, naming the item and its record type and opening into the item's lines, its
// slot and its file.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "equipment_fixture.h"
#include "game_numbers.h"

using namespace sim::game_numbers;

namespace {

using testing_support::Concat;
using testing_support::Lines;
using testing_support::ListedItem;
using testing_support::SlotAndFile;

constexpr std::size_t kLastSlot = 43;

// What an item the actor does not carry shows before its slot and file.
Lines NotCarried(const std::string& name, const std::string& id, const std::string& type,
                 const std::string& weight = "0.00") {
    return {"name: " + name, "ID: " + id, "type: " + type, "weight: " + weight};
}

class EquipmentSectionTest : public testing_support::EquipmentFixture {};

// Nothing to list: the header reads 0 and opens into nothing.
TEST_P(EquipmentSectionTest, NothingEquipped) {
    host::Form* rifle = AddItem(form_type::kWeapon, 0x0000463F, "Hunting Rifle");
    const struct {
        const char* what;
        std::function<void(EquipmentSectionTest&)> give;
    } cases[] = {
        {"every slot empty", [](EquipmentSectionTest&) {}},
        {"no equipment data at all",
         [](EquipmentSectionTest& test) { test.SelectNewActor(0x00013101, false); }},
        {"the last slot emptied again",
         [&](EquipmentSectionTest& test) {
             test.World().Equip(test.equipment_, kLastSlot, rifle);
             test.World().Equip(test.equipment_, kLastSlot, nullptr);
         }},
        {"the player in first person, who wears nothing in first person",
         [&](EquipmentSectionTest& test) {
             test.SelectNewActor(sim::World::kPlayerFormId);
             test.World().Equip(test.equipment_, 0, rifle);
             test.World().SetCameraView(sim::World::CameraView::FirstPerson);
         }},
    };
    std::uint32_t actorId = 0x00013000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelectNewActor(++actorId);
        c.give(*this);

        const Section section = CallForSection();

        EXPECT_EQ(section.header, "equipments(0) >");
        EXPECT_FALSE(section.opens);
    }
}

// An item the game places in several slots is listed for each of them, with each slot's number,
// and counted each time.
TEST_P(EquipmentSectionTest, ItemInThreeSlotsIsListedThrice) {
    host::Form* suit = AddItem(form_type::kArmor, 0x0001EED7, "Vault 111 Jumpsuit");
    World().SetBaseWeight(suit, 1.5f);
    for (std::size_t slot : {std::size_t{11}, std::size_t{3}, std::size_t{33}}) {
        World().Equip(equipment_, slot, suit);
    }

    const Section section = CallForSection();

    const Lines lines = NotCarried("Vault 111 Jumpsuit", "0001EED7", "ARMO", "1.50");
    EXPECT_EQ(section.header, "equipments(3) >");
    EXPECT_EQ(section.items, (std::vector<ListedItem>{
                                 {"Vault 111 Jumpsuit(ARMO)", Concat(lines, SlotAndFile(3))},
                                 {"Vault 111 Jumpsuit(ARMO)", Concat(lines, SlotAndFile(11))},
                                 {"Vault 111 Jumpsuit(ARMO)", Concat(lines, SlotAndFile(33))},
                             }));
}

// Slots are read from 0 to 43 whatever the order they were filled in; the first and the last
// slot count like any other.
TEST_P(EquipmentSectionTest, SlotsFromFirstToLast) {
    host::Form* pistol = AddItem(form_type::kWeapon, 0x0000DF42, "10mm Pistol");
    host::Form* goggles = AddItem(form_type::kArmor, 0x0004D8A1, "Sunglasses");
    host::Form* money = AddItem(form_type::kMiscItem, 0x00059B02, "Pre-War Money");
    World().Equip(equipment_, kLastSlot, goggles);
    World().Equip(equipment_, 0, pistol);
    World().Equip(equipment_, 17, money);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "equipments(3) >");
    EXPECT_EQ(section.items,
              (std::vector<ListedItem>{
                  {"10mm Pistol(WEAP)",
                   Concat(NotCarried("10mm Pistol", "0000DF42", "WEAP"), SlotAndFile(0))},
                  {"Pre-War Money(MISC)",
                   Concat(NotCarried("Pre-War Money", "00059B02", "MISC"), SlotAndFile(17))},
                  {"Sunglasses(ARMO)",
                   Concat(NotCarried("Sunglasses", "0004D8A1", "ARMO"), SlotAndFile(kLastSlot))},
              }));
}

// The player seen through its own eyes wears its first-person equipment; the player seen from
// outside or without a camera, and every other actor, their own equipment data.
TEST_P(EquipmentSectionTest, FirstPersonEquipmentOnlyForThePlayerInFirstPerson) {
    host::Form* outside = AddItem(form_type::kWeapon, 0x00000101, "Seen from outside");
    host::Form* inside = AddItem(form_type::kWeapon, 0x00000102, "Seen through the eyes");
    host::Form* others = AddItem(form_type::kWeapon, 0x00000103, "Someone else's");
    host::Actor* other = actor_;
    World().Equip(equipment_, 0, others);
    host::Actor* player = SelectNewActor(sim::World::kPlayerFormId);
    World().Equip(equipment_, 0, outside);
    World().Equip(World().MakeFirstPersonEquipment(player), 0, inside);

    using View = sim::World::CameraView;
    const struct {
        const char* what;
        host::Actor* actor;
        View view;
        std::string item;
    } cases[] = {
        {"the player in first person", player, View::FirstPerson, "Seen through the eyes(WEAP)"},
        {"the player in third person", player, View::ThirdPerson, "Seen from outside(WEAP)"},
        {"the player without a camera", player, View::None, "Seen from outside(WEAP)"},
        {"another actor, the camera in first person", other, View::FirstPerson,
         "Someone else's(WEAP)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        actor_ = c.actor;
        World().SelectInConsole(&c.actor->reference);
        World().SetCameraView(c.view);

        const Section section = CallForSection();

        EXPECT_EQ(section.header, "equipments(1) >");
        ASSERT_EQ(section.items.size(), 1u);
        EXPECT_EQ(section.items[0].text, c.item);
    }
}

// An armour addon has no name of its own and is not looked up in the inventory: its name (the
// missing value), ID and type stand for it, then its slot and file; it counts like any item.
TEST_P(EquipmentSectionTest, ArmourAddonGetsItsOwnThreeLines) {
    WriteTranslationFile("[Translations]\r\nEXTRAINFO_NULL=(none)\r\n");
    host::Form* addon = AddItem(form_type::kArmorAddon, 0x0001A2B3);
    host::Form* money = AddItem(form_type::kMiscItem, 0x00059B02, "Pre-War Money");
    // Carried and equipped: an addon that went through the item details would show more lines.
    WearCarried(addon, 5, true);
    World().Equip(equipment_, 6, money);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "equipments(2) >");
    EXPECT_EQ(
        section.items,
        (std::vector<ListedItem>{
            {"(ARMA)", Concat({"name: (none)", "ID: 0001A2B3", "type: ARMA"}, SlotAndFile(5))},
            {"Pre-War Money(MISC)",
             Concat(NotCarried("Pre-War Money", "00059B02", "MISC"), SlotAndFile(6))},
        }));
}

// A nameless item's line starts with its signature (no missing value there); the description
// shows the missing value for its name, and for a file when none defines the item. Every label
// takes its translated text.
TEST_P(EquipmentSectionTest, MissingNamesAndFilesAndTranslatedLabels) {
    WriteTranslationFile(
        "[Translations]\r\nEXTRAINFO_NULL=(none)\r\nEQUIPMENTINFO=Ausruestung\r\n"
        "EQUIPMENTINFO_SLOTINDEX=Platz\r\nEXTRAINFO_MOD=Datei\r\nEQUIPMENTINFO_WEIGHT=Gewicht\r\n");
    headerLabel_ = "Ausruestung";
    host::Form* unnamed = AddItem(form_type::kWeapon, 0x00000201);
    host::Form* emptyName = AddItem(form_type::kWeapon, 0x00000202, "");
    host::Form* noFiles = AddItem(form_type::kMiscItem, 0x09000203, "Far Away");
    World().SetFiles(noFiles, {});
    host::Form* fromMod = AddItem(form_type::kMiscItem, 0x01000204);
    World().SetFullName(fromMod, World().MakeLinkedString("Linked Name", 2));
    World().SetFiles(fromMod, {World().AddFile("Tweaks.esp"), master_});
    World().Equip(equipment_, 1, unnamed);
    World().Equip(equipment_, 2, emptyName);
    World().Equip(equipment_, 3, noFiles);
    World().Equip(equipment_, 4, fromMod);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "Ausruestung(4) >");
    EXPECT_EQ(section.items, (std::vector<ListedItem>{
                                 {"(WEAP)",
                                  {"name: (none)", "ID: 00000201", "type: WEAP", "Gewicht: 0.00",
                                   "Platz: 1", "Datei: Fallout4.esm"}},
                                 {"(WEAP)",
                                  {"name: (none)", "ID: 00000202", "type: WEAP", "Gewicht: 0.00",
                                   "Platz: 2", "Datei: Fallout4.esm"}},
                                 {"Far Away(MISC)",
                                  {"name: Far Away", "ID: 09000203", "type: MISC", "Gewicht: 0.00",
                                   "Platz: 3", "Datei: (none)"}},
                                 {"Linked Name(MISC)",
                                  {"name: Linked Name", "ID: 01000204", "type: MISC",
                                   "Gewicht: 0.00", "Platz: 4", "Datei: Tweaks.esp"}},
                             }));
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(EquipmentSectionTest);

}  // namespace
