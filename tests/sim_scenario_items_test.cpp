// Scenarios that give actors equipment and an inventory (and a game thread holding its lock), and
// items their statistics: the world a scenario builds, read as the plugin reads it (layouts, and
// the game's functions at their offsets), and the mistakes, each one line that leaves the world as
// it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "host/layouts/camera.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "image/host_image.h"
#include "image/os_memory.h"
#include "runtime_printer.h"
#include "world/scenario.h"
#include "world/world.h"
#include "world/world_arena.h"

using namespace sim::game_numbers;

namespace {

// The float's own 32 bits, copied with memcpy because reading it through an integer pointer would
// break the aliasing rules. Tests compare these bits where == is too weak: -0.0f == 0.0f is true,
// yet their bits are 0x80000000 and 0x00000000, so a lost sign shows up here.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The game's item functions and the camera global, reached as the plugin reaches them.
class GameItems {
public:
    // Both members are references, so the image must outlive this object. The fixtures therefore
    // declare image_ ahead of game_, and the camera test makes short-lived objects of this class
    // while its local image is still in scope.
    explicit GameItems(const sim::HostImage& image) : image_(image), column_(image.Column()) {}

    // The global holds a pointer, so At gives the address of that pointer and the star reads it.
    // It is read afresh on each call and not kept, so a camera changed by LoadScenario is seen by
    // the next call. The result is null when the scenario says "camera": null.
    host::PlayerCamera* Camera() const {
        return *image_.At<host::PlayerCamera*>(column_.PlayerCameraGlobal);
    }
    // The type is narrowed to one byte because the function pointer is declared with a
    // std::uint8_t parameter. The answer is null when the list has no item of that type, as for
    // the worn armour, which has a condition but no display text. The caller casts the result to
    // the layout that belongs to the type it asked for.
    host::ExtraDataItem* FindExtra(host::ExtraDataList* list, host::ExtraType type) const {
        return Call<host::ExtraDataItem*(HOSTCALL*)(host::ExtraDataList*, std::uint8_t)>(
            column_.FindExtraDataByType)(list, static_cast<std::uint8_t>(type));
    }
    // Null when the extra-data list holds no instance data, as with a list written as {} in the
    // scenario. The pointer it gives is what RangedSpeed, Range, Accuracy, BaseWeight and
    // MaxCondition take as their instance argument.
    host::InstanceData* Instance(host::ExtraDataList* list) const {
        return Call<host::InstanceData*(HOSTCALL*)(host::ExtraDataList*)>(
            column_.ExtraDataInstance)(list);
    }
    // Takes the form and its instance data directly, unlike Range and Accuracy, which need an
    // object instance built first. With a null instance the weapon record's own speed comes back:
    // 1.25 for the scenario's weapon, against 2 with the instance data of its equipped stack.
    float RangedSpeed(host::Form* weapon, host::InstanceData* instance) const {
        return Call<float(HOSTCALL*)(host::Form*, host::InstanceData*)>(column_.WeaponRangedSpeed)(
            weapon, instance);
    }
    // The host function takes a const ObjectInstance pointer and not the form and instance data,
    // so the pair is first wrapped by WithObjectInstance. The lambda runs while that object still
    // has its hold on the instance data.
    float Range(host::Form* weapon, host::InstanceData* instance) const {
        return WithObjectInstance(weapon, instance, [this](const host::ObjectInstance* object) {
            return Call<float(HOSTCALL*)(const host::ObjectInstance*)>(column_.WeaponRange)(object);
        });
    }
    // Goes through WithObjectInstance like Range, with the actor captured by the lambda because
    // the host function takes it as a second argument beside the object instance.
    float Accuracy(host::Form* weapon, host::InstanceData* instance, host::Actor* actor) const {
        return WithObjectInstance(
            weapon, instance, [this, actor](const host::ObjectInstance* object) {
                return Call<float(HOSTCALL*)(const host::ObjectInstance*, host::Actor*)>(
                    column_.WeaponAccuracy)(object, actor);
            });
    }
    // The host function takes the form alone, so there is no instance argument and a stack's
    // instance data has no way into this answer.
    std::int32_t MeleeSpeedNumber(host::Form* weapon) const {
        return Call<std::int32_t(HOSTCALL*)(host::Form*)>(column_.MeleeSpeedNumber)(weapon);
    }
    // The damage (or resistance) list the game builds, copied out and freed.
    std::vector<host::DamageAmount> Damage(const host::InventoryItem* entry,
                                           host::InventoryStack* stack, bool resistances) const {
        // Zeroed, so the host function is handed an empty array to fill and the copy below sees no
        // elements if it adds none.
        host::HostArray<host::DamageAmount> list{};
        // Two host functions with different signatures: the one for resistances takes a fourth
        // argument, a float passed here as 1.0f. Each call casts to its own full type, because
        // calling through a pointer of the wrong type would leave that argument unset or misread.
        if (resistances) {
            Call<void(HOSTCALL*)(const host::InventoryItem*, host::InventoryStack*,
                                 host::HostArray<host::DamageAmount>*, float)>(
                column_.ItemResistanceList)(entry, stack, &list, 1.0f);
        } else {
            Call<void(HOSTCALL*)(const host::InventoryItem*, host::InventoryStack*,
                                 host::HostArray<host::DamageAmount>*)>(column_.ItemDamageList)(
                entry, stack, &list);
        }
        // The copy must come before the free below, since the elements belong to the host's array
        // and are gone after it. With a count of 0 the two pointers are equal and the vector is
        // empty, which is how a stack with "damage": [] is reported.
        std::vector<host::DamageAmount> amounts(list.elements, list.elements + list.count);
        // The memory came from the game's side, so it goes back through the game's own array
        // function and not through delete or free. Leaving this out would leak the elements on
        // each call.
        Call<void(HOSTCALL*)(void*)>(column_.HostArrayFree)(&list);
        return amounts;
    }
    // A maximum in the instance data wins over the armour's own. In the stacks scenario the armour
    // says 100 and the worn stack's data says 310, so the worn data gives 310, while null, or
    // instance data that sets only a weight, gives 100.
    std::int32_t MaxCondition(host::Form* armor, host::InstanceData* instance) const {
        return Call<std::int32_t(HOSTCALL*)(host::Form*, host::InstanceData*)>(
            column_.ArmorMaxCondition)(armor, instance);
    }
    // The list must exist, but it need not hold a charge: the tests expect 0 for an empty list and
    // 75 for the one written with "charge": 75.
    std::int32_t Charge(host::ExtraDataList* list) const {
        return Call<std::int32_t(HOSTCALL*)(host::ExtraDataList*)>(column_.StackCharge)(list);
    }
    // The list comes first and the form second, the reverse of Value below. The pointer types
    // differ, so a swap does not compile here, but the order in the cast signature has to be kept
    // by hand.
    float Condition(host::ExtraDataList* list, host::Form* armor) const {
        return Call<float(HOSTCALL*)(host::ExtraDataList*, host::Form*)>(column_.StackCondition)(
            list, armor);
    }
    // A value on the extra-data list replaces the item's own. The gun worth 50 gives 125 with the
    // list that carries 125, and 50 with an empty list or with null.
    std::int32_t Value(host::Form* item, host::ExtraDataList* list) const {
        return Call<std::int32_t(HOSTCALL*)(host::Form*, host::ExtraDataList*)>(column_.ItemValue)(
            item, list);
    }
    // Takes instance data and not the extra-data list that Value takes, so the caller gets it from
    // Instance first. The weapon whose record weighs infinity answers 1.5 with the equipped
    // stack's instance data.
    float BaseWeight(host::Form* item, host::InstanceData* instance) const {
        return Call<float(HOSTCALL*)(host::Form*, host::InstanceData*)>(column_.ItemBaseWeight)(
            item, instance);
    }
    // The actor's weight-of-an-item slot.
    static float CarriedWeight(host::Actor* actor, host::Form* item, host::InventoryStack* stack,
                               float baseWeight) {
        // The object starts with a pointer to its table of functions. Reading the table from the
        // actor itself, and not from a fixed offset in the image, means the call reaches whatever
        // that particular actor has in the slot.
        const auto* table = *reinterpret_cast<void* const* const*>(actor);
        // The cast gives the slot its real signature, with the actor as the explicit first
        // argument. The base weight is the caller's and is not looked up: the player with a factor
        // of 0.5 turns 4.0 into 2.0, even though the stack's instance data weighs 1.5.
        return reinterpret_cast<host::Actor::ItemWeight>(table[host::Actor::kItemWeightSlot])(
            actor, item, stack, baseWeight, nullptr);
    }

private:
    // The weapon functions read an object instance the game's constructor filled; the hold it
    // takes is dropped again (the world keeps its own).
    template <typename Read>
    float WithObjectInstance(host::Form* weapon, host::InstanceData* instance, Read read) const {
        // The object lives on this stack frame and starts zeroed, so its instance pointer is null
        // until the constructor below sets it.
        host::ObjectInstance object{};
        // The constructor fills the storage it is given. Its returned pointer is ignored, because
        // the object is already at hand under its local name.
        Call<host::ObjectInstance*(HOSTCALL*)(host::ObjectInstance*, host::Form*,
                                              host::InstanceData*)>(column_.MakeObjectInstance)(
            &object, weapon, instance);
        // The read must happen before the hold is dropped, because the host function follows
        // object.instance. The number is kept in a local so that the count can be lowered
        // afterwards.
        const float value = read(&object);
        // Null instance data gives an object without any, so there is no count to lower. Skipping
        // the decrement in the other case would leave the world's instance data one hold higher
        // after each call to Range or Accuracy.
        if (object.instance != nullptr) {
            --object.instance->refCount;
        }
        return value;
    }

