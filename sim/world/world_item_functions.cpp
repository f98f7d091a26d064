// The game's item functions (instance data, object instances, keywords, weapon, armour and
// ammunition statistics, damage and resistance lists, value and weight) and the item slots of
// forms, actors, instance data and keyword components. Each checks what the game relies on and
// stops with one line on a wrong argument.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "locks/game_locks.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_host_functions.h"
#include "world/world_items.h"
#include "world/world_vtables.h"

namespace sim {

using namespace game_numbers;

namespace {

// Runtime 1.9.4's speeds of the melee speed numbers 0 to 4.
constexpr std::array kMeleeSpeeds = {0.70f, 0.85f, 1.00f, 1.15f, 1.30f};
// Freed list storage is overwritten, so that a read after the free shows.
constexpr int kFreedByte = 0xDD;

using DamageArray = host::HostArray<host::DamageAmount>;

// Formats the detail into a fixed buffer, where vsnprintf cuts text longer than 511 characters,
// then stops the run. It does not return, so code after a failed check may use the checked pointer
// without testing it again.
[[noreturn]] SIM_PRINTF_FORMAT(2, 3) void Stop(const char* role, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    // The finished text goes in as a "%s" argument, so a percent sign in it is not read as a
    // format again. va_end has to come earlier because this call does not come back.
    StopSimulation("game", "%s: %s", role, message);
}

// Turns a missing current world into a stop naming the host function that ran, so callers get a
// reference they need not test.
World& TheWorld(const char* role) {
    World* world = CurrentWorld();
    if (world == nullptr) {
        Stop(role, "ran with no world");
    }
    return *world;
}

// The world, once the item-call witness has seen the call.
World& ItemCall(const char* role) {
    // The world is looked up first because the witness is stored in its item state. Callers run
    // ItemCall before checking their arguments, so the witness sees a call even when a check then
    // stops it.
    World& world = TheWorld(role);
    // A copy: the witness may replace itself.
    const std::function<void()> witness = world.Items().itemCallWitness;
    // No witness is an ordinary state, and calling an empty std::function would throw.
    if (witness) {
        witness();
    }
    return world;
}

// Accepts a form of whatever kind, for functions such as ItemValue that take all items. The
// pointer is looked up in the world, not trusted to point at a form.
void CheckForm(const World& world, const char* role, const void* form) {
    if (!world.KindOf(form)) {
        Stop(role, "%p is not a form of the world", form);
    }
}

// An address the world does not know has no kind, so it fails this comparison just as a form of
// another kind does; one check covers both. `what` carries its own article, as in "an armour",
// because it is set straight into the message.
void CheckFormKind(const World& world, const char* role, const void* form, host::FormType kind,
                   const char* what) {
    if (world.KindOf(form) != kind) {
        Stop(role, "%p is not %s of the world", form, what);
    }
}

// Null, or instance data the game could still read: its own, holding a count, not destroyed.
void CheckInstanceArgument(const World& world, const char* role,
                           const host::InstanceData* instance) {
    // Null is a legal argument meaning no separate instance data; the callers then answer from the
    // form alone or from an entry keyed with null.
    if (instance == nullptr) {
        return;
    }
    // The lookup comes before the count is read, so a stray pointer is reported by its address and
    // not followed.
    const auto found = world.Items().instances.find(instance);
    if (found == world.Items().instances.end()) {
        Stop(role, "%p is not instance data of the world", static_cast<const void*>(instance));
    }
    // Destroyed instance data stays in the map with its destroyCalls raised, which lets this case
    // be told apart from an address that was not instance data at all.
    if (found->second.destroyCalls != 0) {
        Stop(role, "instance data %p was destroyed", static_cast<const void*>(instance));
    }
    if (instance->refCount == 0) {
        Stop(role, "instance data %p holds no count", static_cast<const void*>(instance));
    }
}

// Null is an error here. A function for which a null list is legal, such as ItemValue, must test
// for it before calling this.
void CheckList(const World& world, const char* role, const host::ExtraDataList* list) {
    if (list == nullptr) {
        Stop(role, "a null extra-data list");
    }
    if (!world.IsExtraDataList(list)) {
        Stop(role, "%p is not an extra-data list of the world", static_cast<const void*>(list));
    }
}

// A record the constructor filled, as it left it, whose instance data still lives.
void CheckRecord(const World& world, const char* role, const host::ObjectInstance* record) {
    // Records are known by address: MakeObjectInstance files a copy of each one under the address
    // it filled. A record the caller copied elsewhere is therefore refused, even if its contents
    // are right.
    if (record == nullptr) {
        Stop(role, "a null object instance");
    }
    const auto found = world.Items().records.find(record);
    if (found == world.Items().records.end()) {
        Stop(role, "%p is not an object instance the game's constructor filled",
             static_cast<const void*>(record));
    }
    // Compares the record with the copy kept when it was filled, so a swapped form or instance
    // pointer is caught before any statistic is looked up with it.
    if (found->second.form != record->form || found->second.instance != record->instance) {
        Stop(role, "the object instance %p changed since the constructor filled it",
             static_cast<const void*>(record));
    }
    // at() finds an entry because MakeObjectInstance accepts only instance data the world knows,
    // and the comparison above has shown that the pointer is still that one.
    if (record->instance != nullptr &&
        world.Items().instances.at(record->instance).destroyCalls != 0) {
        Stop(role, "the object instance %p holds destroyed instance data",
             static_cast<const void*>(record));
    }
    // MakeObjectInstance takes a form of whatever kind, but the functions that call this check
    // read weapon statistics, so the kind is narrowed here.
    CheckFormKind(world, role, record->form, form_type::kWeapon, "a weapon");
}

// Walks the chain from the head and returns the first item of the type, or null when the list is
// empty or has none.
host::ExtraDataItem* FindInList(host::ExtraDataList* list, host::ExtraType type) {
    for (host::ExtraDataItem* item = list->head; item != nullptr; item = item->next) {
        if (item->type == type) {
            return item;
        }
    }
    return nullptr;
}

// Value is deduced from `otherwise`, so the fallback's type decides the result: 0 for whole
// numbers, 0.0f for floats. It uses find rather than operator[], so that asking about an unknown
// key works on a const map and adds no entry that later lookups would take for a set value.
template <typename Value, typename Map, typename Key>
Value FoundOr(const Map& map, const Key& key, Value otherwise) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : otherwise;
}

// No count is taken: the list keeps its own.
host::InstanceData* HOSTCALL ExtraDataInstance(host::ExtraDataList* list) {
    constexpr const char* kRole = "ExtraDataInstance";
    World& world = ItemCall(kRole);
    CheckList(world, kRole, list);
    host::ExtraDataItem* item = FindInList(list, extra_type::kInstanceData);
    // The matching type number is what makes the cast valid. Null can mean two things: the list
    // has no such item, or SetStackInstance stored a null instance in it.
    return item != nullptr ? reinterpret_cast<host::ExtraInstanceData*>(item)->instance : nullptr;
}

// Fills the caller's record and takes one count on the instance data for it: data at count 1
// stands at 2 afterwards, and whoever is done with the record must give that count back. Because
// CheckInstanceArgument refuses a count of 0, this cannot bring released data back to life.
host::ObjectInstance* HOSTCALL MakeObjectInstance(host::ObjectInstance* out, host::Form* form,
                                                  host::InstanceData* instance) {
    constexpr const char* kRole = "MakeObjectInstance";
    World& world = ItemCall(kRole);
    if (out == nullptr) {
        Stop(kRole, "no record to fill");
    }
    CheckForm(world, kRole, form);
    CheckInstanceArgument(world, kRole, instance);
    out->form = form;
    out->instance = instance;
    if (instance != nullptr) {
        // The count lives in a plain field of the game's layout, so atomic_ref supplies the atomic
        // step; DestroyInstanceData reads it the same way.
        std::atomic_ref<std::uint32_t>(instance->refCount).fetch_add(1);
    }
    // Kept for CheckRecord to compare against. Filling the same address again replaces the earlier
    // copy, while the counter below still goes up by one for each call.
    world.Items().records[out] = *out;
    ++world.Items().objectInstancesMade;
    return out;
}

host::Keyword* HOSTCALL ChargedAmmoKeyword() {
    return ItemCall("ChargedAmmoKeyword").ChargedAmmoKeyword();
}

host::Keyword* HOSTCALL ConditionArmorKeyword() {
    return ItemCall("ConditionArmorKeyword").ConditionArmorKeyword();
}

// Charges are filed under the extra-data list, since that is all this function is handed. A list
// without a set charge gives 0.
std::int32_t HOSTCALL StackCharge(host::ExtraDataList* list) {
    constexpr const char* kRole = "StackCharge";
    World& world = ItemCall(kRole);
    CheckList(world, kRole, list);
    return FoundOr(world.Items().stackCharges, list, 0);
}

// The condition depends on the list alone; the armour is checked for its kind but does not choose
// the value. A list without a set condition gives 0.0.
float HOSTCALL StackCondition(host::ExtraDataList* list, host::Form* armor) {
    constexpr const char* kRole = "StackCondition";
    World& world = ItemCall(kRole);
    CheckList(world, kRole, list);
    CheckFormKind(world, kRole, armor, form_type::kArmor, "an armour");
    return FoundOr(world.Items().stackConditions, list, 0.0f);
}

// The game readies the ammunition's name before the name's text is read.
void* HOSTCALL AmmoNamePrelude(host::Form* form) {
    constexpr const char* kRole = "AmmoNamePrelude";
    World& world = ItemCall(kRole);
    CheckFormKind(world, kRole, form, form_type::kAmmunition, "an ammunition");
    // One form is remembered, not a set: after the prelude has run for A and then for B, reading
    // A's name stops in HostStringText until A's prelude runs again.
    world.Items().lastAmmoPrelude = form;
    return form;
}

// The ammunition whose full-name string lies at `location`, if any.
const host::Form* AmmunitionNamedAt(const World& world, const host::PooledString* location) {
    // The distance from the start of an ammunition form to its name string: the component's place
    // in the form plus the string's place in the component.
    constexpr std::size_t kNameAt =
        offsetof(host::Ammunition, fullName) + offsetof(host::FullNameComponent, name);
    // Steps back from the string to where its form would begin. The sum is done on integers
    // because the string may belong to something else, in which case the result points at no real
    // object.
    const auto* form =
        reinterpret_cast<const host::Form*>(reinterpret_cast<std::uintptr_t>(location) - kNameAt);
    // The candidate address is looked up, not read, so a string outside an ammunition form simply
    // yields null.
    return world.KindOf(form) == form_type::kAmmunition ? form : nullptr;
}

// Reads the text of a pooled string wherever it lies. The order rule applies to ammunition names
// alone: their prelude must be the latest one run, while other strings pass without it.
const char* HOSTCALL HostStringText(const host::PooledString* location) {
    constexpr const char* kRole = "HostStringText";
    World& world = ItemCall(kRole);
    if (location == nullptr) {
        Stop(kRole, "a null string location");
    }
    const host::Form* ammunition = AmmunitionNamedAt(world, location);
    if (ammunition != nullptr && world.Items().lastAmmoPrelude != ammunition) {
        Stop(kRole, "the name of ammunition %08X is read before its prelude ran",
             ammunition->formId);
    }
    return PooledStringText(*location);
}

// Statistics are filed under the weapon and instance data together, with null as a key of its own.
// There is no fallback between keys: figures set for a weapon with null are not used when it is
// asked about with an instance, which then gets a default WeaponStats.
World::WeaponStats StatsOf(const World& world, const host::Form* weapon,
                           const host::InstanceData* instance) {
    return FoundOr(world.Items().weaponStats, std::pair{weapon, instance}, World::WeaponStats{});
}

// Takes the weapon and its instance data separately, unlike WeaponRange and WeaponAccuracy, which
// need a record filled by MakeObjectInstance; all three end in the same StatsOf lookup.
float HOSTCALL WeaponRangedSpeed(host::Form* weapon, host::InstanceData* instance) {
    constexpr const char* kRole = "WeaponRangedSpeed";
    World& world = ItemCall(kRole);
    CheckFormKind(world, kRole, weapon, form_type::kWeapon, "a weapon");
    CheckInstanceArgument(world, kRole, instance);
    return StatsOf(world, weapon, instance).rangedSpeed;
}

float HOSTCALL WeaponRange(const host::ObjectInstance* record) {
    constexpr const char* kRole = "WeaponRange";
    World& world = ItemCall(kRole);
    CheckRecord(world, kRole, record);
    return StatsOf(world, record->form, record->instance).range;
}

// The actor must be a real one, but the figure does not vary with it: it comes from the record's
// weapon and instance data.
float HOSTCALL WeaponAccuracy(const host::ObjectInstance* record, host::Actor* actor) {
    constexpr const char* kRole = "WeaponAccuracy";
    World& world = ItemCall(kRole);
    CheckRecord(world, kRole, record);
    CheckFormKind(world, kRole, actor, form_type::kActor, "an actor");
    return StatsOf(world, record->form, record->instance).accuracy;
}

// A weapon without a set number gives 0, which is itself a valid number that MeleeSpeedValue turns
// into 0.70.
std::int32_t HOSTCALL MeleeSpeedNumber(host::Form* weapon) {
    constexpr const char* kRole = "MeleeSpeedNumber";
    World& world = ItemCall(kRole);
    CheckFormKind(world, kRole, weapon, form_type::kWeapon, "a weapon");
    return FoundOr(world.Items().meleeSpeeds, weapon, 0);
}

// Number 2 gives 1.00 and number 4 gives 1.30; 5 stops. SetMeleeSpeed stores a number without
// checking its range, so a bad one comes to light here.
float HOSTCALL MeleeSpeedValue(std::int32_t number) {
    constexpr const char* kRole = "MeleeSpeedValue";
    // Called for its effects alone: it requires a current world and lets the witness see the call.
    // The speed itself comes from the constant table.
    ItemCall(kRole);
    if (number < 0 || static_cast<std::size_t>(number) >= kMeleeSpeeds.size()) {
        Stop(kRole, "speed number %d is not one of 0 to %zu", static_cast<int>(number),
             kMeleeSpeeds.size() - 1);
    }
    return kMeleeSpeeds[static_cast<std::size_t>(number)];
}

// The entry may be a copy the caller holds; its stack must be on the chain the entry starts,
// and the array to fill must be empty.
void CheckListArguments(const World& world, const char* role, const host::InventoryItem* entry,
                        const host::InventoryStack* stack, const DamageArray* out) {
    if (entry == nullptr) {
        Stop(role, "a null inventory entry");
    }
    CheckForm(world, role, entry->object);
    // Walks until it meets the stack or the end. With a chain A, B and stack B, A is checked, then
    // the walk halts at B. Each link passed is confirmed to be the world's before its next pointer
    // is read.
    const host::InventoryStack* link = entry->firstStack;
    while (link != nullptr && link != stack) {
        if (!world.Items().stacks.contains(link)) {
            Stop(role, "%p on the entry's chain is not an inventory stack of the world",
                 static_cast<const void*>(link));
        }
        link = link->next;
    }
    // A null stack also ends the walk with link equal to stack, at the chain's end, so it needs
    // its own test here.
    if (stack == nullptr || link != stack) {
        Stop(role, "stack %p is not on the chain of the entry's stacks",
             static_cast<const void*>(stack));
    }
    if (out == nullptr) {
        Stop(role, "no array to fill");
    }
    // The whole array header must be zero bytes, so a leftover pointer, count or capacity stops
    // the call. FillList overwrites the header, and storage still held by it would be lost.
    constexpr std::array<std::byte, sizeof(DamageArray)> kEmpty{};
    if (std::memcmp(out, kEmpty.data(), sizeof(DamageArray)) != 0) {
        Stop(role, "the array to fill at %p is not empty", static_cast<const void*>(out));
    }
}

// An empty list has no storage: the array stays empty, with null elements.
void FillList(World& world, const std::vector<host::DamageAmount>& amounts, DamageArray* out) {
    if (amounts.empty()) {
        return;
    }
    // Storage comes from the world's arena and is sized exactly: three amounts give count 3 and
    // capacity 3.
    auto* block = static_cast<host::DamageAmount*>(
        world.Arena().Allocate(amounts.size() * sizeof(host::DamageAmount)));
    std::copy(amounts.begin(), amounts.end(), block);
    // True marks the block as handed out and not yet freed. HostArrayFree looks it up by this
    // address, and LiveHostArrays counts the true entries.
    world.Items().hostArrays[block] = true;
    out->elements = block;
    out->capacity = static_cast<std::uint32_t>(amounts.size());
    out->count = static_cast<std::uint32_t>(amounts.size());
}

using Amounts = std::vector<host::DamageAmount>;

// The game builds the list from the stack it is handed: the stack's own, else its item's.
const Amounts& ListFor(const std::unordered_map<const host::InventoryStack*, Amounts>& stackLists,
                       const std::unordered_map<const host::Form*, Amounts>& itemLists,
                       const host::InventoryItem* entry, const host::InventoryStack* stack) {
    // Static because the function returns a reference, which must outlive the call even when
    // neither map has a list.
    static const Amounts kNone;
    // Presence decides, not content: an empty list set for the stack still wins, so the result is
    // no amounts at all and not the item's list.
    if (const auto own = stackLists.find(stack); own != stackLists.end()) {
        return own->second;
    }
    const auto found = itemLists.find(entry->object);
    return found != itemLists.end() ? found->second : kNone;
}

// The caller receives storage of its own and returns it through HostArrayFree; changing it does
// not alter the lists the world keeps. If the chosen list is empty, `out` is left untouched.
void HOSTCALL ItemDamageList(const host::InventoryItem* entry, host::InventoryStack* stack,
                             DamageArray* out) {
    constexpr const char* kRole = "ItemDamageList";
    World& world = ItemCall(kRole);
    CheckListArguments(world, kRole, entry, stack, out);
    const WorldItems& items = world.Items();
    FillList(world, ListFor(items.stackDamageLists, items.damageLists, entry, stack), out);
}

void HOSTCALL ItemResistanceList(const host::InventoryItem* entry, host::InventoryStack* stack,
                                 DamageArray* out, float scale) {
    constexpr const char* kRole = "ItemResistanceList";
    World& world = ItemCall(kRole);
    CheckListArguments(world, kRole, entry, stack, out);
    // An exact comparison is right here, since 1.0 is exactly representable and no other scale is
    // modelled.
    if (scale != 1.0f) {
        Stop(kRole, "scale %g, not 1.0", static_cast<double>(scale));
    }
    const WorldItems& items = world.Items();
    FillList(world, ListFor(items.stackResistanceLists, items.resistanceLists, entry, stack), out);
}

void HOSTCALL HostArrayFree(void* array) {
    constexpr const char* kRole = "HostArrayFree";
    World& world = ItemCall(kRole);
    if (array == nullptr) {
        Stop(kRole, "a null array");
    }
    auto* list = static_cast<DamageArray*>(array);
    // An array that was never filled, or whose header was already cleared by an earlier free, has
    // nothing to give back and is accepted quietly.
    if (list->elements == nullptr) {
        return;
    }
    const auto found = world.Items().hostArrays.find(list->elements);
    if (found == world.Items().hostArrays.end()) {
        Stop(kRole, "%p is not storage the game handed out", static_cast<void*>(list->elements));
    }
    // The block's entry outlives the free, so a second free through another copy of the header,
    // which still holds the old pointer, is caught here.
    if (!found->second) {
        Stop(kRole, "%p is freed twice", static_cast<void*>(list->elements));
    }
    found->second = false;
    // The storage is overwritten before the header is cleared, because the element pointer and the
    // capacity are both read from that header.
    std::memset(list->elements, kFreedByte, list->capacity * sizeof(host::DamageAmount));
    std::memset(list, 0, sizeof *list);
}

// Looks for a figure set for the instance data first, then the armour's, then 0. With 100 set for
// the armour and 80 for an instance, that instance gives 80, while null or an instance without a
// figure gives 100.
std::int32_t HOSTCALL ArmorMaxCondition(host::Form* armor, host::InstanceData* instance) {
    constexpr const char* kRole = "ArmorMaxCondition";
    World& world = ItemCall(kRole);
    CheckFormKind(world, kRole, armor, form_type::kArmor, "an armour");
    CheckInstanceArgument(world, kRole, instance);
    // The condition lives in the instance data: the armour's own gives the record's.
    const std::int32_t own = FoundOr(world.Items().maxConditions, armor, 0);
    return instance != nullptr ? FoundOr(world.Items().instanceMaxConditions, instance, own) : own;
}

// A value set for the stack's list replaces the item's own and is not added to it: with 50 for the
// item and 75 for the list, the answer is 75. A null list or one without a value gives 50.
std::int32_t HOSTCALL ItemValue(host::Form* form, host::ExtraDataList* list) {
    constexpr const char* kRole = "ItemValue";
    World& world = ItemCall(kRole);
    CheckForm(world, kRole, form);
    const std::int32_t own = FoundOr(world.Items().itemValues, form, 0);
    if (list == nullptr) {
        return own;
    }
    CheckList(world, kRole, list);
    return FoundOr(world.Items().stackValues, list, own);
}

// Follows the same order as ArmorMaxCondition: the instance's weight if one was set, else the
// form's, else 0.0. Because presence decides, an instance weight set to 0.0 still replaces the
// form's.
float HOSTCALL ItemBaseWeight(host::Form* form, host::InstanceData* instance) {
    constexpr const char* kRole = "ItemBaseWeight";
    World& world = ItemCall(kRole);
    CheckForm(world, kRole, form);
    CheckInstanceArgument(world, kRole, instance);
    const float base = FoundOr(world.Items().baseWeights, form, 0.0f);
    return instance != nullptr ? FoundOr(world.Items().instanceWeights, instance, base) : base;
}

}  // namespace

