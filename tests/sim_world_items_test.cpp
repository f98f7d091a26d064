// The simulated game's equipment, player camera, inventory and item functions, reached as the
// plugin reaches them: host functions at their offsets, slots through the objects' own tables,
// objects read through the shared layouts. A wrong argument the game relies on stops the process
// with one line naming the function or slot.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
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
#include "image/game_slots.h"
#include "image/host_image.h"
#include "image/os_memory.h"
#include "runtime_printer.h"
#include "world/world.h"
#include "world/world_form_kinds.h"

using namespace sim::game_numbers;

namespace {

using DamageArray = host::HostArray<host::DamageAmount>;

// Gets the number from the signature parser instead of a constant. The EXPECT does not stop the
// test: if the signature is not parsed, the failure is recorded and the cast still returns what is
// in `type`, which starts at 0.
host::FormType MiscKind() {
    std::uint8_t type = 0;
    EXPECT_TRUE(sim::ParseFormTypeSignature("MISC", &type));
    return static_cast<host::FormType>(type);
}

// One call that must end the process, with the line it must leave behind. `name` only labels a
// failure.
struct DeathCase {
    const char* name;
    // EXPECT_DEATH runs this in a child process, so what the call changes before it dies does not
    // reach the next case or the rest of the test.
    std::function<void()> call;
    // A regular expression, not plain text: parentheses of the message are escaped, and addresses,
    // which differ from run to run, are matched by ".*".
    std::string line;  // after "simulated game: "
};

// The pattern is anchored at both ends, so the expected line must both begin and end what the
// dying process writes to its error output. Only messages that start with "simulated game: " fit
// here; mistakes made against the world's own setters start with "simulated world: " and are
// matched by hand in their tests.
void ExpectEachStops(const std::vector<DeathCase>& cases) {
    for (const DeathCase& c : cases) {
        EXPECT_DEATH(c.call(), "^simulated game: " + c.line + "\n$") << c.name;
    }
}

// Calls nothing itself: it fetches the function at index `slot` of the object's table and gives it
// the type F. Neither the type nor the index is checked, so a wrong F compiles and fails only when
// called. The object must be non-null and have its table pointer set.
template <typename F>
F Slot(const void* object, std::size_t slot) {
    // The first word of the object is the pointer to its table. `slot` counts pointers, not bytes:
    // slot 121 is the entry 121 pointers into the table.
    const auto* table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<F>(table[slot]);
}

// Runs its tests once for each runtime, each time with a new image and world. The members below
// wrap the game's functions, found by their offsets in the runtime's column, and the slots, found
// through an object's table, so that the tests can call both like ordinary methods.
class ItemsTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    template <typename F>
    F Function(std::uintptr_t offset) const {
        // The offset counts from where this image lies in memory, so it has to come from this
        // image's own column. F has to carry HOSTCALL and the exact argument types, since the cast
        // silences the compiler. An offset marked absent for a runtime must not come through here.
        return reinterpret_cast<F>(image_.Base() + offset);
    }
    const sim::AddressColumn& Column() const { return image_.Column(); }

    host::InstanceData* ExtraDataInstance(host::ExtraDataList* list) const {
        return Function<host::InstanceData*(HOSTCALL*)(host::ExtraDataList*)>(
            Column().ExtraDataInstance)(list);
    }
    // Fills the caller's memory and returns the same pointer. A given instance gains one count; a
    // null instance is allowed. The record is known by its address afterwards, so a copy of it
    // elsewhere is refused by the functions that take one.
    host::ObjectInstance* MakeObjectInstance(host::ObjectInstance* out, host::Form* form,
                                             host::InstanceData* instance) const {
        return Function<host::ObjectInstance*(HOSTCALL*)(host::ObjectInstance*, host::Form*,
                                                         host::InstanceData*)>(
            Column().MakeObjectInstance)(out, form, instance);
    }
    float WeaponRange(const host::ObjectInstance* record) const {
        return Function<float(HOSTCALL*)(const host::ObjectInstance*)>(Column().WeaponRange)(
            record);
    }
    float WeaponAccuracy(const host::ObjectInstance* record, host::Actor* actor) const {
        return Function<float(HOSTCALL*)(const host::ObjectInstance*, host::Actor*)>(
            Column().WeaponAccuracy)(record, actor);
    }
    // Takes the weapon and its instance data as two arguments, unlike range and accuracy, which
    // want a record that MakeObjectInstance filled.
    float WeaponRangedSpeed(host::Form* weapon, host::InstanceData* instance) const {
        return Function<float(HOSTCALL*)(host::Form*, host::InstanceData*)>(
            Column().WeaponRangedSpeed)(weapon, instance);
    }
    std::int32_t MeleeSpeedNumber(host::Form* weapon) const {
        return Function<std::int32_t(HOSTCALL*)(host::Form*)>(Column().MeleeSpeedNumber)(weapon);
    }
    float MeleeSpeedValue(std::int32_t number) const {
        return Function<float(HOSTCALL*)(std::int32_t)>(Column().MeleeSpeedValue)(number);
    }
    host::Keyword* ChargedAmmoKeyword() const {
        return Function<host::Keyword*(HOSTCALL*)()>(Column().ChargedAmmoKeyword)();
    }
    host::Keyword* ConditionArmorKeyword() const {
        return Function<host::Keyword*(HOSTCALL*)()>(Column().ConditionArmorKeyword)();
    }
    std::int32_t StackCharge(host::ExtraDataList* list) const {
        return Function<std::int32_t(HOSTCALL*)(host::ExtraDataList*)>(Column().StackCharge)(list);
    }
    float StackCondition(host::ExtraDataList* list, host::Form* armor) const {
        return Function<float(HOSTCALL*)(host::ExtraDataList*, host::Form*)>(
            Column().StackCondition)(list, armor);
    }
    // Called for its effect, so the returned pointer is dropped: after it, HostStringText may read
    // the name of this ammunition, and of this one only.
    void AmmoNamePrelude(host::Form* form) const {
        Function<void*(HOSTCALL*)(host::Form*)>(Column().AmmoNamePrelude)(form);
    }
    const char* HostStringText(const host::PooledString* location) const {
        return Function<const char*(HOSTCALL*)(const host::PooledString*)>(Column().HostStringText)(
            location);
    }
    // The entry may be a copy, but the stack must be on the chain that starts at its `firstStack`,
    // and `out` must be empty. What ends up in `out` belongs to the caller, who hands it back
    // through ArrayFree.
    void DamageList(const host::InventoryItem* entry, host::InventoryStack* stack,
                    DamageArray* out) const {
        Function<void(HOSTCALL*)(const host::InventoryItem*, host::InventoryStack*, DamageArray*)>(
            Column().ItemDamageList)(entry, stack, out);
    }
    // Follows the same rules as DamageList for entry, stack and array. The only scale accepted is
    // 1.0.
    void ResistanceList(const host::InventoryItem* entry, host::InventoryStack* stack,
                        DamageArray* out, float scale) const {
        Function<void(HOSTCALL*)(const host::InventoryItem*, host::InventoryStack*, DamageArray*,
                                 float)>(Column().ItemResistanceList)(entry, stack, out, scale);
    }
    // One function for arrays of whatever element type, hence the untyped pointer. It leaves the
    // array without elements and with a count of 0, and accepts an array that never had storage.
    void ArrayFree(void* array) const {
        Function<void(HOSTCALL*)(void*)>(Column().HostArrayFree)(array);
    }
    std::int32_t ArmorMaxCondition(host::Form* armor, host::InstanceData* instance) const {
        return Function<std::int32_t(HOSTCALL*)(host::Form*, host::InstanceData*)>(
            Column().ArmorMaxCondition)(armor, instance);
    }
    // `list` may be null. The item's own value is the answer then, and also when the list carries
    // no value.
    std::int32_t ItemValue(host::Form* form, host::ExtraDataList* list) const {
        return Function<std::int32_t(HOSTCALL*)(host::Form*, host::ExtraDataList*)>(
            Column().ItemValue)(form, list);
    }
    // A weight set on the instance data wins over the form's; with null, or with instance data
    // that has none, the form's weight is the answer.
    float ItemBaseWeight(host::Form* form, host::InstanceData* instance) const {
        return Function<float(HOSTCALL*)(host::Form*, host::InstanceData*)>(
            Column().ItemBaseWeight)(form, instance);
    }

