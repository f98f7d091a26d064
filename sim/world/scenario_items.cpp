/*
 * Turns the item side of a scenario's JSON into world state in two passes. The reading functions
 * check each member's shape, range and kind and gather plain entry structs; they ask a KindLookup
 * what a form ID is and do not touch the World. The build functions then walk those entries and
 * call the World's setters, trusting what reading has settled: that an ID resolves, that it has
 * the right kind, that actor-only members sit on an actor. The code relies on Fail not returning,
 * so whatever follows a check may assume it held. Optionals carry absence from one pass to the
 * other, and an absent member means its setter is not called.
 */
#include "world/scenario_items.h"

#include <set>

#include "game_numbers.h"

namespace sim::scenario_reading {

using namespace game_numbers;

namespace {

using host::FormType;

// Members that only some kinds of form hold; value and weight belong to every kind.
void CheckItemKindMembers(const Json& value, FormType type, const std::string& context) {
    // Each row has three places, and a member held by fewer kinds repeats one of them to fill the
    // row: "noOwnInstanceData" is weapon, armor, armor. A place left out would be zero-initialized
    // and compared like a real kind, so fill all three in a new row.
    const struct {
        const char* member;
        FormType kinds[3];
    } members[] = {
        {"weaponType", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"ammo", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"rangedSpeed", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"range", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"accuracy", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"meleeSpeed", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"damage", {form_type::kWeapon, form_type::kWeapon, form_type::kWeapon}},
        {"resistances", {form_type::kArmor, form_type::kArmor, form_type::kArmor}},
        {"maxCondition", {form_type::kArmor, form_type::kArmor, form_type::kArmor}},
        {"noOwnInstanceData", {form_type::kWeapon, form_type::kArmor, form_type::kArmor}},
        {"keywords", {form_type::kWeapon, form_type::kArmor, form_type::kAmmunition}},
    };
    for (const auto& entry : members) {
        // Presence is what counts, not the value: "ammo": null on an armor is refused here too,
        // although ReadItemForm treats a null ammo on a weapon as absent.
        if (Member(value, entry.member) != nullptr && type != entry.kinds[0] &&
            type != entry.kinds[1] && type != entry.kinds[2]) {
            Fail(context, Signature(type) + " has no " + Quoted(entry.member));
        }
    }
}

// [{"kind": 0-4294967295, "amount": float}, ...], in the game's order.
std::vector<host::DamageAmount> ReadDamageAmounts(const Json& value, const std::string& context,
                                                  const char* member) {
    const std::string shape = "{\"kind\": 0-4294967295, \"amount\": a 32-bit float}";
    if (!value.is_array()) {
        Fail(context, Quoted(member) + " must be an array of " + shape + ", not " + Given(value));
    }
    // The list keeps the order of the JSON array and is not searched for repeats, so two pairs
    // with the same kind both stay in it. An empty array gives an empty list, which is still a
    // given list to the caller.
    std::vector<host::DamageAmount> amounts;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const Json& pair = value[index];
        const std::string place = EntryName(index, member);
        if (!pair.is_object()) {
            Fail(context, place + " must be " + shape + ", not " + Given(pair));
        }
        const std::string pairContext = Within(context, place);
        CheckMembers(pair, {"kind", "amount"}, pairContext);
        const Json* kind = Member(pair, "kind");
        const Json* amount = Member(pair, "amount");
        // Both pointers are dereferenced just below, so this check has to come first. The message
        // uses the outer context because `place` already names the entry.
        if (kind == nullptr || amount == nullptr) {
            Fail(context, place + " needs \"kind\" and \"amount\"");
        }
        // The limit handed to IntegerValue is the largest 32-bit value, so the cast to
        // std::uint32_t loses nothing.
        amounts.push_back(
            {static_cast<std::uint32_t>(IntegerValue(*kind, pairContext, "kind", 0xFFFFFFFF)),
             Float32Value(*amount, pairContext, "amount")});
    }
    return amounts;
}

// Keeps "not given" apart from 0: an absent member gives nullopt and the build step leaves the
// world's number alone, while an explicit 0 is a value and gets written.
std::optional<float> OptionalFloat(const Json& value, const char* member,
                                   const std::string& context) {
    const Json* number = Member(value, member);
    if (number == nullptr) {
        return std::nullopt;
    }
    return Float32Value(*number, context, member);
}

// An item that can be equipped or carried: a form of the scenario or the world, not a reference.
std::uint32_t ItemMember(const Json& value, const KindLookup& kindOf, const std::string& context,
                         const char* member) {
    const std::uint32_t formId = FormIdValue(value, context, member);
    const std::optional<FormType> kind = kindOf(formId);
    if (!kind) {
        Fail(context, "item " + Hex8(formId) + " is not defined");
    }
    // References share the ID space with forms, so the lookup above succeeds for them as well and
    // they need a refusal of their own.
    if (*kind == form_type::kReference || *kind == form_type::kActor) {
        Fail(context, "item " + Hex8(formId) + " is a reference, not a form");
    }
    return formId;
}

// [{"slot": 0-43, "item": form ID}, ...]; a slot is given once.
EquipmentEntry ReadEquipment(const Json& value, const KindLookup& kindOf,
                             const std::string& context, const char* member) {
    // The highest slot is one less than the slot count, so the 0-43 above means a count of 44. The
    // message and the range check below both derive it from the constant and stay in step.
    const std::string shape =
        "{\"slot\": 0-" + std::to_string(host::kEquipmentSlotCount - 1) + ", \"item\": form ID}";
    if (!value.is_array()) {
        Fail(context, Quoted(member) + " must be an array of " + shape + ", not " + Given(value));
    }
    EquipmentEntry equipment;
    std::set<std::size_t> slots;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const Json& placed = value[index];
        const std::string place = EntryName(index, member);
        if (!placed.is_object()) {
            Fail(context, place + " must be " + shape + ", not " + Given(placed));
        }
        const std::string placedContext = Within(context, place);
        CheckMembers(placed, {"slot", "item"}, placedContext);
        const Json* slot = Member(placed, "slot");
        const Json* item = Member(placed, "item");
        if (slot == nullptr || item == nullptr) {
            Fail(context, place + " needs \"slot\" and \"item\"");
        }
        const auto slotIndex = static_cast<std::size_t>(
            IntegerValue(*slot, placedContext, "slot", host::kEquipmentSlotCount - 1));
        // The set exists only to find repeats: insert reports false in `second` when the slot is
        // already there. With slots 3, 5, 3 the third entry fails, rather than a later item
        // silently competing with an earlier one for the slot.
        if (!slots.insert(slotIndex).second) {
            Fail(placedContext, "slot " + std::to_string(slotIndex) + " is given twice");
        }
        equipment.emplace_back(slotIndex, ItemMember(*item, kindOf, placedContext, "item"));
    }
    return equipment;
}