// --- The item slots ---

host::InstanceData* HOSTCALL FormOwnInstanceData(host::Form* self) {
    constexpr const char* kRole = "form slot 87 (own instance data)";
    World& world = ItemCall(kRole);
    CheckForm(world, kRole, self);
    // Null is an ordinary answer, for kinds without instance data and for forms marked by
    // SetNoOwnInstanceData. No count is taken for the caller.
    return world.OwnInstanceDataOf(self);
}

float HOSTCALL ActorItemWeight(host::Actor* self, host::Form* item, host::InventoryStack* stack,
                               float baseWeight, const void* reserved) {
    constexpr const char* kRole = "actor slot 121 (weight of an item)";
    World& world = ItemCall(kRole);
    CheckFormKind(world, kRole, self, form_type::kActor, "an actor");
    CheckForm(world, kRole, item);
    if (!world.Items().stacks.contains(stack)) {
        Stop(kRole, "%p is not an inventory stack of the world", static_cast<void*>(stack));
    }
    if (reserved != nullptr) {
        Stop(kRole, "the last argument is %p, not null", reserved);
    }
    // Our own reading of the game: the weight of a carried stack is looked up in the actor's own
    // list, taken for writing as the game's writers take it. Called while the plugin walks that
    // list, it gets through only if the walk's hold is a write hold recorded for this thread.
    host::InventoryList* inventory = self->reference.inventory;
    // An actor may have no inventory list, and then there is no lock to take. The pointer is kept
    // in a local so that the lock given back below is the one taken here.
    if (inventory != nullptr) {
        TakeForWriting(inventory->lock, "the actor's inventory list's lock");
    }
    // An actor without a set factor uses 1.0 and gets the base weight back unchanged; a base of 10
    // with a factor of 0.5 gives 5.
    const float weight = baseWeight * FoundOr(world.Items().carriedWeightFactors, self, 1.0f);
    if (inventory != nullptr) {
        GiveBackWriting(inventory->lock, "the actor's inventory list's lock");
    }
    return weight;
}