    // The slots, through the objects' own tables.
    static host::InstanceData* OwnInstance(host::Form* form) {
        // Goes through the table of whichever form is asked, so a form without embedded data can
        // be asked too and answers null.
        return Slot<host::Form::OwnInstanceData>(form, sim::slots::kFormOwnInstanceData)(form);
    }
    // Static because the actor's table leads to the function and no offset of the image is needed.
    // `reserved` must be null; it is a parameter only so that a test can hand over something else.
    static float ItemWeight(host::Actor* actor, host::Form* item, host::InventoryStack* stack,
                            float base, const void* reserved = nullptr) {
        return Slot<host::Actor::ItemWeight>(actor, sim::slots::kActorItemWeight)(
            actor, item, stack, base, reserved);
    }
    // Returns the instance it was given. The call is accepted only with flags 1, at a count of
    // zero, and once for each instance.
    static void* Destroy(host::InstanceData* instance, std::uint32_t flags) {
        return Slot<host::InstanceData::Destructor>(instance, sim::slots::kInstanceDataDestroy)(
            instance, flags);
    }
    // The table belongs to the `keywordInterface` part inside the component, not to the component.
    // Both the lookup and the object argument therefore use the address of that part.
    static bool HasKeyword(host::KeywordComponent& keywords, const host::Keyword* keyword,
                           const host::InstanceData* instance = nullptr) {
        return Slot<host::KeywordComponent::HasKeyword>(&keywords.keywordInterface,
                                                        sim::slots::kKeywordListHasKeyword)(
            &keywords.keywordInterface, keyword, instance);
    }

    // Reads the image's global anew on each call, so it follows SetCameraView and gives null while
    // there is no camera.
    host::PlayerCamera* Camera() const {
        return *image_.At<host::PlayerCamera*>(Column().PlayerCameraGlobal);
    }

    // The cast relies on two things: the world sets aside a whole host::Weapon for this form type,
    // and the form lies at its very start. The two helpers below rely on the same for their types.
    host::Weapon* AddWeapon(std::uint32_t formId) {
        return reinterpret_cast<host::Weapon*>(world_.AddForm(form_type::kWeapon, formId));
    }
    host::Armor* AddArmor(std::uint32_t formId) {
        return reinterpret_cast<host::Armor*>(world_.AddForm(form_type::kArmor, formId));
    }
    host::Ammunition* AddAmmunition(std::uint32_t formId) {
        return reinterpret_cast<host::Ammunition*>(world_.AddForm(form_type::kAmmunition, formId));
    }

    // The order of these three matters. Members are initialised from top to bottom, and the world
    // needs the image as the actor needs the world. They are destroyed from bottom to top, so the
    // image is still there when the world clears what it wrote into it.
    sim::HostImage image_{GetParam()};
    sim::World world_{image_};
    // An ordinary actor: the player is known by the form ID kPlayerFormId, which tests that need
    // the player add themselves.
    host::Actor* actor_ = world_.AddActor(0x00001001, world_.AddNpc(0x00002001));
};

TEST_P(ItemsTest, CameraStartsInThirdPersonAndFollowsTheView) {
    host::PlayerCamera* camera = Camera();
    ASSERT_NE(camera, nullptr);
    // A state's place in the table has to equal its own id. The ASSERT comes first because the
    // next line reads through the pointer.
    for (std::size_t index = 0; index < host::kPlayerCameraStateCount; ++index) {
        ASSERT_NE(camera->states[index], nullptr) << index;
        EXPECT_EQ(static_cast<std::uint32_t>(camera->states[index]->id), index);
    }
    // Place 7 is the third-person state and place 0 the first-person one, as the view changes
    // below show.
    EXPECT_EQ(camera->currentState, camera->states[7]);

    world_.SetCameraView(sim::World::CameraView::FirstPerson);
    // A change of view moves `currentState` within the same camera object instead of making
    // another camera.
    EXPECT_EQ(Camera(), camera);
    EXPECT_EQ(camera->currentState, camera->states[0]);
    // Without a view only the global becomes null. The camera itself lives on, so the saved
    // pointer is good for comparing once the view is back.
    world_.SetCameraView(sim::World::CameraView::None);
    EXPECT_EQ(Camera(), nullptr);
    world_.SetCameraView(sim::World::CameraView::ThirdPerson);
    EXPECT_EQ(Camera(), camera);
    EXPECT_EQ(camera->currentState, camera->states[7]);
}

// Not a fixture test: the fixture's world lives as long as its image, and here the world has to
// end first so that the image can be looked at afterwards.
TEST(ItemsWorld, CameraGlobalIsClearedWithTheWorld) {
    sim::HostImage image(sim::Runtime::V1_10_26);
    {
        // The inner scope ends the world while the image stays. The check inside shows that the
        // global was set at all, without which the null after it would prove nothing.
        sim::World world(image);
        ASSERT_NE(*image.At<host::PlayerCamera*>(image.Column().PlayerCameraGlobal), nullptr);
    }
    EXPECT_EQ(*image.At<host::PlayerCamera*>(image.Column().PlayerCameraGlobal), nullptr);
}