// Instance data on a stack of `item` (none: an entry without a form); its kind is the item's.
InstanceEntry ReadInstance(const Json& value, std::optional<FormType> itemKind,
                           const KindLookup& kindOf, const std::string& context) {
    // Comes before the other checks because they dereference itemKind, and because BuildInstance
    // later reads the item's formType, which an entry without a form cannot supply.
    if (!itemKind) {
        Fail(context, "an entry without an item has no \"instance\"");
    }
    if (!value.is_object()) {
        Fail(context, "\"instance\" must be an object, not " + Given(value));
    }
    CheckMembers(
        value, {"weaponType", "ammo", "weight", "rangedSpeed", "range", "accuracy", "maxCondition"},
        context, "instance");
    // Together with the next check this settles what each kind may hold: a weapon everything but
    // "maxCondition", an armor "weight" and "maxCondition", and other kinds "weight" alone.
    // BuildInstance relies on it when it writes stats without looking at the kind again.
    if (*itemKind != form_type::kWeapon) {
        for (const char* member : {"weaponType", "ammo", "rangedSpeed", "range", "accuracy"}) {
            if (Member(value, member) != nullptr) {
                Fail(context, "the instance data of " + Signature(*itemKind) + " has no " +
                                  Quoted(member) + ": only a WEAP's has one");
            }
        }
    }
    if (*itemKind != form_type::kArmor && Member(value, "maxCondition") != nullptr) {
        Fail(context, "the instance data of " + Signature(*itemKind) +
                          " has no \"maxCondition\": only an ARMO's has one");
    }
    InstanceEntry instance;
    if (const Json* weaponType = Member(value, "weaponType")) {
        instance.weaponType =
            static_cast<std::uint8_t>(IntegerValue(*weaponType, context, "weaponType", 0xFF));
    }
    // A null ammo reads like a missing one: instance.ammo stays empty and BuildInstance does not
    // touch the ammunition pointer.
    if (const Json* ammo = Member(value, "ammo"); ammo != nullptr && !ammo->is_null()) {
        const std::uint32_t formId = FormIdValue(*ammo, context, "ammo");
        // The kind is checked on the spot, unlike in ReadItemForm, which leaves its ammo to
        // CheckItemForm. BuildInstance casts the found form to Ammunition, so another kind must
        // not get through.
        instance.ammo =
            RequireKind(formId, kindOf(formId), context, "ammo", form_type::kAmmunition);
    }
    instance.weight = OptionalFloat(value, "weight", context);
    instance.rangedSpeed = OptionalFloat(value, "rangedSpeed", context);
    instance.range = OptionalFloat(value, "range", context);
    instance.accuracy = OptionalFloat(value, "accuracy", context);
    if (const Json* maxCondition = Member(value, "maxCondition")) {
        instance.maxCondition = Int32Value(*maxCondition, context, "maxCondition");
    }
    return instance;
}

