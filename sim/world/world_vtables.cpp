/*
 * Builds the virtual tables that the simulated game's objects point to, one shared table for each
 * kind of object or part. Each table starts with all slots filled by functions that print the slot
 * and abort, and MakeTable then puts working functions into the few slots that are supported.
 * Those functions receive only a pointer to the object or part, so they reach the world through
 * one global pointer, which SetDestroyWitness must set before a call that needs the world. A part
 * inside a reference or actor is turned back into its owner by subtracting the part's offset.
 */
#include "world/world_vtables.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game_numbers.h"
#include "host/layouts/references.h"
#include "image/game_slots.h"
#include "world/world.h"

namespace sim {

using namespace game_numbers;

namespace {

// Enough slots for every form slot the plugin's layouts name (the actor's item weight is 121).
constexpr std::size_t kSlotCount = 128;

// The values index kTableNames, so a new table needs its name at the same position there.
enum class Table {
    Form,
    FullName,
    HandlePart,
    ActorValueOwner,
    ExtraData,
    MagicTarget,
    ActiveEffect,
    InstanceData,
    KeywordComponent,
    KeywordInterface,
    InventoryStack
};

constexpr const char* kTableNames[] = {"form",
                                       "full-name component",
                                       "reference handle part",
                                       "reference actor-value owner part",
                                       "extra-data item",
                                       "actor magic-target part",
                                       "active effect",
                                       "instance data",
                                       "keyword component",
                                       "keyword-interface part",
                                       "inventory stack"};

// While this is null, names come from the component alone and a destroyed reference is not
// recorded, but asking for an actor value or for active effects aborts.
World* g_witness = nullptr;

// Table and slot are template arguments because a virtual call does not pass its slot number. Each
// pair becomes a function of its own, which can therefore name the exact slot that was called.
template <Table table, std::size_t slot>
void HOSTCALL UnbuiltSlot() {
    std::fprintf(stderr, "simulated game: virtual slot %zu of a %s is not implemented\n", slot,
                 kTableNames[static_cast<int>(table)]);
    std::abort();
}

// The pack expands to one function address for each index. It must hold kSlotCount indexes, since
// a shorter one would leave null pointers at the end of the array.
template <Table table, std::size_t... slots>
std::array<const void*, kSlotCount> UnbuiltTable(std::index_sequence<slots...>) {
    return {reinterpret_cast<const void*>(&UnbuiltSlot<table, slots>)...};
}

// Supplies the indexes 0 to 127, so a call to an unsupported slot ends in a message rather than a
// jump through null.
template <Table table>
std::array<const void*, kSlotCount> UnbuiltTable() {
    return UnbuiltTable<table>(std::make_index_sequence<kSlotCount>());
}

// The game gives the empty text for a name that was never set.
const char* HOSTCALL FullNameText(const host::FullNameComponent* self) {
    // A text the world gives for this component goes before the name stored in it; null from the
    // world means the stored name is used.
    if (const char* shown = g_witness != nullptr ? g_witness->ShownFullName(self) : nullptr) {
        return shown;
    }
    return PooledStringText(self->name);
}

// Recorded only: the world owns the memory, so a test can still read the reference afterwards.
void HOSTCALL DestroyReference(void* handlePart) {
    // The slot is called with the address of the handle part, not of the reference. If the part
    // lay 32 bytes in, a part at address 1032 would belong to a reference at 1000.
    auto* reference = reinterpret_cast<host::Reference*>(static_cast<char*>(handlePart) -
                                                         offsetof(host::Reference, handlePart));
    if (g_witness != nullptr) {
        g_witness->NoteDestroyed(reference);
    }
}

// The game reads the value's own data: anything but one of its actor-value forms would be misread.
float HOSTCALL CurrentActorValue(void* ownerPart, const host::ActorValueInfo* actorValue) {
    auto* reference = reinterpret_cast<host::Reference*>(
        static_cast<char*>(ownerPart) - offsetof(host::Reference, actorValueOwnerPart));
    // An unknown pointer has no kind, so it fails this comparison just as a form of the wrong kind
    // does.
    if (g_witness == nullptr || g_witness->KindOf(actorValue) != form_type::kActorValue) {
        std::fprintf(stderr,
                     "simulated game: actor-value current value: %p is not an actor-value form "
                     "of the world\n",
                     static_cast<const void*>(actorValue));
        std::abort();
    }
    return g_witness->CurrentActorValue(reference, &actorValue->form);
}

// The actor's list of active effects, or null when it has none.
host::ActiveEffectList* HOSTCALL ActiveEffects(void* magicTargetPart) {
    auto* actor = reinterpret_cast<host::Actor*>(static_cast<char*>(magicTargetPart) -
                                                 offsetof(host::Actor, magicTargetPart));
    // The address worked out above is an actor only if the pointer really was a magic-target part,
    // so it is checked against the world before it is used.
    if (g_witness == nullptr || g_witness->KindOf(actor) != form_type::kActor) {
        std::fprintf(stderr,
                     "simulated game: magic-target active effects: %p is not the magic-target "
                     "part of an actor of the world\n",
                     magicTargetPart);
        std::abort();
    }
    return g_witness->ActiveEffectListOf(actor);
}

// Copies the aborting table and then overwrites single slots. The kind is known at compile time,
// so each table gets only its own functions; a kind without a branch here keeps all its slots
// aborting.
template <Table table>
std::array<const void*, kSlotCount> MakeTable() {
    std::array<const void*, kSlotCount> slots = UnbuiltTable<table>();
    // All kinds of form share this table, so the actor's item-weight slot is filled for forms that
    // are not actors too.
    if constexpr (table == Table::Form) {
        slots[slots::kFormOwnInstanceData] = reinterpret_cast<const void*>(&FormOwnInstanceData);
        slots[slots::kActorItemWeight] = reinterpret_cast<const void*>(&ActorItemWeight);
    }
    if constexpr (table == Table::InstanceData) {
        slots[slots::kInstanceDataDestroy] = reinterpret_cast<const void*>(&DestroyInstanceData);
    }
    if constexpr (table == Table::KeywordInterface) {
        slots[slots::kKeywordListHasKeyword] =
            reinterpret_cast<const void*>(&KeywordInterfaceHasKeyword);
    }
    if constexpr (table == Table::FullName) {
        slots[slots::kFullNameText] = reinterpret_cast<const void*>(&FullNameText);
    }
    if constexpr (table == Table::HandlePart) {
        slots[slots::kHandleCountDestroy] = reinterpret_cast<const void*>(&DestroyReference);
    }
    if constexpr (table == Table::ActorValueOwner) {
        slots[slots::kActorValueOwnerCurrentValue] =
            reinterpret_cast<const void*>(&CurrentActorValue);
    }
    if constexpr (table == Table::MagicTarget) {
        slots[slots::kMagicTargetActiveEffects] = reinterpret_cast<const void*>(&ActiveEffects);
    }
    return slots;
}

template <Table table>
const void* const* TableOf() {
    // The table is built on the first request and then lives until the program ends, so objects
    // can keep the pointer and those of one kind share the same table.
    static const std::array<const void*, kSlotCount> slots = MakeTable<table>();
    return slots.data();
}

}  // namespace

const void* const* FormVtable() {
    return TableOf<Table::Form>();
}

const void* const* FullNameVtable() {
    return TableOf<Table::FullName>();
}

const void* const* HandlePartVtable() {
    return TableOf<Table::HandlePart>();
}

const void* const* ActorValueOwnerVtable() {
    return TableOf<Table::ActorValueOwner>();
}

// No slot of this table is filled in, so any virtual call on an extra-data item ends the run with
// a message.
const void* const* ExtraDataVtable() {
    return TableOf<Table::ExtraData>();
}

const void* const* MagicTargetVtable() {
    return TableOf<Table::MagicTarget>();
}

// Active effects only need a table to point to; a call through any of its slots aborts.
const void* const* ActiveEffectVtable() {
    return TableOf<Table::ActiveEffect>();
}

const void* const* InstanceDataVtable() {
    return TableOf<Table::InstanceData>();
}

// The working keyword test is in the table of KeywordInterfaceVtable. This one, for the component
// around that part, has only aborting slots.
const void* const* KeywordComponentVtable() {
    return TableOf<Table::KeywordComponent>();
}

const void* const* KeywordInterfaceVtable() {
    return TableOf<Table::KeywordInterface>();
}

const void* const* InventoryStackVtable() {
    return TableOf<Table::InventoryStack>();
}

// There is one pointer for the whole program, so a second world takes the place of the first, and
// null detaches the tables from any world.
void SetDestroyWitness(World* world) {
    g_witness = world;
}

}  // namespace sim