TEST_P(ItemsTest, EquipmentIsTheActorsAndThePlayerHasFirstPersonDataOfItsOwn) {
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003001);
    EXPECT_EQ(actor_->equipment, nullptr);
    host::EquipmentData* equipment = world_.MakeEquipment(actor_);
    EXPECT_EQ(actor_->equipment, equipment);
    // Asking twice gives the same data, so a test may call MakeEquipment just to get at it.
    EXPECT_EQ(world_.MakeEquipment(actor_), equipment);
    for (const host::EquipmentSlot& slot : equipment->slots) {
        EXPECT_EQ(slot.item, nullptr);
    }
    // 0 and 43 are the two ends of the permitted range; slot 44 is refused further down.
    world_.Equip(equipment, 0, gun);
    world_.Equip(equipment, 43, gun);
    EXPECT_EQ(equipment->slots[0].item, gun);
    EXPECT_EQ(equipment->slots[43].item, gun);
    // Equipping null is how a slot is emptied.
    world_.Equip(equipment, 0, nullptr);
    EXPECT_EQ(equipment->slots[0].item, nullptr);

    // The player's memory runs on to its first-person data, which is apart from the ordinary.
    host::Actor* player = world_.AddActor(sim::World::kPlayerFormId, nullptr);
    auto* character = reinterpret_cast<host::PlayerCharacter*>(player);
    // The world hands out its memory in order: what comes next lies past the whole character.
    const host::Form* next = world_.AddForm(form_type::kKeyword, 0x00003002);
    // If only an Actor's worth of memory had been set aside, the keyword would lie inside the
    // PlayerCharacter and writing `firstPersonEquipment` could overwrite it.
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(next),
              reinterpret_cast<std::uintptr_t>(player) + sizeof(host::PlayerCharacter));
    EXPECT_EQ(character->firstPersonEquipment, nullptr);
    host::EquipmentData* firstPerson = world_.MakeFirstPersonEquipment(player);
    EXPECT_EQ(character->firstPersonEquipment, firstPerson);
    // This call also makes the player's ordinary equipment, which the check of slot 5 below reads
    // through `player->equipment`.
    EXPECT_NE(firstPerson, world_.MakeEquipment(player));
    world_.Equip(firstPerson, 5, gun);
    // The gun went into slot 5 of the first-person data; the same slot of the ordinary data must
    // not show it.
    EXPECT_EQ(player->equipment->slots[5].item, nullptr);

    host::EquipmentData stranger{};
    // Readable memory that is no form. Its address serves as a form pointer that is neither null
    // nor known to the world.
    const int notAForm = 0;
    const struct {
        const char* name;
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {"first-person data for another actor", [&] { world_.MakeFirstPersonEquipment(actor_); },
         "actor 00001001: only the player \\(00000014\\) has first-person equipment data"},
        {"slot 44", [&] { world_.Equip(equipment, 44, gun); },
         "equipment slot 44: the slots are 0 to 43"},
        {"equipment the world did not make", [&] { world_.Equip(&stranger, 0, gun); },
         ".* is not equipment data of this world"},
        {"an item that is no form",
         [&] {
             world_.Equip(equipment, 0, reinterpret_cast<host::Form*>(const_cast<int*>(&notAForm)));
         },
         ".* is not a form of this world"},
    };
    // These mistakes are made against the world's setters, so the line starts with "simulated
    // world: " and ExpectEachStops, which expects "simulated game: ", cannot be used.
    for (const auto& c : cases) {
        EXPECT_DEATH(c.call(), std::string("^simulated world: ") + c.line + "\n$") << c.name;
    }
}

TEST_P(ItemsTest, InventoryHoldsEntriesWithTheirStacksAndStackExtraData) {
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003001);
    host::Form* other = world_.AddForm(MiscKind(), 0x00003002);
    EXPECT_EQ(actor_->reference.inventory, nullptr);
    // Returns the index of the new entry, which later names it to AddStack. The first entry also
    // makes the inventory list, null until then.
    EXPECT_EQ(world_.AddInventoryEntry(&actor_->reference, gun), 0u);
    host::InventoryList* list = actor_->reference.inventory;
    ASSERT_NE(list, nullptr);
    // A new list carries -1 as its weight, not 0.
    EXPECT_EQ(list->weight, -1.0f);
    // The arguments after the entry's index are the count, the flags and whether the stack starts
    // with an extra-data list of its own; left out, as here, there is none.
    host::InventoryStack* first = world_.AddStack(&actor_->reference, 0, 3, 0x1);
    host::InventoryStack* second = world_.AddStack(&actor_->reference, 0, 1, 0, true);
    EXPECT_EQ(list->items.elements[0].object, gun);
    EXPECT_EQ(list->items.elements[0].firstStack, first);
    // Stacks are chained in the order they were added, with the first at the head of the entry.
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->flags, 0x1);
    EXPECT_EQ(first->extraData, nullptr);
    EXPECT_TRUE(world_.IsExtraDataList(second->extraData));

    // Growing moves the entries; each keeps its item and stacks.
    for (std::size_t index = 1; index <= 8; ++index) {
        EXPECT_EQ(world_.AddInventoryEntry(&actor_->reference, other), index);
    }
    // An entry without an item is permitted. It is the tenth: one gun, eight others and this one.
    EXPECT_EQ(world_.AddInventoryEntry(&actor_->reference, nullptr), 9u);
    EXPECT_EQ(list->items.count, 10u);
    EXPECT_GE(list->items.capacity, 10u);
    // Read through `list->items.elements` again because the entries may have moved. A pointer to
    // an entry saved before the loop could now dangle, while `list` and the stacks stay where they
    // are.
    EXPECT_EQ(list->items.elements[0].firstStack, first);
    EXPECT_EQ(list->items.elements[9].object, nullptr);

    // Display text and instance data on the stack's own list, found by type.
    world_.SetStackDisplayText(first, "Pipe Pistol of Doom");
    host::InstanceData* instance = world_.AddInstanceData(form_type::kWeapon);
    // The stack had no extra-data list before the two setters, so they also show that one is made
    // when it is missing.
    world_.SetStackInstance(first, instance);
    ASSERT_TRUE(world_.IsExtraDataList(first->extraData));
    EXPECT_TRUE(first->extraData->Has(extra_type::kTextDisplay));
    EXPECT_TRUE(first->extraData->Has(extra_type::kInstanceData));
    EXPECT_EQ(ExtraDataInstance(first->extraData), instance);
    EXPECT_EQ(ExtraDataInstance(second->extraData), nullptr);
    EXPECT_EQ(instance->refCount, 1u);  // the lookup takes no count
    // Optional, so that a list without a text item fails the comparison below instead of passing
    // for an empty name.
    std::optional<std::string> name;
    // Walks the chain of items from the head. An item may be cast to its full type only after its
    // `type` has been compared, since the types lay out what follows the header differently.
    for (host::ExtraDataItem* item = first->extraData->head; item != nullptr; item = item->next) {
        if (item->type == extra_type::kTextDisplay) {
            name = sim::PooledStringText(reinterpret_cast<host::ExtraTextDisplay*>(item)->name);
        }
        if (item->type == extra_type::kInstanceData) {
            // The instance item also names the form it belongs to, which must be the item of the
            // entry the stack hangs on.
            EXPECT_EQ(reinterpret_cast<host::ExtraInstanceData*>(item)->base, gun);
        }
    }
    EXPECT_EQ(name, "Pipe Pistol of Doom");

    // Zeroed and well shaped, but not made by the world, and that alone is what gets it refused.
    host::ExtraDataList stranger{};
    ExpectEachStops({
        {"null list", [&] { ExtraDataInstance(nullptr); },
         "ExtraDataInstance: a null extra-data list"},
        {"foreign list", [&] { ExtraDataInstance(&stranger); },
         "ExtraDataInstance: .* is not an extra-data list of the world"},
    });
}