// A stack member that only the stacks of one kind of item hold, as the item's own member.
void RequireStackOf(FormType kind, std::optional<FormType> itemKind, const char* member,
                    const std::string& context) {
    // An inventory entry whose "item" is null arrives here without a kind. It has to be refused
    // before the comparison below, which dereferences the optional.
    if (!itemKind) {
        Fail(context, "an entry without an item has no " + Quoted(member));
    }
    if (*itemKind != kind) {
        Fail(context, "a stack of " + Signature(*itemKind) + " has no " + Quoted(member) +
                          ": only a stack of " + Signature(kind) + " has one");
    }
}

// Each member is optional, so {} is valid and still yields an entry. BuildInventory then asks for
// a stack with extra data that has nothing set, which differs from a null or missing "extraData".
StackExtraEntry ReadStackExtra(const Json& value, std::optional<FormType> itemKind,
                               const KindLookup& kindOf, const std::string& context) {
    if (!value.is_object()) {
        Fail(context, "\"extraData\" must be null or an object, not " + Given(value));
    }
    CheckMembers(value, {"displayText", "charge", "condition", "value", "instance"}, context,
                 "extraData");
    StackExtraEntry extra;
    if (const Json* text = Member(value, "displayText")) {
        extra.displayText = StringValue(*text, context, "displayText");
    }
    if (const Json* charge = Member(value, "charge")) {
        extra.charge = Int32Value(*charge, context, "charge");
    }
    extra.condition = OptionalFloat(value, "condition", context);
    if (const Json* stackValue = Member(value, "value")) {
        extra.value = Int32Value(*stackValue, context, "value");
    }
    // Null is not accepted here as it is for "extraData": the member is present, so ReadInstance
    // sees a value that is not an object and fails.
    if (const Json* instance = Member(value, "instance")) {
        extra.instance = ReadInstance(*instance, itemKind, kindOf, context);
    }
    return extra;
}