    template <typename F>
    F Call(std::uintptr_t offset) const {
        // The offset is relative to where this image was mapped, so the base is added on each
        // call. Nothing checks that F matches the function behind the offset: a caller that
        // changes a signature must change the cast with it, calling convention included.
        return reinterpret_cast<F>(image_.Base() + offset);
    }

    const sim::HostImage& image_;
    const sim::AddressColumn& column_;
};

// Every kind of item member and every shape of equipment and inventory, with edge values: the
// largest kind number, a NaN damage, -0.0, a negative count and value.
constexpr const char* kItemsScenario = R"json({
  "camera": "firstPerson",
  "forms": [
    {"id": "00000A07", "type": "NPC_"},
    {"id": "0010B5C3", "type": "KYWD", "files": []},
    {"id": "01000001", "type": "KYWD"},
    {"id": "01000002", "type": "AMMO", "keywords": ["0010B5C2", "01000001"], "value": 200,
     "weight": 2.5},
    {"id": "01000003", "type": "WEAP", "weaponType": 9, "ammo": "01000002", "rangedSpeed": 1.25,
     "range": 96, "accuracy": "-0.0", "meleeSpeed": 3, "value": -7, "weight": "inf",
     "damage": [{"kind": 1, "amount": 18}, {"kind": 4294967295, "amount": "NaN"}]},
    {"id": "01000004", "type": "ARMO", "resistances": [{"kind": 6, "amount": 0.0}],
     "maxCondition": -5, "keywords": ["0010B5C3"], "noOwnInstanceData": true},
    {"id": "01000005", "type": "WEAP", "noOwnInstanceData": false},
    {"id": "01000006", "type": "MISC", "value": 3, "weight": 0.5},
    {"id": "01000007", "type": "ARMA"}
  ],
  "references": [
    {"id": "00000014", "base": "00000A07", "carriedWeightFactor": 0.5,
     "equipment": [{"slot": 43, "item": "01000004"}, {"slot": 0, "item": "01000003"},
                   {"slot": 1, "item": "01000003"}],
     "firstPersonEquipment": [{"slot": 7, "item": "01000007"}],
     "inventory": [
       {"item": null},
       {"item": "01000003", "stacks": [
         {"count": 2},
         {"count": -3, "equipped": 5, "flags": "0x8010",
          "extraData": {"displayText": "Lucky", "instance": {"weaponType": 12,
            "ammo": "01000002", "weight": 1.5, "rangedSpeed": 2, "range": 3, "accuracy": 4}}}]},
       {"item": "01000004", "stacks": [
         {"equipped": true, "extraData": {"condition": 57.8, "instance": {"weight": 9}}}]},
       {"item": "01000002", "stacks": [{"extraData": {"charge": 75}}, {"extraData": {}}]}
     ]},
    {"id": "0010D3B1", "base": "00000A07", "equipment": []},
    {"id": "0010D3B2", "base": "00000A07"},
    {"id": "0010D3B3", "base": "01000006", "inventory": []}
  ],
  "selected": "00000014"
})json";

// Loads the items scenario into a new image and world for each test, so one test cannot see
// changes made by another. The parameter picks the runtime, and with it the column of offsets that
// the helpers read through.
class ScenarioItemsTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests can look up forms
    // without first asking whether the scenario was accepted. The loader's line is streamed, so a
    // rejected scenario says why.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::LoadScenario(kItemsScenario, world_, &error)) << error;
    }
    // References are found by the same lookup as base forms, so 0x14 finds the player here and
    // 0x01000003 the weapon.
    host::Form* Form(std::uint32_t formId) const { return world_.FindForm(formId); }
    // An unchecked cast, valid just for references whose base is an NPC_. 0x0010D3B3 has a MISC as
    // its base and is no actor, which is why the inventory test reads that one as a plain
    // host::Reference.
    host::Actor* ActorOf(std::uint32_t formId) const {
        return reinterpret_cast<host::Actor*>(Form(formId));
    }

    // The order of these members matters: the world and the helper are built from the image, so it
    // has to be constructed before them and destroyed after them.
    sim::HostImage image_{GetParam()};
    sim::World world_{image_};
    GameItems game_{image_};
};