TEST_P(ItemsTest, ObjectInstanceHoldsACountAndIsCheckedWhenHandedBack) {
    host::Weapon* gun = AddWeapon(0x00003001);
    host::InstanceData* instance = world_.AddInstanceData(form_type::kWeapon);
    // The three numbers are ranged speed, range and accuracy. With instance data they are stored
    // for that data, with null for the weapon itself. The two sets differ in each number, so a
    // wrong source shows.
    world_.SetWeaponStats(&gun->form, instance, {2.5f, 4096.0f, 71.0f});
    world_.SetWeaponStats(&gun->form, nullptr, {1.0f, 10.0f, 20.0f});

    host::ObjectInstance record{};
    EXPECT_EQ(MakeObjectInstance(&record, &gun->form, instance), &record);
    EXPECT_EQ(record.form, &gun->form);
    EXPECT_EQ(record.instance, instance);
    // One count from AddInstanceData and one taken by the record.
    EXPECT_EQ(instance->refCount, 2u);
    EXPECT_EQ(world_.ObjectInstancesMade(), 1);
    EXPECT_EQ(WeaponRange(&record), 4096.0f);
    EXPECT_EQ(WeaponAccuracy(&record, actor_), 71.0f);
    EXPECT_EQ(WeaponRangedSpeed(&gun->form, instance), 2.5f);

    host::ObjectInstance bare{};
    MakeObjectInstance(&bare, &gun->form, nullptr);
    EXPECT_EQ(world_.ObjectInstancesMade(), 2);
    // A record without instance data falls back to the weapon's own numbers: 10 and 20, not 4096
    // and 71.
    EXPECT_EQ(WeaponRange(&bare), 10.0f);
    EXPECT_EQ(WeaponAccuracy(&bare, actor_), 20.0f);

    host::ObjectInstance copy = record;  // not filled by the constructor
    host::ObjectInstance changed{};
    MakeObjectInstance(&changed, &gun->form, instance);
    // Filled properly and altered afterwards, so it sits at a known address with contents that no
    // longer match. That is a different mistake from `copy`, which has the right contents at an
    // address that was never filled.
    changed.instance = nullptr;
    host::InstanceData* released = world_.AddInstanceData(form_type::kWeapon);
    host::ObjectInstance stale{};
    MakeObjectInstance(&stale, &gun->form, released);
    // Two counts are held at this point, the first one and the record's. Both are dropped by hand
    // because Destroy refuses an instance that still has any. `stale` is left pointing at the
    // destroyed data on purpose.
    released->refCount = 0;
    Destroy(released, 1);
    // The second argument is the count to start with. At 0 the data exists but nobody holds it, so
    // a record may not be made from it.
    host::InstanceData* emptied = world_.AddInstanceData(form_type::kWeapon, 0);
    host::InstanceData stranger{};
    host::Form* armor = &AddArmor(0x00003002)->form;
    host::ObjectInstance armorRecord{};
    // A record may be made for an armour. It is the weapon functions that refuse it.
    MakeObjectInstance(&armorRecord, armor, nullptr);
    const int notAForm = 0;
    auto* fake = reinterpret_cast<host::Form*>(const_cast<int*>(&notAForm));

    // Each row breaks one rule and keeps the others, so the message can only come from the check
    // it names. `copy` doubles as a valid place to fill in the rows about a wrong form or wrong
    // instance data.
    ExpectEachStops({
        {"no record", [&] { MakeObjectInstance(nullptr, &gun->form, nullptr); },
         "MakeObjectInstance: no record to fill"},
        {"not a form", [&] { MakeObjectInstance(&copy, fake, nullptr); },
         "MakeObjectInstance: .* is not a form of the world"},
        {"foreign instance data", [&] { MakeObjectInstance(&copy, &gun->form, &stranger); },
         "MakeObjectInstance: .* is not instance data of the world"},
        {"instance data without a count", [&] { MakeObjectInstance(&copy, &gun->form, emptied); },
         "MakeObjectInstance: instance data .* holds no count"},
        {"destroyed instance data", [&] { MakeObjectInstance(&copy, &gun->form, released); },
         "MakeObjectInstance: instance data .* was destroyed"},
        {"range of a copy", [&] { WeaponRange(&copy); },
         "WeaponRange: .* is not an object instance the game's constructor filled"},
        {"range of a changed record", [&] { WeaponRange(&changed); },
         "WeaponRange: the object instance .* changed since the constructor filled it"},
        {"range after the instance data was destroyed", [&] { WeaponRange(&stale); },
         "WeaponRange: the object instance .* holds destroyed instance data"},
        {"range of no record", [&] { WeaponRange(nullptr); },
         "WeaponRange: a null object instance"},
        {"range of an armour", [&] { WeaponRange(&armorRecord); },
         "WeaponRange: .* is not a weapon of the world"},
        {"accuracy of a copy", [&] { WeaponAccuracy(&copy, actor_); },
         "WeaponAccuracy: .* is not an object instance the game's constructor filled"},
        {"accuracy for no actor", [&] { WeaponAccuracy(&record, nullptr); },
         "WeaponAccuracy: .* is not an actor of the world"},
        {"ranged speed of an armour", [&] { WeaponRangedSpeed(armor, nullptr); },
         "WeaponRangedSpeed: .* is not a weapon of the world"},
        {"ranged speed with destroyed instance data",
         [&] { WeaponRangedSpeed(&gun->form, released); },
         "WeaponRangedSpeed: instance data .* was destroyed"},
    });
}

TEST_P(ItemsTest, InstanceDataIsDestroyedOnceWithOneAtACountOfZero) {
    host::InstanceData* instance = world_.AddInstanceData(form_type::kArmor, 1);
    host::InstanceData* held = world_.AddInstanceData(form_type::kArmor, 1);
    host::InstanceData stranger{};
    // Lends the stranger a real table. Without it the lookup of the slot would read through a null
    // pointer and never reach the check that the instance is the world's.
    stranger.vtable = instance->vtable;

    // Destroying does not itself drop the last count; the caller must have brought it to zero
    // first.
    instance->refCount = 0;
    EXPECT_EQ(Destroy(instance, 1), instance);
    EXPECT_EQ(world_.InstanceDestroyCalls(instance), 1);
    // The calls are counted for each instance apart, so a wrong object being destroyed would show
    // here.
    EXPECT_EQ(world_.InstanceDestroyCalls(held), 0);

    // The first row destroys an instance that was already destroyed above. The two rows on `held`
    // differ in their flags: 1 gets as far as the count, 0 is refused for the flags.
    ExpectEachStops({
        {"twice", [&] { Destroy(instance, 1); },
         "instance data slot 0 \\(destroy\\): instance data .* is destroyed twice"},
        {"with a count left", [&] { Destroy(held, 1); },
         "instance data slot 0 \\(destroy\\): instance data .* still holds 1 counts"},
        {"flags 0", [&] { Destroy(held, 0); },
         "instance data slot 0 \\(destroy\\): flags 0, not 1"},
        {"not the world's", [&] { Destroy(&stranger, 1); },
         "instance data slot 0 \\(destroy\\): .* is not instance data of the world"},
    });
}

TEST_P(ItemsTest, OwnInstanceDataIsEmbeddedInWeaponsAndArmourOnly) {
    host::Weapon* gun = AddWeapon(0x00003001);
    host::Armor* vest = AddArmor(0x00003002);
    host::Ammunition* round = AddAmmunition(0x00003003);
    host::Form* misc = world_.AddForm(MiscKind(), 0x00003004);

    // The slot must give the address of the data inside the form, not that of a copy.
    EXPECT_EQ(OwnInstance(&gun->form), &gun->instance.header);
    EXPECT_EQ(OwnInstance(&vest->form), &vest->instance.header);
    EXPECT_EQ(OwnInstance(&round->form), nullptr);
    EXPECT_EQ(OwnInstance(misc), nullptr);
    EXPECT_EQ(gun->instance.header.refCount, 1u);  // the world's hold
    EXPECT_EQ(vest->instance.header.refCount, 1u);

    // A count taken and dropped on embedded data leaves the world's hold.
    host::ObjectInstance record{};
    MakeObjectInstance(&record, &gun->form, OwnInstance(&gun->form));
    // Embedded data is counted like any other: the world's 1 and the record's 1.
    EXPECT_EQ(gun->instance.header.refCount, 2u);

    // Makes a weapon answer as forms without embedded data do, though its layout still has the
    // room for it.
    world_.SetNoOwnInstanceData(&gun->form);
    EXPECT_EQ(OwnInstance(&gun->form), nullptr);
    // Only the gun was changed. OwnInstanceDataOf gives the same address for the armour as its
    // slot did above.
    EXPECT_EQ(world_.OwnInstanceDataOf(&vest->form), &vest->instance.header);
}