// Reads one stack of an inventory entry. Errors about the stack as a whole are reported against
// `owner`, those about its members against the stack's own context. itemKind is the kind of the
// entry's item, or empty when it has none, and decides which members are allowed.
StackEntry ReadStack(const Json& value, std::optional<FormType> itemKind, const KindLookup& kindOf,
                     const std::string& owner, const std::string& place) {
    if (!value.is_object()) {
        Fail(owner, place + " must be an object, not " + Given(value));
    }
    const std::string context = Within(owner, place);
    CheckMembers(value, {"count", "equipped", "flags", "damage", "resistances", "extraData"},
                 context);
    StackEntry stack;
    if (const Json* count = Member(value, "count")) {
        stack.count = Int32Value(*count, context, "count");
    }
    // Must stay ahead of "equipped": this assigns the whole field, while the code below ORs its
    // bits in. The other way round the equipped bits would be overwritten. For example "flags": 8
    // with "equipped": 2 ends as 0xA.
    if (const Json* flags = Member(value, "flags")) {
        stack.flags = static_cast<std::uint16_t>(FlagsValue(*flags, context, "flags", 0xFFFF));
        // The low three bits may come from "equipped" alone, so the two members cannot contradict
        // each other. "flags": 9 fails because it includes 0x1.
        if ((stack.flags & stack_flags::kEquippedMask) != 0) {
            Fail(context, "\"flags\" holds equipped bits (0x7): give them in \"equipped\"");
        }
    }
    if (const Json* equipped = Member(value, "equipped")) {
        // true stands for bit 0x1 alone, the same as the number 1; false adds no bit. Numbers give
        // the three bits directly, so 5 sets 0x4 and 0x1. A number written as 2.0 is not an
        // integer to the JSON library and is refused.
        if (equipped->is_boolean()) {
            stack.flags |= equipped->get<bool>() ? 0x1 : 0x0;
        } else if (equipped->is_number_integer() && equipped->get<std::int64_t>() >= 0 &&
                   equipped->get<std::int64_t>() <= stack_flags::kEquippedMask) {
            stack.flags |= static_cast<std::uint16_t>(equipped->get<std::int64_t>());
        } else {
            Fail(context, "\"equipped\" must be true, false or a whole number from 0 to 7, not " +
                              Given(*equipped));
        }
    }
    // The kind is checked before the list is read, so a damage list on an armor's stack is
    // reported as misplaced even if its contents are malformed as well.
    if (const Json* damage = Member(value, "damage")) {
        RequireStackOf(form_type::kWeapon, itemKind, "damage", context);
        stack.damage = ReadDamageAmounts(*damage, context, "damage");
    }
    if (const Json* resistances = Member(value, "resistances")) {
        RequireStackOf(form_type::kArmor, itemKind, "resistances", context);
        stack.resistances = ReadDamageAmounts(*resistances, context, "resistances");
    }
    // Null and a missing member both leave extraData empty, and the stack is then built without
    // extra data.
    if (const Json* extra = Member(value, "extraData"); extra != nullptr && !extra->is_null()) {
        stack.extraData = ReadStackExtra(*extra, itemKind, kindOf, context);
    }
    return stack;
}

// [{"item": form ID or null, "stacks": [...]}, ...]
std::vector<InventoryEntry> ReadInventory(const Json& value, const KindLookup& kindOf,
                                          const std::string& context) {
    const char* shape = "{\"item\": form ID or null, \"stacks\": [...]}";
    if (!value.is_array()) {
        Fail(context,
             std::string("\"inventory\" must be an array of ") + shape + ", not " + Given(value));
    }
    std::vector<InventoryEntry> inventory;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const Json& listed = value[index];
        const std::string place = EntryName(index, "inventory");
        if (!listed.is_object()) {
            Fail(context, place + " must be " + shape + ", not " + Given(listed));
        }
        const std::string entryContext = Within(context, place);
        CheckMembers(listed, {"item", "stacks"}, entryContext);
        // "item" has to be written out even when there is none, so an entry without a form is a
        // deliberate null and not a forgotten member.
        const Json* item = Member(listed, "item");
        if (item == nullptr) {
            Fail(context, place + " needs \"item\" (null for an entry without one)");
        }
        InventoryEntry entry;
        // Stays empty for a null item, and is passed down so that ReadStack and the functions it
        // calls refuse "damage", "resistances" and "instance" on such an entry's stacks.
        std::optional<FormType> itemKind;
        if (!item->is_null()) {
            entry.item = ItemMember(*item, kindOf, entryContext, "item");
            // ItemMember has just failed on IDs the lookup does not know, so this second lookup
            // yields a kind.
            itemKind = kindOf(*entry.item);
        }
        const Json& stacks = ArrayMember(listed, "stacks", entryContext);
        for (std::size_t stack = 0; stack < stacks.size(); ++stack) {
            entry.stacks.push_back(ReadStack(stacks[stack], itemKind, kindOf, entryContext,
                                             EntryName(stack, "stacks")));
        }
        // Entries are kept in order and not merged: an item listed twice becomes two inventory
        // entries, each with its own stacks.
        inventory.push_back(std::move(entry));
    }
    return inventory;
}

