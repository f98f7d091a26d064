#pragma once
// Scenario members for what actors wear and carry: the statistics of items, equipment, the
// inventory with its stacks and their extra data, how another game thread holds the inventory's
// lock, and the player camera. Read and checked in full before the world changes, like the rest
// of a scenario.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "locks/lock_holding_thread.h"
#include "world/scenario_reading.h"
#include "world/world.h"

namespace sim::scenario_reading {

// What a form of the scenario or of the world is; none when the form is not defined.
using KindLookup = std::function<std::optional<host::FormType>(std::uint32_t formId)>;

// The item members of a form; value and weight belong to any kind, the others to weapons,
// armour and ammunition.
struct ItemFormEntry {
    std::optional<std::uint8_t> weaponType;                      // WEAP
    std::optional<std::uint32_t> ammo;                           // WEAP
    std::optional<float> rangedSpeed;                            // WEAP
    std::optional<float> range;                                  // WEAP
    std::optional<float> accuracy;                               // WEAP
    std::optional<std::int32_t> meleeSpeed;                      // WEAP
    std::optional<std::vector<host::DamageAmount>> damage;       // WEAP
    std::optional<std::vector<host::DamageAmount>> resistances;  // ARMO
    std::optional<std::int32_t> maxCondition;                    // ARMO
    bool noOwnInstanceData = false;                              // WEAP, ARMO
    std::vector<std::uint32_t> keywords;                         // WEAP, ARMO, AMMO
    std::optional<std::int32_t> value;
    std::optional<float> weight;
};

// Instance data on a stack; the weapon members only for a weapon's stack, the armour member only
// for an armour's.
struct InstanceEntry {
    std::optional<std::uint8_t> weaponType;
    std::optional<std::uint32_t> ammo;
    std::optional<float> weight;
    std::optional<float> rangedSpeed;
    std::optional<float> range;
    std::optional<float> accuracy;
    std::optional<std::int32_t> maxCondition;  // ARMO
};

struct StackExtraEntry {
    std::optional<std::string> displayText;
    std::optional<std::int32_t> charge;
    std::optional<float> condition;
    std::optional<std::int32_t> value;
    std::optional<InstanceEntry> instance;
};

// The game's list functions are handed the stack, not its extra-data list: the stack's own
// damage and resistances belong to the stack.
struct StackEntry {
    std::int32_t count = 1;
    std::uint16_t flags = 0;                                     // the equipped bits among others
    std::optional<std::vector<host::DamageAmount>> damage;       // WEAP
    std::optional<std::vector<host::DamageAmount>> resistances;  // ARMO
    std::optional<StackExtraEntry> extraData;                    // none: no extra-data list
};

struct InventoryEntry {
    std::optional<std::uint32_t> item;  // none: an entry without a form
    std::vector<StackEntry> stacks;
};

// Slot and item, in the scenario's order.
using EquipmentEntry = std::vector<std::pair<std::size_t, std::uint32_t>>;

// How another of the game's threads holds an inventory list's lock when the console asks.
struct InventoryLockEntry {
    LockHold hold = LockHold::Reading;
    std::uint32_t milliseconds = 0;  // after the console's "GetExtraData" call began
};

// What a reference or actor wears and carries.
struct ReferenceItemsEntry {
    std::optional<EquipmentEntry> equipment;               // actors; none: no equipment data
    std::optional<EquipmentEntry> firstPersonEquipment;    // the player only
    std::optional<float> carriedWeightFactor;              // actors
    std::optional<std::vector<InventoryEntry>> inventory;  // none: no inventory list
    std::optional<InventoryLockEntry> inventoryLock;       // actors; none: free
};

// The top-level "camera": "firstPerson", "thirdPerson" or null (no camera); absent: third person.
World::CameraView ReadCamera(const Json* value);

// A form's item members. The forms they name are checked by CheckItemForm once every form is
// read.
ItemFormEntry ReadItemForm(const Json& value, host::FormType type, const std::string& context);
void CheckItemForm(const ItemFormEntry& entry, const KindLookup& kindOf,
                   const std::string& context);

// A reference's or actor's item members; every form is read by then.
ReferenceItemsEntry ReadReferenceItems(const Json& value, std::uint32_t formId, host::FormType type,
                                       const KindLookup& kindOf, const std::string& context);

// Once every form of the scenario exists.
void BuildItemForm(const ItemFormEntry& entry, World& world, host::Form* form);
void BuildReferenceItems(const ReferenceItemsEntry& entry, World& world,
                         host::Reference* reference);

}  // namespace sim::scenario_reading