TEST_P(ItemsTest, KeywordSlotAnswersFromTheComponentsOwnList) {
    host::Armor* vest = AddArmor(0x00003001);
    host::Ammunition* cell = AddAmmunition(0x00003002);
    host::Weapon* gun = AddWeapon(0x00003003);
    host::Keyword* condition = ConditionArmorKeyword();
    host::Keyword* charged = ChargedAmmoKeyword();
    ASSERT_NE(condition, nullptr);
    ASSERT_NE(charged, nullptr);
    // The game's function and the world's accessor must name the same keyword object, since the
    // keywords are told apart by their address as well as their form ID.
    EXPECT_EQ(condition, world_.ConditionArmorKeyword());
    EXPECT_EQ(charged, world_.ChargedAmmoKeyword());
    EXPECT_EQ(condition->form.formId, sim::World::kConditionArmorKeywordId);
    EXPECT_EQ(charged->form.formId, sim::World::kChargedAmmoKeywordId);
    EXPECT_EQ(condition->form.formType, form_type::kKeyword);

    // Asked before anything is added, so the true answers below come from AddKeyword.
    EXPECT_FALSE(HasKeyword(vest->keywords, condition));
    world_.AddKeyword(&vest->form, charged);
    world_.AddKeyword(&vest->form, condition);
    world_.AddKeyword(&cell->form, charged);
    EXPECT_TRUE(HasKeyword(vest->keywords, condition));
    // Two keywords on one item are both found, whichever was added first.
    EXPECT_TRUE(HasKeyword(vest->keywords, charged));
    EXPECT_TRUE(HasKeyword(cell->keywords, charged));
    EXPECT_FALSE(HasKeyword(cell->keywords, condition));
    // Both keywords have been given out by now, but none to the gun: each component answers for
    // its own item.
    EXPECT_FALSE(HasKeyword(gun->keywords, charged));

    // The copy brings the table pointer along, so the call does reach the game's function. It is
    // refused there because its address is not that of a component inside an item.
    host::KeywordComponent stranger = vest->keywords;  // a copy: not an item's component
    ExpectEachStops({
        {"a component that is no item's", [&] { HasKeyword(stranger, condition); },
         "keyword-interface slot 1 \\(has keyword\\): .* is not the keyword-interface part of "
         "an item's keyword component"},
        {"no keyword", [&] { HasKeyword(vest->keywords, nullptr); },
         "keyword-interface slot 1 \\(has keyword\\): .* is not a keyword of the world"},
        {"a form for a keyword",
         [&] { HasKeyword(vest->keywords, reinterpret_cast<host::Keyword*>(&gun->form)); },
         "keyword-interface slot 1 \\(has keyword\\): .* is not a keyword of the world"},
    });
}

TEST_P(ItemsTest, StackChargeAndConditionNeedTheStacksList) {
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003001);
    host::Form* cell = world_.AddForm(form_type::kAmmunition, 0x00003002);
    world_.AddInventoryEntry(&actor_->reference, vest);
    // Starts with a list, while the stack after it has none. Both ways of coming by a list are
    // needed below.
    host::InventoryStack* stack = world_.AddStack(&actor_->reference, 0, 1, 0x1, true);
    host::InventoryStack* bare = world_.AddStack(&actor_->reference, 0);
    // A list on which nothing was set answers 0 for both charge and condition; only a null list is
    // a mistake.
    EXPECT_EQ(StackCharge(stack->extraData), 0);
    EXPECT_EQ(StackCondition(stack->extraData, vest), 0.0f);
    world_.SetStackCharge(stack, 75);
    world_.SetStackCondition(stack, 42.5f);
    EXPECT_EQ(StackCharge(stack->extraData), 75);
    EXPECT_EQ(StackCondition(stack->extraData, vest), 42.5f);
    world_.SetStackCharge(bare, 10);  // makes the stack's list
    ASSERT_NE(bare->extraData, nullptr);
    EXPECT_EQ(StackCharge(bare->extraData), 10);

    host::ExtraDataList stranger{};
    // The condition function also checks the form, so ammunition is refused even with a list that
    // is in order.
    ExpectEachStops({
        {"charge of no list", [&] { StackCharge(nullptr); }, "StackCharge: a null extra-data list"},
        {"charge of a foreign list", [&] { StackCharge(&stranger); },
         "StackCharge: .* is not an extra-data list of the world"},
        {"condition of no list", [&] { StackCondition(nullptr, vest); },
         "StackCondition: a null extra-data list"},
        {"condition of ammunition", [&] { StackCondition(stack->extraData, cell); },
         "StackCondition: .* is not an armour of the world"},
    });
}

TEST_P(ItemsTest, AmmunitionNameIsReadOnlyAfterItsPrelude) {
    host::Ammunition* round = AddAmmunition(0x00003001);
    host::Ammunition* cell = AddAmmunition(0x00003002);
    world_.SetFullName(&round->form, ".38 Round");
    world_.SetFullName(&cell->form, "Fusion Cell");
    host::Weapon* gun = AddWeapon(0x00003003);
    world_.SetFullName(&gun->form, "Pipe Pistol");

    // Any other string is read without a prelude.
    EXPECT_STREQ(HostStringText(&gun->fullName.name), "Pipe Pistol");
    // Run for one ammunition only, so that the other's name stays unread and can serve as the
    // first mistake below.
    AmmoNamePrelude(&round->form);
    EXPECT_STREQ(HostStringText(&round->fullName.name), ".38 Round");

    // In the first row the prelude of a different ammunition has already run. That must not open
    // the name of this one, so the permission goes by item and not for all.
    ExpectEachStops({
        {"another ammunition's name", [&] { HostStringText(&cell->fullName.name); },
         "HostStringText: the name of ammunition 00003002 is read before its prelude ran"},
        {"prelude of a weapon", [&] { AmmoNamePrelude(&gun->form); },
         "AmmoNamePrelude: .* is not an ammunition of the world"},
        {"no location", [&] { HostStringText(nullptr); }, "HostStringText: a null string location"},
    });
}

TEST_P(ItemsTest, MeleeSpeedNumberIsTheWeaponsOwn) {
    host::Form* bat = world_.AddForm(form_type::kWeapon, 0x00003001);
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003002);
    // A weapon has speed number 0 until one is set.
    EXPECT_EQ(MeleeSpeedNumber(bat), 0);
    world_.SetMeleeSpeed(bat, 3);
    EXPECT_EQ(MeleeSpeedNumber(bat), 3);
    ExpectEachStops({
        {"an armour", [&] { MeleeSpeedNumber(vest); },
         "MeleeSpeedNumber: .* is not a weapon of the world"},
    });
}

// Bound to one runtime, because the other's column marks this function as absent. A test run for
// each runtime would there call an address that is no function.
TEST(ItemsWorld, Runtime_1_9_4_TurnsMeleeSpeedNumbersIntoSpeeds) {
    sim::HostImage image(sim::Runtime::V1_9_4);
    sim::World world(image);
    const auto speedValue = reinterpret_cast<float(HOSTCALL*)(std::int32_t)>(
        image.Base() + image.Column().MeleeSpeedValue);
    // The place in the array is the speed number: 0 gives 0.70 and each step adds 0.15, so 3 gives
    // 1.15. The comparison is exact, so the function must return these very floats and not sums
    // that come close.
    const float expected[] = {0.70f, 0.85f, 1.00f, 1.15f, 1.30f};
    for (std::int32_t number = 0; number < 5; ++number) {
        EXPECT_EQ(speedValue(number), expected[number]) << number;
    }
    // 5 and -1 lie just outside the two ends of the range. The argument is signed, so a check of
    // the upper end alone would let -1 through.
    EXPECT_DEATH(speedValue(5),
                 "^simulated game: MeleeSpeedValue: speed number 5 is not one of 0 to 4\n$");
    EXPECT_DEATH(speedValue(-1),
                 "^simulated game: MeleeSpeedValue: speed number -1 is not one of 0 to 4\n$");
    // States why the test is not run for both: here the column holds the mark for a missing
    // function instead of an offset.
    EXPECT_EQ(sim::OffsetColumn(sim::Runtime::V1_10_26).MeleeSpeedValue, sim::kAbsent);
}