// Reads the records back two ways, from the fields of the layouts and through the host functions,
// so a number stored in the wrong place fails even if one of the two still agrees with itself.
TEST_P(ScenarioItemsTest, ItemRecordsCarryTheirOwnNumbers) {
    host::Form* ammo = Form(0x01000002);
    auto* weapon = reinterpret_cast<host::Weapon*>(Form(0x01000003));
    host::Form* armor = Form(0x01000004);
    // A weapon's own instance data is a block inside the weapon record and no separate allocation,
    // which the address check below pins down. It is passed on as the instance argument, standing
    // for a stack that uses the record's data.
    host::InstanceData* own = world_.OwnInstanceDataOf(&weapon->form);
    ASSERT_EQ(own, &weapon->instance.header);

    EXPECT_EQ(static_cast<int>(weapon->instance.weaponType), 9);
    // The scenario names the ammunition by form ID, and the record holds a pointer, so the ID has
    // to be resolved to the very form that was built for 01000002.
    EXPECT_EQ(weapon->instance.ammunition, reinterpret_cast<host::Ammunition*>(ammo));
    EXPECT_EQ(game_.RangedSpeed(&weapon->form, own), 1.25f);
    EXPECT_EQ(game_.Range(&weapon->form, own), 96.0f);
    // Compared by bits because the scenario gives "-0.0" as a string, and a plain comparison would
    // also accept 0.0.
    EXPECT_EQ(Bits(game_.Accuracy(&weapon->form, own, ActorOf(0x14))), Bits(-0.0f));
    // A stack without instance data makes an object instance without any: the record's numbers.
    EXPECT_EQ(game_.RangedSpeed(&weapon->form, nullptr), 1.25f);
    EXPECT_EQ(game_.Range(&weapon->form, nullptr), 96.0f);
    EXPECT_EQ(Bits(game_.Accuracy(&weapon->form, nullptr, ActorOf(0x14))), Bits(-0.0f));
    EXPECT_EQ(game_.MeleeSpeedNumber(&weapon->form), 3);
    // Null stands for a stack without an extra-data list, so this is the record's value. It is
    // negative on purpose of the scenario's edge values and must keep its sign.
    EXPECT_EQ(game_.Value(&weapon->form, nullptr), -7);
    // JSON has no number for infinity, so the scenario writes "inf" as a string. Two infinities of
    // the same sign compare equal, so EXPECT_EQ works here, which it would not for NaN.
    EXPECT_EQ(game_.BaseWeight(&weapon->form, nullptr), std::numeric_limits<float>::infinity());
    EXPECT_EQ(game_.Value(ammo, nullptr), 200);
    EXPECT_EQ(game_.BaseWeight(ammo, nullptr), 2.5f);
    EXPECT_EQ(game_.Value(Form(0x01000006), nullptr), 3);
    EXPECT_EQ(game_.BaseWeight(Form(0x01000006), nullptr), 0.5f);
    // This armour was given noOwnInstanceData, so its maximum of -5 has to be available with no
    // instance data anywhere.
    EXPECT_EQ(game_.MaxCondition(armor, nullptr), -5);

    // Keywords in the order given, the game's own among them.
    const host::KeywordComponent& ammoKeywords =
        reinterpret_cast<host::Ammunition*>(ammo)->keywords;
    // The count is asserted before the elements are read, since indexing past a shorter list would
    // read memory that is not part of it.
    ASSERT_EQ(ammoKeywords.count, 2u);
    // The scenario lists 0010B5C2 as a keyword but does not define it among its forms. It still
    // resolves, because the world has that keyword built in.
    EXPECT_EQ(ammoKeywords.keywords[0], world_.ChargedAmmoKeyword());
    EXPECT_EQ(&ammoKeywords.keywords[1]->form, Form(0x01000001));
    const host::KeywordComponent& armorKeywords = reinterpret_cast<host::Armor*>(armor)->keywords;
    ASSERT_EQ(armorKeywords.count, 1u);
    EXPECT_EQ(armorKeywords.keywords[0], world_.ConditionArmorKeyword());
    // The weapon names no keywords, and the result is a component with a count of 0.
    EXPECT_EQ(weapon->keywords.count, 0u);

    // Naming a built-in keyword among the forms gives it files and no second form.
    ASSERT_EQ(&world_.ConditionArmorKeyword()->form, Form(sim::World::kConditionArmorKeywordId));
    // An empty "files" array and no mention at all must stay apart: 0010B5C3 was given "files": []
    // and has an array of 0 files, while 0010B5C2, absent from the forms, still has a null
    // pointer.
    ASSERT_NE(world_.ConditionArmorKeyword()->form.files, nullptr);
    EXPECT_EQ(world_.ConditionArmorKeyword()->form.files->count, 0u);
    EXPECT_EQ(world_.ChargedAmmoKeyword()->form.files, nullptr);

    // The member set to true takes the armour's own data away. Set to false on weapon 01000005 it
    // changes nothing, the same as leaving it out on weapon 01000003.
    EXPECT_EQ(world_.OwnInstanceDataOf(armor), nullptr);
    EXPECT_NE(world_.OwnInstanceDataOf(Form(0x01000005)), nullptr);
}

// Compares whole lists of filled slots, so an item in a slot the scenario did not name fails as
// surely as a missing one. It also separates equipment data with empty slots from no equipment
// data at all.
TEST_P(ScenarioItemsTest, EquipmentFillsTheSlotsGivenAndOnlyThose) {
    // One row per equipment block to read. An empty "filled" is expected both for "equipment": []
    // and for an actor without the member, so "present" is needed to tell the two apart.
    struct Case {
        std::uint32_t actor;
        bool firstPerson;
        std::vector<std::pair<std::size_t, std::uint32_t>> filled;  // slot and item, in slot order
        bool present;                                               // false: no equipment data
    };
    // The player's rows are in slot order although the scenario gives slot 43 first, because the
    // loop below walks the slots upwards. The same weapon stands in slots 0 and 1, so one item in
    // two slots is allowed.
    const Case cases[] = {
        {0x14, false, {{0, 0x01000003}, {1, 0x01000003}, {43, 0x01000004}}, true},
        {0x14, true, {{7, 0x01000007}}, true},
        {0x0010D3B1, false, {}, true},
        {0x0010D3B2, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.actor << (c.firstPerson ? " first" : ""));
        host::Actor* actor = ActorOf(c.actor);
        // First-person equipment is a field of the player's larger layout, so the cast to
        // PlayerCharacter is valid for 0x14 alone. The single row with firstPerson set uses that
        // actor.
        const host::EquipmentData* equipment =
            c.firstPerson ? reinterpret_cast<host::PlayerCharacter*>(actor)->firstPersonEquipment
                          : actor->equipment;
        // Fatal on purpose of the loop below, which goes through the pointer. When no data is
        // expected, the continue keeps the null from being used.
        ASSERT_EQ(equipment != nullptr, c.present);
        if (!c.present) {
            continue;
        }
        std::vector<std::pair<std::size_t, std::uint32_t>> filled;
        // Walks the full range of slots, 0 to kEquipmentSlotCount - 1, and keeps those whose item
        // pointer is set. For the player's normal equipment this gives slots 0, 1 and 43.
        for (std::size_t slot = 0; slot < host::kEquipmentSlotCount; ++slot) {
            if (const host::Form* item = equipment->slots[slot].item) {
                filled.emplace_back(slot, item->formId);
            }
        }
        EXPECT_EQ(filled, c.filled);
    }
}

