// The magic-target part's list of active effects, the effects in it and their effect items.

#include <cstring>
#include <optional>
#include <utility>

#include "game_numbers.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_form_kinds.h"
#include "world/world_vtables.h"

namespace sim {

using namespace game_numbers;

namespace {

// Room for a list to grow without moving while the plugin walks it.
constexpr std::uint32_t kFirstCapacity = 16;

}  // namespace

// The first call for an actor makes its list. Nothing here sets the fields, so AddNullActiveEffect
// relies on the arena's memory reading as zero for count and capacity.
host::ActiveEffectList* World::MakeActiveEffectList(host::Actor* actor) {
    CheckKind(actor, form_type::kActor, "an actor");
    // This is a reference into the map, so assigning to it below also stores the new list for
    // later calls.
    host::ActiveEffectList*& list = activeEffectLists_[actor];
    if (list == nullptr) {
        list =
            static_cast<host::ActiveEffectList*>(Arena().Allocate(sizeof(host::ActiveEffectList)));
    }
    return list;
}

// Asking does not create an entry, so an actor that was never given a list keeps answering null.
host::ActiveEffectList* World::ActiveEffectListOf(const host::Actor* actor) const {
    const auto found = activeEffectLists_.find(actor);
    return found != activeEffectLists_.end() ? found->second : nullptr;
}

// The array grows as the game's does: into a larger block, the old one left behind.
void World::AddNullActiveEffect(host::Actor* actor) {
    host::HostArray<host::ActiveEffect*>& effects = MakeActiveEffectList(actor)->effects;
    // The capacity goes from 0 to 16 and then doubles: the seventeenth effect takes a block of 32
    // and copies the sixteen pointers before it is added.
    if (effects.count == effects.capacity) {
        const std::uint32_t capacity =
            effects.capacity == 0 ? kFirstCapacity : effects.capacity * 2;
        auto** grown =
            static_cast<host::ActiveEffect**>(Arena().Allocate(capacity * sizeof(void*)));
        if (effects.count != 0) {
            std::memcpy(grown, effects.elements, effects.count * sizeof(void*));
        }
        effects.elements = grown;
        effects.capacity = capacity;
    }
    effects.elements[effects.count++] = nullptr;
}

// Lets AddNullActiveEffect do the growing and then fills the null slot it left at the end. The
// list surely exists by then, so the lookup cannot give null.
host::ActiveEffect* World::AddActiveEffectWithoutItem(host::Actor* actor) {
    AddNullActiveEffect(actor);
    host::HostArray<host::ActiveEffect*>& effects = ActiveEffectListOf(actor)->effects;
    auto* active = static_cast<host::ActiveEffect*>(Arena().Allocate(sizeof(host::ActiveEffect)));
    active->vtable = const_cast<void*>(static_cast<const void*>(ActiveEffectVtable()));
    active->refCount = 1;
    // The target is the part inside the actor, not the actor's own start. It is the address the
    // magic-target slot in world_vtables.cpp works back from.
    active->target = &actor->magicTargetPart;
    effects.elements[effects.count - 1] = active;
    return active;
}

host::ActiveEffect* World::AddActiveEffect(host::Actor* actor, host::MagicEffect* effect,
                                           host::MagicItem* source) {
    if (effect != nullptr) {
        CheckKind(effect, form_type::kMagicEffect, "a magic effect");
    }
    // A null source passes. Otherwise the world must know the form and its kind must be a magic
    // item's, so an unknown pointer, which has no kind, is refused.
    const std::optional<host::FormType> sourceKind = KindOf(source);
    if (source != nullptr && !(sourceKind && IsMagicItemType(*sourceKind))) {
        StopSimulation("world", "%p is not a magic item of this world", static_cast<void*>(source));
    }
    host::ActiveEffect* active = AddActiveEffectWithoutItem(actor);
    // With a null effect the active effect still gets an effect item, whose effect is null.
    // AddActiveEffectWithoutItem covers the case where the item itself is missing.
    auto* item = static_cast<host::EffectItem*>(Arena().Allocate(sizeof(host::EffectItem)));
    item->effect = effect;
    active->effectItem = item;
    active->sourceItem = source;
    return active;
}

void World::SetMagicEffectCastWitness(std::function<void()> witness) {
    magicEffectCastWitness_ = std::move(witness);
}

// Calling an empty function would throw, so with no witness set this does nothing.
void World::NoteMagicEffectCast() const {
    if (magicEffectCastWitness_) {
        magicEffectCastWitness_();
    }
}

}  // namespace sim