TEST_P(ItemsTest, ListsAreHandedOutFromACopiedEntryAndFreedOnce) {
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003001);
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003002);
    world_.AddInventoryEntry(&actor_->reference, gun);
    world_.AddInventoryEntry(&actor_->reference, vest);
    host::InventoryStack* first = world_.AddStack(&actor_->reference, 0);
    host::InventoryStack* second = world_.AddStack(&actor_->reference, 0, 1, 0x1);
    host::InventoryStack* vestStack = world_.AddStack(&actor_->reference, 1, 1, 0x1);
    // The pair with amount 0 stands in the middle on purpose. It must be handed out in its place,
    // which gives a count of 3, and not be dropped as having no effect.
    world_.SetDamageList(gun, {{1, 12.0f}, {0, 0.0f}, {4, 3.5f}});
    world_.SetResistanceList(vest, {{2, 30.0f}});
    // The caller's copy of the entries.
    const host::InventoryItem gunEntry = actor_->reference.inventory->items.elements[0];
    const host::InventoryItem vestEntry = actor_->reference.inventory->items.elements[1];

    DamageArray damage{};
    // Asks for the second stack, so the chain has to be followed beyond its head.
    DamageList(&gunEntry, second, &damage);
    ASSERT_EQ(damage.count, 3u);
    EXPECT_EQ(damage.elements[0].kind, 1u);
    EXPECT_EQ(damage.elements[0].amount, 12.0f);
    EXPECT_EQ(damage.elements[1].amount, 0.0f);
    EXPECT_EQ(damage.elements[2].kind, 4u);
    EXPECT_EQ(damage.elements[2].amount, 3.5f);
    DamageArray resistances{};
    ResistanceList(&vestEntry, vestStack, &resistances, 1.0f);
    ASSERT_EQ(resistances.count, 1u);
    EXPECT_EQ(resistances.elements[0].kind, 2u);
    // The first number counts every array handed out so far and never falls; the second counts
    // those not yet freed. After the free below they are 2 and 1.
    EXPECT_EQ(world_.HostArraysHandedOut(), 2);
    EXPECT_EQ(world_.LiveHostArrays(), 2);

    // An item without a list: no storage, nothing to free.
    DamageArray none{};
    // The vest was given resistances but no damage list. The answer is an empty array, not an
    // error, and it does not count as handed out.
    DamageList(&vestEntry, vestStack, &none);
    EXPECT_EQ(none.elements, nullptr);
    EXPECT_EQ(none.count, 0u);
    ArrayFree(&none);
    EXPECT_EQ(world_.HostArraysHandedOut(), 2);

    // ArrayFree clears the array it is given, so freeing `damage` again would be freeing an empty
    // one. This copy, made before, keeps the old storage pointer that a double free needs.
    DamageArray freedTwice = damage;
    ArrayFree(&damage);
    EXPECT_EQ(damage.elements, nullptr);
    EXPECT_EQ(damage.count, 0u);
    EXPECT_EQ(world_.LiveHostArrays(), 1);
    EXPECT_EQ(world_.HostArraysHandedOut(), 2);

    host::DamageAmount foreignBlock[1] = {{1, 1.0f}};
    DamageArray foreign{foreignBlock, 1, 0, 1, 0};
    DamageArray notEmpty{};
    // The capacity alone makes it count as not empty, though it has no elements and a count of 0.
    notEmpty.capacity = 1;
    // Any memory that is not a form would do as the item; the address of `notEmpty` is at hand.
    // The stack is a real one, so only the item is wrong.
    host::InventoryItem notAnItem{reinterpret_cast<host::Form*>(&notEmpty), first};
    // The mistakes come after the successful calls because they need their remains: storage
    // already freed, entries with stacks, and a chain that belongs to the other entry.
    ExpectEachStops({
        {"double free", [&] { ArrayFree(&freedTwice); }, "HostArrayFree: .* is freed twice"},
        {"foreign storage", [&] { ArrayFree(&foreign); },
         "HostArrayFree: .* is not storage the game handed out"},
        {"no array", [&] { ArrayFree(nullptr); }, "HostArrayFree: a null array"},
        {"a stack of another entry",
         [&] {
             DamageArray out{};
             DamageList(&gunEntry, vestStack, &out);
         },
         "ItemDamageList: stack .* is not on the chain of the entry's stacks"},
        {"no stack",
         [&] {
             DamageArray out{};
             DamageList(&gunEntry, nullptr, &out);
         },
         "ItemDamageList: stack .* is not on the chain of the entry's stacks"},
        {"an array that is not empty", [&] { DamageList(&gunEntry, first, &notEmpty); },
         "ItemDamageList: the array to fill at .* is not empty"},
        {"no entry",
         [&] {
             DamageArray out{};
             DamageList(nullptr, first, &out);
         },
         "ItemDamageList: a null inventory entry"},
        {"an entry whose item is no form",
         [&] {
             DamageArray out{};
             DamageList(&notAnItem, first, &out);
         },
         "ItemDamageList: .* is not a form of the world"},
        {"no array to fill", [&] { DamageList(&gunEntry, first, nullptr); },
         "ItemDamageList: no array to fill"},
        {"resistances scaled by 0.5",
         [&] {
             DamageArray out{};
             ResistanceList(&vestEntry, vestStack, &out, 0.5f);
         },
         "ItemResistanceList: scale 0.5, not 1.0"},
        {"resistances of a stack of another entry",
         [&] {
             DamageArray out{};
             ResistanceList(&vestEntry, first, &out, 1.0f);
         },
         "ItemResistanceList: stack .* is not on the chain of the entry's stacks"},
    });
}