// Walks the player's four entries in the order the scenario gives them, then two references that
// differ in having an empty list or none. Pointers are asserted before use, because later lines
// follow the chain of stacks.
TEST_P(ScenarioItemsTest, InventoryHoldsEntriesStacksAndTheirExtraData) {
    host::Actor* player = ActorOf(0x14);
    host::InventoryList* inventory = player->reference.inventory;
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->items.count, 4u);
    const host::InventoryItem* entries = inventory->items.elements;
    // An entry with "item": null is still an entry and takes a place in the list. It was given no
    // stacks, so its chain is empty.
    EXPECT_EQ(entries[0].object, nullptr);
    EXPECT_EQ(entries[0].firstStack, nullptr);

    // The weapon: a plain stack, then an equipped one with its name and instance data.
    host::Form* weapon = Form(0x01000003);
    ASSERT_EQ(entries[1].object, weapon);
    // Stacks are a linked list in the scenario's order. This one gives a count and nothing else,
    // so it shows the defaults: no flags, and a null extra-data pointer instead of an empty list.
    host::InventoryStack* plain = entries[1].firstStack;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->count, 2);
    EXPECT_EQ(plain->flags, 0u);
    EXPECT_EQ(plain->extraData, nullptr);
    host::InventoryStack* carried = plain->next;
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->next, nullptr);
    EXPECT_EQ(carried->count, -3);
    // The scenario gives the equipped bits and the other flags apart, and the stack holds them in
    // one word: 0x8010 | 5 = 0x8015.
    EXPECT_EQ(carried->flags, 0x8015u);
    ASSERT_NE(carried->extraData, nullptr);
    // The cast to the text layout is sound because the item was looked up by the display-text
    // type.
    const auto* text = reinterpret_cast<const host::ExtraTextDisplay*>(
        game_.FindExtra(carried->extraData, extra_type::kTextDisplay));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(sim::PooledStringText(text->name), "Lucky");
    host::InstanceData* instance = game_.Instance(carried->extraData);
    ASSERT_NE(instance, nullptr);
    const auto* weaponInstance = reinterpret_cast<const host::WeaponInstanceData*>(instance);
    // From here on the stack's instance data must win over the weapon record: type 12 over 9,
    // weight 1.5 over infinity, ranged speed 2 over 1.25, range 3 over 96 and accuracy 4 over
    // -0.0.
    EXPECT_EQ(static_cast<int>(weaponInstance->weaponType), 12);
    EXPECT_EQ(&weaponInstance->ammunition->form, Form(0x01000002));
    EXPECT_EQ(game_.BaseWeight(weapon, instance), 1.5f);
    EXPECT_EQ(game_.RangedSpeed(weapon, instance), 2.0f);
    EXPECT_EQ(game_.Range(weapon, instance), 3.0f);
    EXPECT_EQ(game_.Accuracy(weapon, instance, player), 4.0f);
    // The stack has no damage list of its own, so the weapon's two entries are expected even
    // though the stack has instance data.
    const std::vector<host::DamageAmount> damage = game_.Damage(&entries[1], carried, false);
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_EQ(damage[0].kind, 1u);
    EXPECT_EQ(damage[0].amount, 18.0f);
    // The scenario's 4294967295 is the largest 32-bit value, so a kind read as a signed or
    // narrower number on the way would not come out as this.
    EXPECT_EQ(damage[1].kind, 0xFFFFFFFFu);
    // NaN is unequal to itself, so EXPECT_EQ would fail on the right answer.
    EXPECT_TRUE(std::isnan(damage[1].amount));
    // The player's carriedWeightFactor of 0.5 is applied to the base weight passed in: 4.0 * 0.5 =
    // 2.0.
    EXPECT_EQ(GameItems::CarriedWeight(player, weapon, carried, 4.0f), 2.0f);

    // The armour: equipped bit 0x1, its condition and the weight of its instance data.
    host::Form* armor = Form(0x01000004);
    ASSERT_EQ(entries[2].object, armor);
    host::InventoryStack* worn = entries[2].firstStack;
    ASSERT_NE(worn, nullptr);
    // The scenario gives this stack no count, and a stack without one holds 1.
    EXPECT_EQ(worn->count, 1);
    EXPECT_EQ(worn->flags, 0x1u);
    ASSERT_NE(worn->extraData, nullptr);
    // The condition is read through the host function from the list, with the armour passed along.
    // The same list then has no display text, so looking for a missing type must give null and not
    // the condition item.
    EXPECT_EQ(game_.Condition(worn->extraData, armor), 57.8f);
    EXPECT_EQ(game_.FindExtra(worn->extraData, extra_type::kTextDisplay), nullptr);
    ASSERT_NE(game_.Instance(worn->extraData), nullptr);
    // The armour record was given no weight, so 9 can come from the stack's instance data alone.
    EXPECT_EQ(game_.BaseWeight(armor, game_.Instance(worn->extraData)), 9.0f);
    // The last argument selects the resistance list. The armour's single entry has kind 6 and an
    // amount of 0.0, and an entry with amount zero must still be listed.
    const std::vector<host::DamageAmount> resistances = game_.Damage(&entries[2], worn, true);
    ASSERT_EQ(resistances.size(), 1u);
    EXPECT_EQ(resistances[0].kind, 6u);
    // Checked by bits so that a -0.0 would fail, the counterpart of the accuracy check on the
    // weapon.
    EXPECT_EQ(Bits(resistances[0].amount), Bits(0.0f));

    // The ammunition: a charged stack, then one with an empty extra-data list.
    ASSERT_EQ(entries[3].object, Form(0x01000002));
    host::InventoryStack* charged = entries[3].firstStack;
    ASSERT_NE(charged, nullptr);
    ASSERT_NE(charged->extraData, nullptr);
    EXPECT_EQ(game_.Charge(charged->extraData), 75);
    host::InventoryStack* empty = charged->next;
    ASSERT_NE(empty, nullptr);
    // "extraData": {} gives a list that exists and is empty, unlike the plain weapon stack, whose
    // pointer is null. The three reads below show how the host functions answer on it: no charge,
    // no instance data, no text.
    ASSERT_NE(empty->extraData, nullptr);
    EXPECT_EQ(game_.Charge(empty->extraData), 0);
    EXPECT_EQ(game_.Instance(empty->extraData), nullptr);
    EXPECT_EQ(game_.FindExtra(empty->extraData, extra_type::kTextDisplay), nullptr);

    // An empty list, and none at all.
    const host::InventoryList* emptyList =
        reinterpret_cast<host::Reference*>(Form(0x0010D3B3))->inventory;
    // "inventory": [] makes a list with 0 items, while an actor without the member has no list at
    // all, so a reader has to handle both.
    ASSERT_NE(emptyList, nullptr);
    EXPECT_EQ(emptyList->items.count, 0u);
    EXPECT_EQ(ActorOf(0x0010D3B2)->reference.inventory, nullptr);
    // An actor without a factor of its own carries items at their base weight.
    EXPECT_EQ(GameItems::CarriedWeight(ActorOf(0x0010D3B2), weapon, carried, 4.0f), 4.0f);
}

// Parameterised tests run through an instantiation such as this one: googletest makes a copy of
// each test for each entry of sim::kRuntimes. An offset that is wrong in one column then fails
// under that runtime's name alone.
INSTANTIATE_TEST_SUITE_P(Runtimes, ScenarioItemsTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// Stacks that answer apart from their item: a value on a stack's extra-data list, damage and
// resistances on a stack (an empty list too), a maximum condition on an armour stack's instance
// data; the stacks beside them give the item's own.
constexpr const char* kStacksScenario = R"json({
  "forms": [
    {"id": "00000A07", "type": "NPC_"},
    {"id": "01000001", "type": "WEAP", "value": 50, "damage": [{"kind": 1, "amount": 10}]},
    {"id": "01000002", "type": "ARMO", "value": 20, "maxCondition": 100,
     "resistances": [{"kind": 1, "amount": 5}]},
    {"id": "01000003", "type": "MISC", "value": 3}
  ],
  "references": [
    {"id": "00000014", "base": "00000A07",
     "inventory": [
       {"item": "01000001", "stacks": [
         {"damage": [{"kind": 4, "amount": 30}, {"kind": 1, "amount": "-0.0"}],
          "extraData": {"value": 125}},
         {"equipped": true, "extraData": {}}]},
       {"item": "01000001", "stacks": [{"damage": []}]},
       {"item": "01000002", "stacks": [
         {"equipped": true, "resistances": [{"kind": 6, "amount": 40}],
          "extraData": {"value": -2147483648, "instance": {"maxCondition": 310}}},
         {"extraData": {"instance": {"weight": 1}}}]},
       {"item": "01000003", "stacks": [{"extraData": {"value": 7}}]},
       {"item": null, "stacks": [{"extraData": {"value": 9}}]}
     ]}
  ]
})json";