// "free", or {"heldFor": "reading" or "writing", "milliseconds": 0-5000}; none: free.
std::optional<InventoryLockEntry> ReadInventoryLock(const Json& value, const std::string& context) {
    // "free" gives the same result as leaving the member out, so it does not oblige the reference
    // to have an inventory. Null is not a synonym and fails below as a non-object.
    if (value == "free") {
        return std::nullopt;
    }
    const std::string most = std::to_string(World::kMostHoldMilliseconds);
    if (!value.is_object()) {
        Fail(context,
             "\"inventoryLock\" must be \"free\" or {\"heldFor\": \"reading\" or "
             "\"writing\", \"milliseconds\": 0-" +
                 most + "}, not " + Given(value));
    }
    CheckMembers(value, {"heldFor", "milliseconds"}, context, "inventoryLock");
    const Json* heldFor = Member(value, "heldFor");
    const Json* milliseconds = Member(value, "milliseconds");
    if (heldFor == nullptr || milliseconds == nullptr) {
        Fail(context, "a held \"inventoryLock\" needs \"heldFor\" and \"milliseconds\"");
    }
    InventoryLockEntry lock;
    if (*heldFor == "reading") {
        lock.hold = LockHold::Reading;
    } else if (*heldFor == "writing") {
        lock.hold = LockHold::Writing;
    } else {
        Fail(context, "\"heldFor\" of \"inventoryLock\" must be \"reading\" or \"writing\", not " +
                          Given(*heldFor));
    }
    // Zero is within the range and still produces a lock entry, so BuildReferenceItems calls
    // HoldInventoryLock for it; only "free" or no member skips that call.
    lock.milliseconds = static_cast<std::uint32_t>(
        IntegerValue(*milliseconds, context, "milliseconds", World::kMostHoldMilliseconds));
    return lock;
}

// The three numbers are written together, so the ones not given become 0: a scenario with only
// "range": 2 yields {0, 2, 0}. Callers ask HasStats first, so that a weapon with none of them
// keeps its stats untouched.
World::WeaponStats StatsOf(const std::optional<float>& rangedSpeed,
                           const std::optional<float>& range,
                           const std::optional<float>& accuracy) {
    return {rangedSpeed.value_or(0.0f), range.value_or(0.0f), accuracy.value_or(0.0f)};
}

// Tests whether a number was given, not whether it is nonzero: "accuracy": 0 alone makes this true
// and all three stats are written as 0.
bool HasStats(const std::optional<float>& rangedSpeed, const std::optional<float>& range,
              const std::optional<float>& accuracy) {
    return rangedSpeed || range || accuracy;
}

// Looks items up by ID, so the forms must be in the world before any equipment is built. `data` is
// the block the World made for this actor, in third or first person.
void BuildEquipment(const EquipmentEntry& equipment, World& world, host::EquipmentData* data) {
    for (const auto& [slot, item] : equipment) {
        world.Equip(data, slot, world.FindForm(item));
    }
}