TEST_P(ItemsTest, ConditionValueAndWeightAreWhatWasSet) {
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003001);
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003002);
    world_.AddInventoryEntry(&actor_->reference, vest);
    host::InventoryStack* stack = world_.AddStack(&actor_->reference, 0, 1, 0x1, true);
    host::InstanceData* instance = world_.AddInstanceData(form_type::kArmor);
    host::InstanceData* other = world_.AddInstanceData(form_type::kArmor);

    // Before anything is set, the three answers are 0 and not an error.
    EXPECT_EQ(ArmorMaxCondition(vest, nullptr), 0);
    EXPECT_EQ(ItemValue(vest, nullptr), 0);
    EXPECT_EQ(ItemBaseWeight(vest, nullptr), 0.0f);
    world_.SetMaxCondition(vest, 250);
    world_.SetItemValue(vest, 80);
    world_.SetBaseWeight(vest, 6.0f);
    world_.SetInstanceWeight(instance, 4.5f);
    // This instance data was given a weight but no maximum condition, so the armour's own 250 is
    // the answer.
    EXPECT_EQ(ArmorMaxCondition(vest, instance), 250);
    EXPECT_EQ(ItemValue(vest, stack->extraData), 80);
    EXPECT_EQ(ItemValue(vest, nullptr), 80);
    EXPECT_EQ(ItemBaseWeight(vest, nullptr), 6.0f);
    // Three cases of one rule: no instance data gives the form's 6.0, data with a weight gives its
    // 4.5, and data without one gives the form's 6.0 again.
    EXPECT_EQ(ItemBaseWeight(vest, instance), 4.5f);
    EXPECT_EQ(ItemBaseWeight(vest, other), 6.0f);

    // The actor's slot scales the base weight it is handed.
    EXPECT_EQ(ItemWeight(actor_, vest, stack, 6.0f), 6.0f);
    // The factor belongs to the actor. Until it is set the base comes back unchanged; at 0.5 a
    // base of 6.0 gives 3.0.
    world_.SetCarriedWeightFactor(actor_, 0.5f);
    EXPECT_EQ(ItemWeight(actor_, vest, stack, 6.0f), 3.0f);

    host::ExtraDataList stranger{};
    // Its value does not matter: any address that is not null breaks the rule for the last
    // argument.
    const int reserved = 0;
    // A plain reference has a table as well, so the slot can be called on it. The function there
    // must notice that the object is no actor.
    host::Reference* box = world_.AddReference(0x00004001, nullptr);
    // `stranger` is handed over as a list in one row and as instance data in another. Its address
    // is unknown to the world in both roles.
    ExpectEachStops({
        {"condition of a weapon", [&] { ArmorMaxCondition(gun, nullptr); },
         "ArmorMaxCondition: .* is not an armour of the world"},
        {"value with a foreign list", [&] { ItemValue(vest, &stranger); },
         "ItemValue: .* is not an extra-data list of the world"},
        {"value of no form", [&] { ItemValue(nullptr, nullptr); },
         "ItemValue: .* is not a form of the world"},
        {"weight with foreign instance data",
         [&] { ItemBaseWeight(vest, reinterpret_cast<host::InstanceData*>(&stranger)); },
         "ItemBaseWeight: .* is not instance data of the world"},
        {"carried weight with no stack", [&] { ItemWeight(actor_, vest, nullptr, 1.0f); },
         "actor slot 121 \\(weight of an item\\): .* is not an inventory stack of the world"},
        {"carried weight with a last argument",
         [&] { ItemWeight(actor_, vest, stack, 1.0f, &reserved); },
         "actor slot 121 \\(weight of an item\\): the last argument is .*, not null"},
        {"carried weight of a reference",
         [&] { ItemWeight(reinterpret_cast<host::Actor*>(box), vest, stack, 1.0f); },
         "actor slot 121 \\(weight of an item\\): .* is not an actor of the world"},
    });
}

// The game answers from what it is handed: the value of the extra-data list, the lists of the
// stack, the maximum condition of the instance data, the charge and condition of each list. The
// item's own answers only where what it is handed carries none, so a wrong stack shows.
TEST_P(ItemsTest, StacksOfOneItemAnswerApart) {
    // The gun gets two entries, 0 and 2, and the vest entry 1. The stacks differ in what they
    // carry of their own, so each answer below can be traced to one stack.
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003001);
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003002);
    host::Reference* owner = &actor_->reference;
    world_.AddInventoryEntry(owner, gun);
    world_.AddInventoryEntry(owner, vest);
    world_.AddInventoryEntry(owner, gun);
    host::InventoryStack* gunOwn = world_.AddStack(owner, 0, 1, 0, true);
    host::InventoryStack* gunPlain = world_.AddStack(owner, 0, 1, 0x1, true);
    host::InventoryStack* vestOwn = world_.AddStack(owner, 1, 1, 0x1, true);
    host::InventoryStack* vestPlain = world_.AddStack(owner, 1, 1, 0, true);
    host::InventoryStack* gunLater = world_.AddStack(owner, 2, 1, 0x1);
    // The caller's copies of the entries.
    const host::InventoryItem gunEntry = owner->inventory->items.elements[0];
    const host::InventoryItem vestEntry = owner->inventory->items.elements[1];
    const host::InventoryItem laterEntry = owner->inventory->items.elements[2];

    world_.SetItemValue(gun, 80);
    world_.SetStackValue(gunOwn, 120);
    // A negative value must come back as -4, neither cut to 0 nor taken as a sign that none was
    // set.
    world_.SetStackValue(gunLater, -4);  // makes the stack's list
    world_.SetDamageList(gun, {{1, 10.0f}});
    world_.SetStackDamageList(gunOwn, {{4, 30.0f}, {1, 2.0f}});
    // A list of its own that is empty is not the same as no list. This stack must answer with
    // nothing, while `gunPlain` falls back to the gun's own pair of 1 and 10.0.
    world_.SetStackDamageList(gunLater, {});  // its own, empty
    world_.SetResistanceList(vest, {{1, 5.0f}});
    world_.SetStackResistanceList(vestOwn, {{6, 40.0f}});
    world_.SetMaxCondition(vest, 250);
    host::InstanceData* worn = world_.AddInstanceData(form_type::kArmor);
    host::InstanceData* plain = world_.AddInstanceData(form_type::kArmor);
    // Set on `worn` only. `plain` stays without, so it must give the armour's 250 and not 310.
    world_.SetInstanceMaxCondition(worn, 310);
    world_.SetStackCharge(gunOwn, 75);
    world_.SetStackCharge(gunPlain, 20);
    world_.SetStackCondition(vestOwn, 57.5f);
    world_.SetStackCondition(vestPlain, 12.0f);
    // A null list here would make the row expecting -4 ask for the item's own value, 80, and hide
    // the cause.
    ASSERT_NE(gunLater->extraData, nullptr);

    const struct {
        const char* what;
        // Double holds both the 32-bit integers and the floats without loss, so one table can
        // compare counts, values and conditions exactly.
        std::function<double()> answer;
        double expected;
    } answers[] = {
        {"value of a list with its own", [&] { return ItemValue(gun, gunOwn->extraData); }, 120},
        {"value of another list with its own", [&] { return ItemValue(gun, gunLater->extraData); },
         -4},
        {"value of a list without", [&] { return ItemValue(gun, gunPlain->extraData); }, 80},
        {"value of no list", [&] { return ItemValue(gun, nullptr); }, 80},
        {"maximum condition with instance data that has one",
         [&] { return ArmorMaxCondition(vest, worn); }, 310},
        {"maximum condition with instance data without",
         [&] { return ArmorMaxCondition(vest, plain); }, 250},
        {"maximum condition with the armour's own instance data",
         [&] { return ArmorMaxCondition(vest, world_.OwnInstanceDataOf(vest)); }, 250},
        {"maximum condition with no instance data",
         [&] { return ArmorMaxCondition(vest, nullptr); }, 250},
        {"charge of one list", [&] { return StackCharge(gunOwn->extraData); }, 75},
        {"charge of the other", [&] { return StackCharge(gunPlain->extraData); }, 20},
        {"condition of one list", [&] { return StackCondition(vestOwn->extraData, vest); }, 57.5},
        {"condition of the other", [&] { return StackCondition(vestPlain->extraData, vest); }, 12},
    };
    for (const auto& c : answers) {
        EXPECT_EQ(c.answer(), c.expected) << c.what;
    }

    using Pairs = std::vector<std::pair<std::uint32_t, float>>;
    // Fetches one list, copies its pairs out in order and gives the storage back before returning,
    // so that the rows leave no live array.
    const auto listed = [&](const host::InventoryItem& entry, host::InventoryStack* stack,
                            bool resistances) {
        DamageArray list{};
        if (resistances) {
            ResistanceList(&entry, stack, &list, 1.0f);
        } else {
            DamageList(&entry, stack, &list);
        }
        Pairs pairs;
        for (std::uint32_t index = 0; index < list.count; ++index) {
            pairs.emplace_back(list.elements[index].kind, list.elements[index].amount);
        }
        // Done after the copying, since the call clears the elements and the count. Empty arrays
        // go through it too.
        ArrayFree(&list);
        return pairs;
    };
    const struct {
        const char* what;
        const host::InventoryItem& entry;
        host::InventoryStack* stack;
        bool resistances;
        Pairs expected;
    } lists[] = {
        {"damage of a stack with its own", gunEntry, gunOwn, false, {{4, 30.0f}, {1, 2.0f}}},
        {"damage of a stack without", gunEntry, gunPlain, false, {{1, 10.0f}}},
        {"damage of a stack whose own is empty", laterEntry, gunLater, false, {}},
        {"resistances of a stack with its own", vestEntry, vestOwn, true, {{6, 40.0f}}},
        {"resistances of a stack without", vestEntry, vestPlain, true, {{1, 5.0f}}},
    };
    for (const auto& c : lists) {
        EXPECT_EQ(listed(c.entry, c.stack, c.resistances), c.expected) << c.what;
    }
    // Every array fetched through `listed` was given back, the one without storage included.
    EXPECT_EQ(world_.LiveHostArrays(), 0);

    // Real instance data of the world, but of a weapon. It is refused for its kind, while
    // `strangerInstance` is refused for not being the world's.
    host::InstanceData* gunInstance = world_.AddInstanceData(form_type::kWeapon);
    host::InstanceData strangerInstance{};
    host::InventoryStack strangerStack{};
    const struct {
        const char* name;
        std::function<void()> call;
        const char* line;
    } mistakes[] = {
        {"maximum condition of a weapon's instance data",
         [&] { world_.SetInstanceMaxCondition(gunInstance, 1); },
         ".* is not an armour's instance data"},
        {"maximum condition of foreign instance data",
         [&] { world_.SetInstanceMaxCondition(&strangerInstance, 1); },
         ".* is not instance data of this world"},
        {"value of a foreign stack", [&] { world_.SetStackValue(&strangerStack, 1); },
         ".* is not an inventory stack of this world"},
        {"damage of a foreign stack", [&] { world_.SetStackDamageList(&strangerStack, {}); },
         ".* is not an inventory stack of this world"},
        {"resistances of a foreign stack",
         [&] { world_.SetStackResistanceList(&strangerStack, {}); },
         ".* is not an inventory stack of this world"},
    };
    // These are setters of the world, hence the other start of the line and no ExpectEachStops.
    for (const auto& c : mistakes) {
        EXPECT_DEATH(c.call(), std::string("^simulated world: ") + c.line + "\n$") << c.name;
    }
}