// Loads the stacks scenario and keeps the player's entries at hand, so the tests can name a stack
// by two numbers. Entry 0 and entry 1 are the same gun, entry 2 is the vest, entry 3 the misc
// item, and entry 4 has no item.
class ScenarioStacksTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::LoadScenario(kStacksScenario, world_, &error)) << error;
        // The player is a reference, and the inventory pointer is part of that layout, so the
        // lookup needs no cast to an actor.
        const host::InventoryList* inventory =
            reinterpret_cast<host::Reference*>(world_.FindForm(0x14))->inventory;
        ASSERT_NE(inventory, nullptr);
        // Five entries, the one without an item included. Fixing the count here is what lets Stack
        // index the entries without a bounds check of its own.
        ASSERT_EQ(inventory->items.count, 5u);
        // Borrowed from the world's list and not copied, so it is good while the world lives and
        // the list is not rebuilt. It is set last, after the checks that make it valid.
        entries_ = inventory->items.elements;
    }
    // The stack at `index` of entry `entry`.
    host::InventoryStack* Stack(std::size_t entry, std::size_t index) const {
        host::InventoryStack* stack = entries_[entry].firstStack;
        // Follows the chain index times, and stops early at its end, so an index that is too large
        // gives null instead of a step through a null pointer.
        for (std::size_t i = 0; i < index && stack != nullptr; ++i) {
            stack = stack->next;
        }
        // EXPECT and not ASSERT, because googletest's fatal checks return from the function
        // without a value and so need one that returns void.
        EXPECT_NE(stack, nullptr) << "entry " << entry << ", stack " << index;
        return stack;
    }

    sim::HostImage image_{GetParam()};
    sim::World world_{image_};
    GameItems game_{image_};
    // Null until SetUp has passed its checks. If they fail, the test body does not run and Stack
    // is not called.
    const host::InventoryItem* entries_ = nullptr;
};

