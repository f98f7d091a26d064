#pragma once
// Virtual tables of the world's host objects. Slots the simulation implements do what the game's
// do; every other slot stops the process naming the table and slot, so a plugin that calls a slot
// the simulation has not built fails loudly instead of jumping into nothing.

#include <cstdint>

#include "host/calling_convention.h"

namespace host {
struct Actor;
struct Form;
struct InstanceData;
struct InventoryStack;
struct Keyword;
}  // namespace host

namespace sim {

class World;

// Every form's own table: slot 87 gives the form's own instance data; slot 121, for actors, the
// weight of an item the actor carries.
const void* const* FormVtable();
// Full-name component: slot 8 gives the name's text.
const void* const* FullNameVtable();
// A reference's handle part: slot 1 is destroy, reported to the world that owns the reference.
const void* const* HandlePartVtable();
// A reference's actor-value owner part: slot 1 gives the current value of an actor-value form.
const void* const* ActorValueOwnerVtable();
// Extra-data items.
const void* const* ExtraDataVtable();
// An actor's magic-target part: slot 7 gives the actor's active-effect list.
const void* const* MagicTargetVtable();
// Active effects: the plugin calls none of their slots.
const void* const* ActiveEffectVtable();
// Instance data: slot 0 destroys it.
const void* const* InstanceDataVtable();
// An item's keyword component, and its keyword-interface part, whose slot 1 answers whether the
// component lists a keyword.
const void* const* KeywordComponentVtable();
const void* const* KeywordInterfaceVtable();
// Inventory stacks: the plugin calls none of their slots.
const void* const* InventoryStackVtable();

// The item slots, implemented with the game's item functions (world_item_functions.cpp).
host::InstanceData* HOSTCALL FormOwnInstanceData(host::Form* self);
float HOSTCALL ActorItemWeight(host::Actor* self, host::Form* item, host::InventoryStack* stack,
                               float baseWeight, const void* reserved);
void* HOSTCALL DestroyInstanceData(host::InstanceData* self, std::uint32_t flags);
bool HOSTCALL KeywordInterfaceHasKeyword(void* part, const host::Keyword* keyword,
                                         const host::InstanceData* instance);

// The world that destroy reports to (null: none).
void SetDestroyWitness(World* world);

}  // namespace sim