// The witness runs before the function reads the world: what it changes, the call gives.
TEST_P(ItemsTest, EveryItemFunctionLetsTheWitnessSeeTheWorldFirst) {
    host::Form* vest = world_.AddForm(form_type::kArmor, 0x00003001);
    world_.AddInventoryEntry(&actor_->reference, vest);
    host::InventoryStack* stack = world_.AddStack(&actor_->reference, 0, 1, 0x1, true);
    const host::InventoryItem entry = actor_->reference.inventory->items.elements[0];
    host::Form* gun = world_.AddForm(form_type::kWeapon, 0x00003002);
    host::Form* round = world_.AddForm(form_type::kAmmunition, 0x00003003);
    host::ObjectInstance gunRecord{};
    MakeObjectInstance(&gunRecord, gun, nullptr);
    int calls = 0;
    // Each call of the witness writes its own running number into the world. The answer of a game
    // function thus tells whether it read before or after the witness ran.
    world_.SetItemCallWitness([&] {
        ++calls;
        world_.SetItemValue(vest, calls);
        world_.SetMaxCondition(vest, calls);
    });
    // The first call writes 1 and the second 2. A function that read before its witness ran would
    // answer 0 here and 1 on the next line, the numbers left from before.
    EXPECT_EQ(ItemValue(vest, nullptr), 1);
    EXPECT_EQ(ArmorMaxCondition(vest, nullptr), 2);

    // The functions whose answers the witness does not alter are only checked for calling it. The
    // arguments have to be ones the game accepts, since these calls run in the test's own process
    // and a mistake would end it.
    const std::function<void()> others[] = {
        [&] { ExtraDataInstance(stack->extraData); },
        [&] {
            host::ObjectInstance record{};
            MakeObjectInstance(&record, vest, nullptr);
        },
        [&] { ChargedAmmoKeyword(); },
        [&] { ConditionArmorKeyword(); },
        [&] { StackCharge(stack->extraData); },
        [&] { StackCondition(stack->extraData, vest); },
        [&] { HostStringText(&reinterpret_cast<host::Armor*>(vest)->fullName.name); },
        [&] {
            DamageArray out{};
            DamageList(&entry, stack, &out);
        },
        [&] {
            DamageArray out{};
            ResistanceList(&entry, stack, &out, 1.0f);
        },
        [&] {
            DamageArray out{};
            ArrayFree(&out);
        },
        [&] { ItemBaseWeight(vest, nullptr); },
        [&] { AmmoNamePrelude(round); },
        [&] { WeaponRangedSpeed(gun, nullptr); },
        [&] { WeaponRange(&gunRecord); },
        [&] { WeaponAccuracy(&gunRecord, actor_); },
        [&] { MeleeSpeedNumber(gun); },
        [&] { OwnInstance(vest); },
        [&] { ItemWeight(actor_, vest, stack, 1.0f); },
        [&] { HasKeyword(reinterpret_cast<host::Armor*>(vest)->keywords, ChargedAmmoKeyword()); },
    };
    for (std::size_t index = 0; index < std::size(others); ++index) {
        const int before = calls;
        others[index]();
        // At least one more call, not exactly one: the last row makes two, as it asks for the
        // keyword it then hands to the slot.
        EXPECT_GE(calls, before + 1) << index;
    }
}

// The list's lock is the game's read-write lock: the world's users of the list take it on the
// words of the list itself (the lock's protocol has tests of its own).
TEST_P(ItemsTest, InventoryListHoldsTheGamesReadWriteLock) {
    world_.MakeInventory(&actor_->reference);
    // A reference to the words inside the list, not a copy, so the checks below see them as each
    // call leaves them.
    const host::ReadWriteLock& lock = actor_->reference.inventory->lock;
    world_.LockInventoryForReading(&actor_->reference);
    world_.LockInventoryForReading(&actor_->reference);
    // The word counts readers, so one thread reading twice gives 2. Readers leave no thread id
    // behind.
    EXPECT_EQ(lock.lockWord, 2u);
    EXPECT_EQ(lock.writerThreadId, 0u);
    // Each reading is ended by a call of its own. With both gone the word is free again, and the 1
    // expected below is the writer's alone.
    world_.UnlockInventoryForReading(&actor_->reference);
    world_.UnlockInventoryForReading(&actor_->reference);
    world_.LockInventoryForWriting(&actor_->reference);
    // A writer shows as the flag together with a count of 1, and unlike a reader it also leaves
    // the id of its thread.
    EXPECT_EQ(lock.lockWord, read_write_lock::kHeldForWriting | 1);
    EXPECT_EQ(lock.writerThreadId, sim::os::CurrentThreadId());
    world_.UnlockInventoryForWriting(&actor_->reference);
    // Letting go clears both words. A thread id left over would name an owner for a lock that
    // nobody holds.
    EXPECT_EQ(lock.lockWord, 0u);
    EXPECT_EQ(lock.writerThreadId, 0u);
}

// Gives each TEST_P above one run for each entry of kRuntimes. The tests under ItemsWorld are
// plain ones and run once, with the runtime they name themselves.
INSTANTIATE_TEST_SUITE_P(Runtimes, ItemsTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

}  // namespace