// The memory stays: the world owns it, and a test can still read the instance data.
void* HOSTCALL DestroyInstanceData(host::InstanceData* self, std::uint32_t flags) {
    constexpr const char* kRole = "instance data slot 0 (destroy)";
    // Uses TheWorld, not ItemCall, so the item-call witness does not run when instance data is
    // destroyed.
    World& world = TheWorld(kRole);
    const auto found = world.Items().instances.find(self);
    if (found == world.Items().instances.end()) {
        Stop(kRole, "%p is not instance data of the world", static_cast<void*>(self));
    }
    if (flags != instance_data::kDestroyAndFree) {
        Stop(kRole, "flags %u, not 1", flags);
    }
    if (found->second.destroyCalls != 0) {
        Stop(kRole, "instance data %p is destroyed twice", static_cast<void*>(self));
    }
    // Destruction is allowed once the last count is gone. A holder left over, such as a filled
    // object instance whose count was not given back, keeps this above 0 and stops the run.
    const std::uint32_t count = std::atomic_ref<std::uint32_t>(self->refCount).load();
    if (count != 0) {
        Stop(kRole, "instance data %p still holds %u counts", static_cast<void*>(self), count);
    }
    // From here on CheckInstanceArgument and CheckRecord refuse this instance data, and
    // InstanceDestroyCalls reports 1.
    ++found->second.destroyCalls;
    return self;
}

