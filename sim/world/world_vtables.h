#pragma once
// Virtual tables of the world's host objects. Slots the simulation implements do what the game's
// do; every other slot stops the process naming the table and slot, so a plugin that calls a slot
// the simulation has not built fails loudly instead of jumping into nothing.

namespace sim {

class World;

// Every form's own table.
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

// The world that destroy reports to (null: none).
void SetDestroyWitness(World* world);

}  // namespace sim