// `item` must not be null: its formType chooses the instance data to create. Reading guarantees
// this by refusing "instance" on an entry without an item.
host::InstanceData* BuildInstance(const InstanceEntry& entry, World& world, host::Form* item) {
    host::InstanceData* instance = world.AddInstanceData(item->formType);
    if (item->formType == form_type::kWeapon) {
        // The cast holds because the data was created just above for this same formType; outside
        // this branch the block is not a weapon's.
        auto* weapon = reinterpret_cast<host::WeaponInstanceData*>(instance);
        if (entry.weaponType) {
            weapon->weaponType = static_cast<host::WeaponType>(*entry.weaponType);
        }
        if (entry.ammo) {
            weapon->ammunition = reinterpret_cast<host::Ammunition*>(world.FindForm(*entry.ammo));
        }
    }
    if (entry.weight) {
        world.SetInstanceWeight(instance, *entry.weight);
    }
    if (HasStats(entry.rangedSpeed, entry.range, entry.accuracy)) {
        world.SetWeaponStats(item, instance,
                             StatsOf(entry.rangedSpeed, entry.range, entry.accuracy));
    }
    if (entry.maxCondition) {
        world.SetInstanceMaxCondition(instance, *entry.maxCondition);
    }
    return instance;
}

void BuildInventory(const std::vector<InventoryEntry>& inventory, World& world,
                    host::Reference* reference) {
    // Runs even when the list is empty, so "inventory": [] gives the reference an inventory
    // without entries, while a missing member gives it none. It must precede the calls that add
    // entries.
    world.MakeInventory(reference);
    for (const InventoryEntry& entry : inventory) {
        // An entry without an item is added with a null form. The code below hands `item` on only
        // for an instance, which such an entry cannot have.
        host::Form* item = entry.item ? world.FindForm(*entry.item) : nullptr;
        const std::size_t index = world.AddInventoryEntry(reference, item);
        for (const StackEntry& stackEntry : entry.stacks) {
            // `index` ties the stack to the entry just added. The last argument requests extra
            // data at creation, and the display text, instance, charge, condition and value
            // setters below run only for stacks that requested it.
            host::InventoryStack* stack =
                world.AddStack(reference, index, stackEntry.count, stackEntry.flags,
                               stackEntry.extraData.has_value());
            if (stackEntry.damage) {
                world.SetStackDamageList(stack, *stackEntry.damage);
            }
            if (stackEntry.resistances) {
                world.SetStackResistanceList(stack, *stackEntry.resistances);
            }
            if (!stackEntry.extraData) {
                continue;
            }
            const StackExtraEntry& extra = *stackEntry.extraData;
            if (extra.displayText) {
                world.SetStackDisplayText(stack, *extra.displayText);
            }
            if (extra.instance) {
                world.SetStackInstance(stack, BuildInstance(*extra.instance, world, item));
            }
            if (extra.charge) {
                world.SetStackCharge(stack, *extra.charge);
            }
            if (extra.condition) {
                world.SetStackCondition(stack, *extra.condition);
            }
            if (extra.value) {
                world.SetStackValue(stack, *extra.value);
            }
        }
    }
}

}  // namespace

// Takes a pointer so that a missing member and a JSON null stay distinct: missing means third
// person, null means no camera view. The nullptr test comes first because the later ones
// dereference the value.
World::CameraView ReadCamera(const Json* value) {
    if (value == nullptr || *value == "thirdPerson") {
        return World::CameraView::ThirdPerson;
    }
    if (*value == "firstPerson") {
        return World::CameraView::FirstPerson;
    }
    if (value->is_null()) {
        return World::CameraView::None;
    }
    Fail("scenario",
         "\"camera\" must be \"firstPerson\", \"thirdPerson\" or null, not " + Given(*value));
}