// Checks each stack that has its own answer next to one that has not, so both the override and the
// fall back to the item are covered. Values come through the extra-data list, maximum condition
// through the instance data, and damage and resistances through the stack itself.
TEST_P(ScenarioStacksTest, StacksGiveTheirOwnValueListsAndMaximumCondition) {
    host::Form* gun = world_.FindForm(0x01000001);
    host::Form* vest = world_.FindForm(0x01000002);
    host::Form* money = world_.FindForm(0x01000003);
    // The worn stack's instance data sets a maximum condition of 310. The spare stack's sets a
    // weight and no maximum, which is the case where instance data exists but must not hide the
    // item's own 100.
    host::InstanceData* worn = game_.Instance(Stack(2, 0)->extraData);
    host::InstanceData* spare = game_.Instance(Stack(2, 1)->extraData);
    ASSERT_NE(worn, nullptr);
    ASSERT_NE(spare, nullptr);
    // Shows that the spare stack's instance data is really in use, so the 100 expected for it
    // below is a fall back and not a sign of missing data.
    EXPECT_EQ(game_.BaseWeight(vest, spare), 1.0f);

    // The answers are worked out while the table is built, so each row carries its result and the
    // loop just compares. The vest's smallest 32-bit value, -2147483648, is there to show that the
    // value keeps its full signed range.
    const struct {
        const char* what;
        std::int32_t answer;
        std::int32_t expected;
    } answers[] = {
        {"value of the gun stack with its own", game_.Value(gun, Stack(0, 0)->extraData), 125},
        {"value of the gun stack without", game_.Value(gun, Stack(0, 1)->extraData), 50},
        {"value of the gun with no list", game_.Value(gun, nullptr), 50},
        {"value of the worn vest stack", game_.Value(vest, Stack(2, 0)->extraData),
         std::numeric_limits<std::int32_t>::min()},
        {"value of the spare vest stack", game_.Value(vest, Stack(2, 1)->extraData), 20},
        {"value of a misc stack", game_.Value(money, Stack(3, 0)->extraData), 7},
        {"maximum condition with the worn stack's instance data", game_.MaxCondition(vest, worn),
         310},
        {"maximum condition with the spare stack's instance data", game_.MaxCondition(vest, spare),
         100},
        {"maximum condition with no instance data", game_.MaxCondition(vest, nullptr), 100},
    };
    // EXPECT lets the remaining rows be checked after a failure, and the text says which stack
    // gave the wrong answer.
    for (const auto& c : answers) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
    }

    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // kind, amount's bits
    // Turns a list into kinds and amount bits, which compare with == as a whole: length, order and
    // the sign of a zero all count. The gun stack's {1, -0.0} would otherwise pass as {1, 0.0}.
    const auto pairs = [](const std::vector<host::DamageAmount>& amounts) {
        Pairs listed;
        for (const host::DamageAmount& amount : amounts) {
            listed.emplace_back(amount.kind, Bits(amount.amount));
        }
        return listed;
    };
    // A stack's own list replaces the item's and is not added to it: the first gun stack gives
    // kinds 4 and 1 from its own list, without the gun's amount of 10. An empty list is an answer
    // as well, so entry 1 gives no damage, although it holds the same gun.
    const struct {
        const char* what;
        std::size_t entry;
        std::size_t stack;
        bool resistances;
        Pairs expected;
    } lists[] = {
        {"damage of the gun stack with its own", 0, 0, false, {{4, Bits(30.0f)}, {1, Bits(-0.0f)}}},
        {"damage of the gun stack without", 0, 1, false, {{1, Bits(10.0f)}}},
        {"damage of the later gun entry's own empty list", 1, 0, false, {}},
        {"resistances of the worn vest stack", 2, 0, true, {{6, Bits(40.0f)}}},
        {"resistances of the spare vest stack", 2, 1, true, {{1, Bits(5.0f)}}},
    };
    for (const auto& c : lists) {
        // The entry and the stack are passed together because the host function takes both: the
        // stack may have a list of its own, and the entry leads to the item whose list is used
        // otherwise.
        EXPECT_EQ(pairs(game_.Damage(&entries_[c.entry], Stack(c.entry, c.stack), c.resistances)),
                  c.expected)
            << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScenarioStacksTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// Adds nothing but the runtime parameter. Each case needs a world that no earlier scenario has
// touched, so the test builds the image and the world itself inside its loop.
class ScenarioCameraTest : public ::testing::TestWithParam<sim::Runtime> {};

// Loads small scenarios that give just the camera and checks the view through the game's global.
// Starting from a different view is what makes the check count, since a loader that ignored the
// member would otherwise pass.
TEST_P(ScenarioCameraTest, CameraIsInTheViewGiven) {
    // None stands for no camera at all, a null global, and not for a camera in some other state.
    enum class View { None, FirstPerson, ThirdPerson };
    struct Case {
        const char* json;
        View view;
    };
    // Null and a missing member mean different things: "camera": null removes the camera, while {}
    // gives the third-person view. That last case starts in first person, so the default is
    // applied and is not just whatever the world had before.
    const Case cases[] = {
        {R"({"camera": "firstPerson"})", View::FirstPerson},
        {R"({"camera": "thirdPerson"})", View::ThirdPerson},
        {R"({"camera": null})", View::None},
        {R"({})", View::ThirdPerson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Built anew for each case and destroyed at the end of the turn, world first, so a null
        // camera from one case does not reach the next.
        sim::HostImage image(GetParam());
        sim::World world(image);
        // From a camera other than the one the scenario asks for.
        world.SetCameraView(c.view == View::FirstPerson ? sim::World::CameraView::ThirdPerson
                                                        : sim::World::CameraView::FirstPerson);
        std::string error;
        ASSERT_TRUE(sim::LoadScenario(c.json, world, &error)) << error;
        // The helper is a temporary that is gone after this statement. The pointer it returned
        // stays good, because the camera is not the helper's and the image and world last until
        // the end of the turn.
        const host::PlayerCamera* camera = GameItems(image).Camera();
        // There is no state to look at when the camera is null, so the case ends here, ahead of
        // the assertion that requires one.
        if (c.view == View::None) {
            EXPECT_EQ(camera, nullptr);
            continue;
        }
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->currentState, nullptr);
        const host::CameraState* firstPerson = camera->states[camera_state::kFirstPerson];
        // Both sides are booleans, so one line covers both views. For third person it asks that
        // the current state is not the first-person one; it does not pin down which other state
        // that is.
        EXPECT_EQ(camera->currentState == firstPerson, c.view == View::FirstPerson);
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScenarioCameraTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// An actor whose inventory list's lock the scenario gives, with a carried pistol.
std::string HeldListScenario(const char* lock) {
    // The text stops right after the inventory array, with the reference object still open, so
    // that the lock can be added as one more member of the same reference.
    std::string json = R"({"forms": [{"id": "00000A07", "type": "NPC_"},
                                     {"id": "01000003", "type": "WEAP"}],
                          "references": [{"id": "0010D3B1", "base": "00000A07",
                                          "inventory": [{"item": "01000003"}])";
    // The argument is pasted in as raw JSON, so a string value has to bring its own quotes, as in
    // R"("free")". Null leaves the member out, which is a different case from giving "free".
    if (lock != nullptr) {
        json += std::string(R"(, "inventoryLock": )") + lock;
    }
    // Closes, in this order, the reference object, the array of references and the scenario
    // itself.
    return json + "}]}";
}

// Supplies the runtime parameter alone. The test makes its own arena, image and world, because it
// has to destroy the world halfway through and go on reading the lock.
class ScenarioInventoryLockTest : public ::testing::TestWithParam<sim::Runtime> {};

// Another game thread holds the list's lock as the scenario says, read from the lock's words: a
// reader is one hold and no writer, a writer the write bit, one hold and its own thread. A world
// that goes before any console call takes its thread's hold with it, however long it was to last.
TEST_P(ScenarioInventoryLockTest, AGameThreadHoldsTheListAsGivenUntilTheWorldGoes) {
    // "word" is the full lock word expected while the world lives, and a word of 0 doubles as "not
    // held" in the checks below. "writer" says whether a writer's thread id must be there as well.
    struct Case {
        const char* lock;  // null: no member
        std::uint32_t word;
        bool writer;
    };
    // Leaving the member out and giving "free" must look the same. The reading hold is given 0
    // milliseconds and is still found in place after loading, so its time does not run out by
    // itself before the checks.
    const Case cases[] = {
        {nullptr, 0, false},
        {R"("free")", 0, false},
        {R"({"heldFor": "reading", "milliseconds": 0})", 1, false},
        {R"({"heldFor": "writing", "milliseconds": 5000, "comment": "a long hold"})",
         read_write_lock::kHeldForWriting | 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock != nullptr ? c.lock : "no member");
        sim::HostImage image(GetParam());
        sim::WorldArena arena;  // outlives the world, so its lock can be read after
        // Declared outside the inner block so that it is still in scope when the world has been
        // destroyed.
        const host::ReadWriteLock* lock = nullptr;
        {
            // The world is given the outer arena instead of one of its own, so the end of this
            // block runs the world's destructor but leaves the memory under the lock in place.
            sim::World world(image, arena);
            std::string error;
            ASSERT_TRUE(sim::LoadScenario(HeldListScenario(c.lock), world, &error)) << error;
            const auto* actor = reinterpret_cast<host::Reference*>(world.FindForm(0x0010D3B1));
            ASSERT_NE(actor->inventory, nullptr);
            // The lock sits inside the inventory list, so its address is usable just as long as
            // the list's memory, which the arena keeps beyond the block.
            lock = &actor->inventory->lock;
            const bool held = c.word != 0;
            EXPECT_EQ(lock->lockWord, c.word);
            // Separates the two kinds of hold: a reader raises the word to 1 and leaves the
            // writer's id at 0, while a writer also has its id written.
            EXPECT_EQ(lock->writerThreadId != 0, c.writer);
            // A write hold by the test's own thread would be no obstacle to a call made from that
            // thread, so the writer has to be someone else. For the free and reading cases the id
            // is 0, which differs from this thread's as well.
            EXPECT_NE(lock->writerThreadId, sim::os::CurrentThreadId());
            // The world's own view of the hold must agree with the lock's words: held or not for
            // this actor, and one holder or none in total.
            EXPECT_EQ(world.InventoryLockHeld(actor), held);
            EXPECT_EQ(world.InventoryLockHolders(), held ? 1u : 0u);
        }
        // The world has gone by now, and both words are back to 0. The writing case asked for 5000
        // milliseconds, so the hold is given up by the world's end and not left behind in the
        // arena's memory.
        EXPECT_EQ(lock->lockWord, 0u);
        EXPECT_EQ(lock->writerThreadId, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScenarioInventoryLockTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// Runs each faulty scenario against a new world and compares the whole error text, then checks
// that forms, camera and lock holders are as before. It uses one runtime and not the full set, so
// a new mistake costs a single row in the table.
TEST(ScenarioItemMistakes, EachGivesOneLineAndLeavesTheWorldUnchanged) {
    // "error" is the complete line, compared for equality and not searched for, so rewording a
    // message in the loader means changing its row here.
    struct Case {
        const char* json;
        const char* error;
    };
    // Positions in the messages count from 1, and nested ones are chained from the outside in:
    // reference, inventory entry, stack, then damage entry. Many bad numbers lie one step past a
    // limit, such as 256 for a byte, 44 for a slot, 8 for the equipped bits and 2147483648 for a
    // signed 32-bit number. A quoted object shows its members in alphabetical order, so {"kind":
    // 1, "amount": 2} comes back with "amount" first.
    const Case cases[] = {
        // The camera; a valid camera stays unapplied when a later member is wrong.
        {R"({"camera": "first"})",
         "scenario: \"camera\" must be \"firstPerson\", \"thirdPerson\" or null, not \"first\""},
        {R"({"camera": 1})",
         "scenario: \"camera\" must be \"firstPerson\", \"thirdPerson\" or null, not 1"},
        {R"({"camera": "firstPerson", "console": 5})", "console: must be an object, not 5"},
        // Item members on kinds that do not hold them.
        {R"({"forms": [{"id": "00012E46", "type": "STAT", "weaponType": 9}]})",
         "form 00012E46: STAT has no \"weaponType\""},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "damage": []}]})",
         "form 00012E46: ARMO has no \"damage\""},
        {R"({"forms": [{"id": "00012E46", "type": "AMMO", "meleeSpeed": 1}]})",
         "form 00012E46: AMMO has no \"meleeSpeed\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "resistances": []}]})",
         "form 00012E46: WEAP has no \"resistances\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "maxCondition": 1}]})",
         "form 00012E46: WEAP has no \"maxCondition\""},
        {R"({"forms": [{"id": "00012E46", "type": "AMMO", "noOwnInstanceData": true}]})",
         "form 00012E46: AMMO has no \"noOwnInstanceData\""},
        {R"({"forms": [{"id": "00012E46", "type": "MISC", "keywords": []}]})",
         "form 00012E46: MISC has no \"keywords\""},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "range": 1}]})",
         "form 00012E46: ARMO has no \"range\""},
        // Their values.
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "weaponType": 256}]})",
         "form 00012E46: \"weaponType\" must be a whole number from 0 to 255, not 256"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "meleeSpeed": 5}]})",
         "form 00012E46: \"meleeSpeed\" must be a whole number from 0 to 4, not 5"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "meleeSpeed": -1}]})",
         "form 00012E46: \"meleeSpeed\" must be a whole number from 0 to 4, not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "ammo": "00012E47"}]})",
         "form 00012E46: ammo 00012E47 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "ammo": "00012E47"},
                       {"id": "00012E47", "type": "STAT"}]})",
         "form 00012E46: ammo 00012E47 is STAT, not AMMO"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "ammo": 7}]})",
         "form 00012E46: \"ammo\" must be a form ID of 8 hexadecimal digits, like \"00012E46\", "
         "not 7"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "rangedSpeed": 1e39}]})",
         "form 00012E46: \"rangedSpeed\" must be a 32-bit float: a number within its range or one "
         "of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not 1e+39"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "accuracy": "nan"}]})",
         "form 00012E46: \"accuracy\" must be a 32-bit float: a number within its range or one of "
         "\"NaN\", \"inf\", \"-inf\", \"-0.0\", not \"nan\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "damage": {}}]})",
         "form 00012E46: \"damage\" must be an array of {\"kind\": 0-4294967295, \"amount\": a "
         "32-bit float}, not {}"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "resistances": [5]}]})",
         "form 00012E46: entry 1 of \"resistances\" must be {\"kind\": 0-4294967295, \"amount\": a "
         "32-bit float}, not 5"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "damage": [{"kind": 1}]}]})",
         "form 00012E46: entry 1 of \"damage\" needs \"kind\" and \"amount\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP",
                        "damage": [{"kind": 4294967296, "amount": 1}]}]})",
         "form 00012E46: entry 1 of \"damage\": \"kind\" must be a whole number from 0 to "
         "4294967295, not 4294967296"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP",
                        "damage": [{"kind": -1, "amount": 1}]}]})",
         "form 00012E46: entry 1 of \"damage\": \"kind\" must be a whole number from 0 to "
         "4294967295, not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP",
                        "damage": [{"kind": 1, "amount": "x"}]}]})",
         "form 00012E46: entry 1 of \"damage\": \"amount\" must be a 32-bit float: a number within "
         "its range or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not \"x\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP",
                        "damage": [{"kind": 1, "amount": 1, "type": 2}]}]})",
         "form 00012E46: entry 1 of \"damage\": unknown member \"type\""},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "maxCondition": 2147483648}]})",
         "form 00012E46: \"maxCondition\" must be a whole number from -2147483648 to 2147483647, "
         "not 2147483648"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "noOwnInstanceData": 1}]})",
         "form 00012E46: \"noOwnInstanceData\" must be true or false, not 1"},
        {R"({"forms": [{"id": "00012E46", "type": "AMMO", "keywords": "0010B5C2"}]})",
         "form 00012E46: \"keywords\" must be an array of form IDs, not \"0010B5C2\""},
        {R"({"forms": [{"id": "00012E46", "type": "AMMO", "keywords": [12]}]})",
         "form 00012E46: entry 1 of \"keywords\" must be a form ID of 8 hexadecimal digits, like "
         "\"00012E46\", not 12"},
        {R"({"forms": [{"id": "00012E46", "type": "AMMO", "keywords": ["00012E47"]},
                       {"id": "00012E47", "type": "STAT"}]})",
         "form 00012E46: entry 1 of \"keywords\": keyword 00012E47 is STAT, not KYWD"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO", "keywords": ["0010B5C4"]}]})",
         "form 00012E46: entry 1 of \"keywords\": keyword 0010B5C4 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "MISC", "value": 1.5}]})",
         "form 00012E46: \"value\" must be a whole number from -2147483648 to 2147483647, not 1.5"},
        {R"({"forms": [{"id": "00012E46", "type": "MISC", "value": -2147483649}]})",
         "form 00012E46: \"value\" must be a whole number from -2147483648 to 2147483647, not "
         "-2147483649"},
        {R"({"forms": [{"id": "00012E46", "type": "MISC", "value": 18446744073709551615}]})",
         "form 00012E46: \"value\" must be a whole number from -2147483648 to 2147483647, not "
         "18446744073709551615"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT", "weight": "heavy"}]})",
         "form 00012E46: \"weight\" must be a 32-bit float: a number within its range or one of "
         "\"NaN\", \"inf\", \"-inf\", \"-0.0\", not \"heavy\""},
        // The game's own keywords.
        {R"({"forms": [{"id": "0010B5C2", "type": "AVIF"}]})",
         "form 0010B5C2: the game's keyword for charged ammunition is a KYWD, not AVIF"},
        {R"({"forms": [{"id": "0010B5C3", "type": "KYWD"}, {"id": "0010B5C3", "type": "KYWD"}]})",
         "form 0010B5C3: the form ID is used twice"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "0010B5C2", "base": "00012E46"}]})",
         "reference 0010B5C2: the form ID is used twice"},
        // Equipment.
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "equipment": []}]})",
         "reference 00012E47: a REFR has no \"equipment\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "carriedWeightFactor": 1}]})",
         "reference 00012E47: a REFR has no \"carriedWeightFactor\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00000014", "base": "00012E46", "firstPersonEquipment": []}]})",
         "reference 00000014: a REFR has no \"firstPersonEquipment\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "firstPersonEquipment": []}]})",
         "reference 00012E47: only the player, 00000014, has \"firstPersonEquipment\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "equipment": {}}]})",
         "reference 00012E47: \"equipment\" must be an array of {\"slot\": 0-43, \"item\": form "
         "ID}, not {}"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00000014", "base": "00012E46", "firstPersonEquipment": [3]}]})",
         "reference 00000014: entry 1 of \"firstPersonEquipment\" must be {\"slot\": 0-43, "
         "\"item\": form ID}, not 3"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "equipment": [{"slot": 1}]}]})",
         "reference 00012E47: entry 1 of \"equipment\" needs \"slot\" and \"item\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 44, "item": "00012E46"}]}]})",
         "reference 00012E47: entry 1 of \"equipment\": \"slot\" must be a whole number from 0 to "
         "43, not 44"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 3, "item": "00012E46"},
                                           {"slot": 3, "item": "00012E46"}]}]})",
         "reference 00012E47: entry 2 of \"equipment\": slot 3 is given twice"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 3, "item": "00012E48"}]}]})",
         "reference 00012E47: entry 1 of \"equipment\": item 00012E48 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E48", "base": "00012E46"},
                            {"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 3, "item": "00012E48"}]}]})",
         "reference 00012E47: entry 1 of \"equipment\": item 00012E48 is a reference, not a form"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 3, "item": null}]}]})",
         "reference 00012E47: entry 1 of \"equipment\": \"item\" must be a form ID of 8 "
         "hexadecimal digits, like \"00012E46\", not null"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 3, "item": "00012E46", "count": 1}]}]})",
         "reference 00012E47: entry 1 of \"equipment\": unknown member \"count\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "carriedWeightFactor": [1]}]})",
         "reference 00012E47: \"carriedWeightFactor\" must be a 32-bit float: a number within its "
         "range or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not [1]"},
        // The inventory, its stacks and their extra data.
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": {}}]})",
         "reference 00012E47: \"inventory\" must be an array of {\"item\": form ID or null, "
         "\"stacks\": [...]}, not {}"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [1]}]})",
         "reference 00012E47: entry 1 of \"inventory\" must be {\"item\": form ID or null, "
         "\"stacks\": [...]}, not 1"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"stacks": []}]}]})",
         "reference 00012E47: entry 1 of \"inventory\" needs \"item\" (null for an entry without "
         "one)"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E48"}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": item 00012E48 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": {}}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": \"stacks\" must be an array, not {}"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [1]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\" must be an object, "
         "not 1"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [{"equiped": true}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": unknown member "
         "\"equiped\" (did you mean \"equipped\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"count": 2147483648}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"count\" must be a "
         "whole number from -2147483648 to 2147483647, not 2147483648"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [{"equipped": 8}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"equipped\" must "
         "be true, false or a whole number from 0 to 7, not 8"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"equipped": "yes"}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"equipped\" must "
         "be true, false or a whole number from 0 to 7, not \"yes\""},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [{"flags": 4}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"flags\" holds "
         "equipped bits (0x7): give them in \"equipped\""},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"flags": 65536}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"flags\" must be a "
         "whole number from 0 to 65535 or the same in hexadecimal, like \"0xFFFF\", not 65536"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": []}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"extraData\" must "
         "be null or an object, not []"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": {"name": "x"}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": unknown member "
         "\"name\" in \"extraData\""},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": {"displayText": 5}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"displayText\" "
         "must be a string, not 5"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": {"charge": 1.5}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"charge\" must be "
         "a whole number from -2147483648 to 2147483647, not 1.5"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": {"condition": "-nan"}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"condition\" must "
         "be a 32-bit float: a number within its range or one of \"NaN\", \"inf\", \"-inf\", "
         "\"-0.0\", not \"-nan\""},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": null,
                                            "stacks": [{"extraData": {"instance": {}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": an entry without an "
         "item has no \"instance\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}, {"id": "00012E48", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E48",
                             "inventory": [{"item": "00012E46",
                                            "stacks": [{"extraData": {"instance": 5}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"instance\" must "
         "be an object, not 5"},
        {R"({"forms": [{"id": "00012E46", "type": "MISC"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"weight": 1, "weaponType": 9}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": the instance data "
         "of MISC has no \"weaponType\": only a WEAP's has one"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"ammo": null}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": the instance data "
         "of ARMO has no \"ammo\": only a WEAP's has one"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"ammo": "00012E46"}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": ammo 00012E46 is "
         "WEAP, not AMMO"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"weaponType": 256}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"weaponType\" must "
         "be a whole number from 0 to 255, not 256"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"range": "far"}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"range\" must be a "
         "32-bit float: a number within its range or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", "
         "not \"far\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"count": 1}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": unknown member "
         "\"count\" in \"instance\""},
        // What a stack carries of its own.
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"value": 1.5}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"value\" must be a "
         "whole number from -2147483648 to 2147483647, not 1.5"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"value": 2147483648}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"value\" must be a "
         "whole number from -2147483648 to 2147483647, not 2147483648"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"damage": []}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": unknown member "
         "\"damage\" in \"extraData\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"value": 5}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": unknown member "
         "\"value\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"damage": {"kind": 1, "amount": 2}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"damage\" must be "
         "an array of {\"kind\": 0-4294967295, \"amount\": a 32-bit float}, not "
         "{\"amount\":2,\"kind\":1}"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"damage": [{"kind": 1}]}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": entry 1 of "
         "\"damage\" needs \"kind\" and \"amount\""},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"resistances": [{"kind": -1, "amount": 2}]}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": entry 1 of "
         "\"resistances\": \"kind\" must be a whole number from 0 to 4294967295, not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"damage": []}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": a stack of ARMO has "
         "no \"damage\": only a stack of WEAP has one"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"resistances": []}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": a stack of WEAP has "
         "no \"resistances\": only a stack of ARMO has one"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": null, "stacks": [{"damage": []}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": an entry without an "
         "item has no \"damage\""},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"maxCondition": 5}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": the instance data "
         "of WEAP has no \"maxCondition\": only an ARMO's has one"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E46", "stacks": [
                               {"extraData": {"instance": {"maxCondition": "full"}}}]}]}]})",
         "reference 00012E47: entry 1 of \"inventory\": entry 1 of \"stacks\": \"maxCondition\" "
         "must be a whole number from -2147483648 to 2147483647, not \"full\""},
        // The inventory list's lock.
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": "free"}]})",
         "reference 00012E47: a REFR has no \"inventoryLock\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": "reading"}]})",
         "reference 00012E47: \"inventoryLock\" must be \"free\" or {\"heldFor\": \"reading\" or "
         "\"writing\", \"milliseconds\": 0-5000}, not \"reading\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": null}]})",
         "reference 00012E47: \"inventoryLock\" must be \"free\" or {\"heldFor\": \"reading\" or "
         "\"writing\", \"milliseconds\": 0-5000}, not null"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "free", "milliseconds": 10}}]})",
         "reference 00012E47: \"heldFor\" of \"inventoryLock\" must be \"reading\" or \"writing\", "
         "not \"free\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "writing"}}]})",
         "reference 00012E47: a held \"inventoryLock\" needs \"heldFor\" and \"milliseconds\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"milliseconds": 10}}]})",
         "reference 00012E47: a held \"inventoryLock\" needs \"heldFor\" and \"milliseconds\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "reading", "milliseconds": 5001}}]})",
         "reference 00012E47: \"milliseconds\" must be a whole number from 0 to 5000, not 5001"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "reading", "milliseconds": -1}}]})",
         "reference 00012E47: \"milliseconds\" must be a whole number from 0 to 5000, not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "reading", "milliseconds": 1,
                                               "until": "GetBaseData"}}]})",
         "reference 00012E47: unknown member \"until\" in \"inventoryLock\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventoryLock": {"heldFor": "writing", "milliseconds": 1}}]})",
         "reference 00012E47: a held \"inventoryLock\" needs an \"inventory\": the lock is its "
         "list's"},
        // A hold that would be good starts no thread when a later member is wrong.
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "inventory": [],
                             "inventoryLock": {"heldFor": "writing", "milliseconds": 1}}],
             "selected": "00012E48"})",
         "scenario: the selected form 00012E48 is not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new image and world for each row, so the state compared below is the untouched
        // starting state and no row depends on the ones before it.
        sim::HostImage image(sim::Runtime::V1_10_26);
        sim::World world(image);
        // A copy of the list of pointers taken before loading. The world already has forms of its
        // own at this point, its built-in keywords, so the comparison is with this list and not
        // with an empty one.
        const std::vector<host::Form*> forms = world.Forms();
        // A new world starts with a camera, which is asserted because the next line reads its
        // state.
        const host::PlayerCamera* camera = GameItems(image).Camera();
        ASSERT_NE(camera, nullptr);
        // Kept next to the camera pointer because a scenario can change the view without replacing
        // the camera. The row with a valid "firstPerson" and a faulty "console" depends on this
        // check.
        const host::CameraState* state = camera->currentState;
        std::string error;
        EXPECT_FALSE(sim::LoadScenario(c.json, world, &error));
        // Compared even if the load wrongly succeeded, since the check above is not fatal. The
        // string is then whatever the loader left in it, and the remaining checks show what was
        // changed.
        EXPECT_EQ(error, c.error);
        // Compares addresses and order, so a form that was added, removed or replaced before the
        // mistake was found is noticed. Rows whose first form is good and whose second is not rely
        // on it.
        EXPECT_EQ(world.Forms(), forms);
        // The global is read again through a new helper, and the same camera must still be there.
        // The state is then compared through the pointer taken before the load.
        EXPECT_EQ(GameItems(image).Camera(), camera);
        EXPECT_EQ(camera->currentState, state);
        // The last row is the one that needs this: its lock is well formed and the mistake, an
        // undefined selected form, comes after it. A loader that started the holding thread while
        // still reading would leave one holder here.
        EXPECT_EQ(world.InventoryLockHolders(), 0u);
    }
}

}  // namespace