bool HOSTCALL KeywordInterfaceHasKeyword(void* part, const host::Keyword* keyword,
                                         const host::InstanceData* instance) {
    constexpr const char* kRole = "keyword-interface slot 1 (has keyword)";
    World& world = ItemCall(kRole);
    // `part` must be the exact address SetUpItemForm registered, that of the interface field. The
    // check has to come before the step back to the component, which is only meaningful for such
    // an address.
    if (!world.Items().keywordParts.contains(part)) {
        Stop(kRole, "%p is not the keyword-interface part of an item's keyword component", part);
    }
    CheckFormKind(world, kRole, keyword, form_type::kKeyword, "a keyword");
    CheckInstanceArgument(world, kRole, instance);
    // The game calls through a part inside the component, so the component's start is found by
    // subtracting the part's offset.
    const auto* keywords = reinterpret_cast<const host::KeywordComponent*>(
        static_cast<std::byte*>(part) - offsetof(host::KeywordComponent, keywordInterface));
    const host::Keyword* const* begin = keywords->keywords;
    const host::Keyword* const* end = begin + keywords->count;
    // Only the item's own keyword array is searched; the instance data was checked but adds no
    // keywords. With a count of 0, begin equals end and the answer is false.
    return std::find(begin, end, keyword) != end;
}