// Refuses members foreign to the kind first, so the reads below need not look at `type` again.
// Ammo and keywords are kept as bare IDs: this function has no KindLookup, and CheckItemForm must
// verify them before BuildItemForm uses them.
ItemFormEntry ReadItemForm(const Json& value, FormType type, const std::string& context) {
    CheckItemKindMembers(value, type, context);
    ItemFormEntry item;
    if (const Json* weaponType = Member(value, "weaponType")) {
        item.weaponType =
            static_cast<std::uint8_t>(IntegerValue(*weaponType, context, "weaponType", 0xFF));
    }
    if (const Json* ammo = Member(value, "ammo"); ammo != nullptr && !ammo->is_null()) {
        item.ammo = FormIdValue(*ammo, context, "ammo");
    }
    item.rangedSpeed = OptionalFloat(value, "rangedSpeed", context);
    item.range = OptionalFloat(value, "range", context);
    item.accuracy = OptionalFloat(value, "accuracy", context);
    // Runtime 1.9.4 turns the number into a speed with a function that knows only 0 to 4, and a
    // scenario runs under both runtimes.
    if (const Json* meleeSpeed = Member(value, "meleeSpeed")) {
        item.meleeSpeed =
            static_cast<std::int32_t>(IntegerValue(*meleeSpeed, context, "meleeSpeed", 4));
    }
    if (const Json* damage = Member(value, "damage")) {
        item.damage = ReadDamageAmounts(*damage, context, "damage");
    }
    if (const Json* resistances = Member(value, "resistances")) {
        item.resistances = ReadDamageAmounts(*resistances, context, "resistances");
    }
    if (const Json* maxCondition = Member(value, "maxCondition")) {
        item.maxCondition = Int32Value(*maxCondition, context, "maxCondition");
    }
    // The kind check has already refused this on anything but a weapon or armor, even with false.
    // An explicit false on those has no effect when the form is built.
    if (const Json* none = Member(value, "noOwnInstanceData")) {
        item.noOwnInstanceData = BoolValue(*none, context, "noOwnInstanceData");
    }
    if (const Json* keywords = Member(value, "keywords")) {
        if (!keywords->is_array()) {
            Fail(context, "\"keywords\" must be an array of form IDs, not " + Given(*keywords));
        }
        for (std::size_t index = 0; index < keywords->size(); ++index) {
            item.keywords.push_back(
                FormIdAt((*keywords)[index], context, EntryName(index, "keywords")));
        }
    }
    if (const Json* itemValue = Member(value, "value")) {
        item.value = Int32Value(*itemValue, context, "value");
    }
    item.weight = OptionalFloat(value, "weight", context);
    return item;
}

// Second half of reading an item form, run once `kindOf` can answer for the forms it names.
// BuildItemForm casts what it finds to Ammunition and Keyword without looking, so an entry that
// skipped this check could make it treat one kind of form as another.
void CheckItemForm(const ItemFormEntry& entry, const KindLookup& kindOf,
                   const std::string& context) {
    if (entry.ammo) {
        RequireKind(*entry.ammo, kindOf(*entry.ammo), context, "ammo", form_type::kAmmunition);
    }
    for (std::size_t index = 0; index < entry.keywords.size(); ++index) {
        const std::uint32_t keyword = entry.keywords[index];
        RequireKind(keyword, kindOf(keyword), Within(context, EntryName(index, "keywords")),
                    "keyword", form_type::kKeyword);
    }
}

ReferenceItemsEntry ReadReferenceItems(const Json& value, std::uint32_t formId, FormType type,
                                       const KindLookup& kindOf, const std::string& context) {
    ReferenceItemsEntry items;
    // Leaves "inventory" as the one item member a plain reference may have. BuildReferenceItems
    // casts the reference to an Actor without a test of its own, and this check keeps the actor
    // calls there from running on something that is not one.
    if (type != form_type::kActor) {
        for (const char* member :
             {"equipment", "firstPersonEquipment", "carriedWeightFactor", "inventoryLock"}) {
            if (Member(value, member) != nullptr) {
                Fail(context, "a REFR has no " + Quoted(member) + ": only an ACHR has one");
            }
        }
    }
    if (const Json* equipment = Member(value, "equipment")) {
        items.equipment = ReadEquipment(*equipment, kindOf, context, "equipment");
    }
    if (const Json* equipment = Member(value, "firstPersonEquipment")) {
        if (formId != World::kPlayerFormId) {
            Fail(context, "only the player, " + Hex8(World::kPlayerFormId) +
                              ", has \"firstPersonEquipment\"");
        }
        items.firstPersonEquipment =
            ReadEquipment(*equipment, kindOf, context, "firstPersonEquipment");
    }
    items.carriedWeightFactor = OptionalFloat(value, "carriedWeightFactor", context);
    if (const Json* inventory = Member(value, "inventory")) {
        items.inventory = ReadInventory(*inventory, kindOf, context);
    }
    if (const Json* lock = Member(value, "inventoryLock")) {
        items.inventoryLock = ReadInventoryLock(*lock, context);
    }
    // Waits until both members are read, so their order in the JSON does not matter. "free" has
    // already become an empty optional and passes without an inventory.
    if (items.inventoryLock && !items.inventory) {
        Fail(context, "a held \"inventoryLock\" needs an \"inventory\": the lock is its list's");
    }
    return items;
}

