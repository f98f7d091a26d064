#pragma once
// The game's side of the items a world holds: what its item functions and item slots read, and
// what they record of the plugin's calls. World keeps one; the builder calls of world_items.cpp
// fill it, the host functions of world_item_functions.cpp read it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/layouts/extra_data.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "world/world.h"

namespace sim {

struct WorldItems {
    // Where a stack lies: the reference whose inventory holds it, and the entry's index.
    struct StackPlace {
        host::Reference* owner = nullptr;
        std::size_t entry = 0;
    };
    struct InstanceState {
        host::FormType kind{};
        int destroyCalls = 0;
    };

    // Registered, holding at least one count and never destroyed.
    bool IsLiveInstance(const host::InstanceData* instance) const {
        const auto found = instances.find(instance);
        return found != instances.end() && found->second.destroyCalls == 0 &&
               instance->refCount > 0;
    }

    std::unordered_set<const host::InventoryList*> inventories;
    std::unordered_map<const host::InventoryStack*, StackPlace> stacks;
    std::unordered_map<const host::InstanceData*, InstanceState> instances;
    std::unordered_set<const host::Form*> withoutOwnInstance;
    // A keyword-interface part of an item's keyword component, and the item.
    std::unordered_map<const void*, const host::Form*> keywordParts;

    // The records the object-instance constructor filled, as it left them.
    std::unordered_map<const host::ObjectInstance*, host::ObjectInstance> records;
    int objectInstancesMade = 0;

    std::map<std::pair<const host::Form*, const host::InstanceData*>, World::WeaponStats>
        weaponStats;
    std::unordered_map<const host::Form*, std::int32_t> meleeSpeeds;
    std::unordered_map<const host::Form*, std::vector<host::DamageAmount>> damageLists;
    std::unordered_map<const host::Form*, std::vector<host::DamageAmount>> resistanceLists;
    // Blocks the list functions handed out: true while not freed.
    std::unordered_map<const void*, bool> hostArrays;
    std::unordered_map<const host::Form*, std::int32_t> maxConditions;
    std::unordered_map<const host::Form*, std::int32_t> itemValues;
    std::unordered_map<const host::Form*, float> baseWeights;
    std::unordered_map<const host::InstanceData*, float> instanceWeights;
    std::unordered_map<const host::Actor*, float> carriedWeightFactors;
    std::unordered_map<const host::ExtraDataList*, std::int32_t> stackCharges;
    std::unordered_map<const host::ExtraDataList*, float> stackConditions;
    // What a stack carries of its own, where the game reads it: a value on the stack's extra-data
    // list, damage and resistances on the stack, a maximum condition on instance data. Each
    // stands in for the item's own.
    std::unordered_map<const host::ExtraDataList*, std::int32_t> stackValues;
    std::unordered_map<const host::InventoryStack*, std::vector<host::DamageAmount>>
        stackDamageLists;
    std::unordered_map<const host::InventoryStack*, std::vector<host::DamageAmount>>
        stackResistanceLists;
    std::unordered_map<const host::InstanceData*, std::int32_t> instanceMaxConditions;

    // The ammunition the name prelude ran for last.
    const host::Form* lastAmmoPrelude = nullptr;
    std::function<void()> itemCallWitness;
};

}  // namespace sim