// Pairs each function with its offset from the image's own column, so one table serves every
// column. A new host function needs a row here; until it has one, the image is not given its
// implementation.
void InstallItemHostFunctions(HostImage& image) {
    const AddressColumn& column = image.Column();
    const struct {
        std::uintptr_t offset;
        const void* implementation;
    } functions[] = {
        {column.ExtraDataInstance, reinterpret_cast<const void*>(&ExtraDataInstance)},
        {column.MakeObjectInstance, reinterpret_cast<const void*>(&MakeObjectInstance)},
        {column.ChargedAmmoKeyword, reinterpret_cast<const void*>(&ChargedAmmoKeyword)},
        {column.ConditionArmorKeyword, reinterpret_cast<const void*>(&ConditionArmorKeyword)},
        {column.StackCharge, reinterpret_cast<const void*>(&StackCharge)},
        {column.StackCondition, reinterpret_cast<const void*>(&StackCondition)},
        {column.AmmoNamePrelude, reinterpret_cast<const void*>(&AmmoNamePrelude)},
        {column.HostStringText, reinterpret_cast<const void*>(&HostStringText)},
        {column.WeaponRangedSpeed, reinterpret_cast<const void*>(&WeaponRangedSpeed)},
        {column.WeaponRange, reinterpret_cast<const void*>(&WeaponRange)},
        {column.WeaponAccuracy, reinterpret_cast<const void*>(&WeaponAccuracy)},
        {column.MeleeSpeedNumber, reinterpret_cast<const void*>(&MeleeSpeedNumber)},
        {column.MeleeSpeedValue, reinterpret_cast<const void*>(&MeleeSpeedValue)},
        {column.ItemDamageList, reinterpret_cast<const void*>(&ItemDamageList)},
        {column.ItemResistanceList, reinterpret_cast<const void*>(&ItemResistanceList)},
        {column.HostArrayFree, reinterpret_cast<const void*>(&HostArrayFree)},
        {column.ArmorMaxCondition, reinterpret_cast<const void*>(&ArmorMaxCondition)},
        {column.ItemValue, reinterpret_cast<const void*>(&ItemValue)},
        {column.ItemBaseWeight, reinterpret_cast<const void*>(&ItemBaseWeight)},
    };
    for (const auto& function : functions) {
        if (function.offset != kAbsent) {  // the speed value is runtime 1.9.4's only
            image.SetFunction(function.offset, function.implementation);
        }
    }
}

}  // namespace sim