// Applies a checked entry to a form already in the world. Keywords and ammo are found by ID, so
// the forms they name must have been added too, which means adding all forms before filling in
// any.
void BuildItemForm(const ItemFormEntry& entry, World& world, host::Form* form) {
    if (entry.value) {
        world.SetItemValue(form, *entry.value);
    }
    if (entry.weight) {
        world.SetBaseWeight(form, *entry.weight);
    }
    for (const std::uint32_t keyword : entry.keywords) {
        world.AddKeyword(form, reinterpret_cast<host::Keyword*>(world.FindForm(keyword)));
    }
    // The layout of host::Weapon is only valid for this kind, so the cast and the writes through
    // it stay inside the branch.
    if (form->formType == form_type::kWeapon) {
        auto* weapon = reinterpret_cast<host::Weapon*>(form);
        if (entry.weaponType) {
            weapon->instance.weaponType = static_cast<host::WeaponType>(*entry.weaponType);
        }
        if (entry.ammo) {
            weapon->instance.ammunition =
                reinterpret_cast<host::Ammunition*>(world.FindForm(*entry.ammo));
        }
        // The record's numbers: with its own instance data, and for an object instance without
        // instance data, which the game reads from the record too.
        if (HasStats(entry.rangedSpeed, entry.range, entry.accuracy)) {
            const World::WeaponStats stats =
                StatsOf(entry.rangedSpeed, entry.range, entry.accuracy);
            world.SetWeaponStats(form, &weapon->instance.header, stats);
            world.SetWeaponStats(form, nullptr, stats);
        }
    }
    if (entry.meleeSpeed) {
        world.SetMeleeSpeed(form, *entry.meleeSpeed);
    }
    // Tests for a given list, not a filled one: "damage": [] sets an empty list, while a missing
    // member leaves the form's list alone. Resistances work the same way.
    if (entry.damage) {
        world.SetDamageList(form, *entry.damage);
    }
    if (entry.resistances) {
        world.SetResistanceList(form, *entry.resistances);
    }
    if (entry.maxCondition) {
        world.SetMaxCondition(form, *entry.maxCondition);
    }
    if (entry.noOwnInstanceData) {
        world.SetNoOwnInstanceData(form);
    }
}

void BuildReferenceItems(const ReferenceItemsEntry& entry, World& world,
                         host::Reference* reference) {
    // The pointer is used only for equipment and the weight factor, which ReadReferenceItems
    // allows on an ACHR alone. Inventory and lock go through `reference`, since a REFR can have an
    // inventory.
    auto* actor = reinterpret_cast<host::Actor*>(reference);
    if (entry.equipment) {
        BuildEquipment(*entry.equipment, world, world.MakeEquipment(actor));
    }
    if (entry.firstPersonEquipment) {
        BuildEquipment(*entry.firstPersonEquipment, world, world.MakeFirstPersonEquipment(actor));
    }
    if (entry.carriedWeightFactor) {
        world.SetCarriedWeightFactor(actor, *entry.carriedWeightFactor);
    }
    if (entry.inventory) {
        BuildInventory(*entry.inventory, world, reference);
    }
    // Comes after the inventory is built because the lock belongs to that list, and
    // ReadReferenceItems has made sure that a held lock comes with one.
    if (entry.inventoryLock) {
        world.HoldInventoryLock(reference, entry.inventoryLock->hold,
                                entry.inventoryLock->milliseconds);
    }
}

}  // namespace sim::scenario_reading
