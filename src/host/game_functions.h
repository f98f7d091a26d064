#pragma once
// The game's functions the inspector calls, typed by role.

#include <cstdint>

#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/references.h"
#include "host/relocation.h"

namespace host::game {

// The reference a handle names, with its count raised by one, or null (through `out`).
inline Reference* ReferenceFromHandle(const std::uint32_t* handleLocation) {
    Reference* reference = nullptr;
    HostFunction<HostOffsets::ReferenceFromHandle, void(const std::uint32_t*, Reference**)>::Call(
        handleLocation, &reference);
    return reference;
}

// The handle of the reference selected in the console.
inline const std::uint32_t* ConsoleReferenceHandle() {
    return HostGlobal<const std::uint32_t, HostOffsets::ConsoleRefHandle>();
}

inline ExtraDataItem* FindExtraDataByType(ExtraDataList* list, ExtraType type) {
    return HostFunction<HostOffsets::FindExtraDataByType,
                        ExtraDataItem*(ExtraDataList*,
                                       std::uint8_t)>::Call(list, static_cast<std::uint8_t>(type));
}

// The part of `object` of the class `target` describes, or null; `object` is seen as of the
// class `source` describes.
inline void* CheckedDowncast(void* object, const void* source, const void* target) {
    using Function = void*(void*, std::int32_t, const void*, const void*, std::int32_t);
    return HostFunction<HostOffsets::CheckedDowncast, Function>::Call(object, 0, source, target, 0);
}

// As above, with `object` seen as a form.
inline void* CheckedDowncast(void* object, const void* target) {
    return CheckedDowncast(object, HostTypeDescriptor<HostOffsets::FormTypeDescriptor>(), target);
}

inline FullNameComponent* FullNameOf(Form* form) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(form, HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

inline FullNameComponent* FullNameOfRace(Race* race) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(race, HostTypeDescriptor<HostOffsets::RaceTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

inline FullNameComponent* FullNameOfWorldspace(Worldspace* worldspace) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(worldspace, HostTypeDescriptor<HostOffsets::WorldspaceTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

inline FullNameComponent* FullNameOfPerk(Perk* perk) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(perk, HostTypeDescriptor<HostOffsets::PerkTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

inline FullNameComponent* FullNameOfFaction(Faction* faction) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(faction, HostTypeDescriptor<HostOffsets::FactionTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

// Calls the visitor's Visit once for each perk the actor has, before it returns.
inline void VisitActorPerks(Actor* actor, PerkVisitor* visitor) {
    HostFunction<HostOffsets::VisitActorPerks, void(Actor*, PerkVisitor*)>::Call(actor, visitor);
}

inline FullNameComponent* FullNameOfMagicEffect(MagicEffect* effect) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(effect, HostTypeDescriptor<HostOffsets::MagicEffectTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

inline FullNameComponent* FullNameOfMagicItem(MagicItem* item) {
    return static_cast<FullNameComponent*>(
        CheckedDowncast(item, HostTypeDescriptor<HostOffsets::MagicItemTypeDescriptor>(),
                        HostTypeDescriptor<HostOffsets::FullNameTypeDescriptor>()));
}

// The effects active on the actor, through its magic-target part; null when it has none.
inline ActiveEffectList* ActiveEffectsOf(Actor* actor) {
    return CallVirtual<Actor::kActiveEffectsSlot, ActiveEffectList*>(&actor->magicTargetPart);
}

// A form by its full form ID, or null.
inline Form* FormFromID(std::uint32_t formId) {
    return HostFunction<HostOffsets::FormFromID, Form*(std::uint32_t)>::Call(formId);
}

inline std::uint16_t ActorLevel(Actor* actor) {
    return HostFunction<HostOffsets::ActorLevel, std::uint16_t(Actor*)>::Call(actor);
}

inline const WellKnownActorValueTable* WellKnownActorValues() {
    return HostFunction<HostOffsets::WellKnownActorValues,
                        const WellKnownActorValueTable*()>::Call();
}

// The name the game shows for an actor-value form, or null.
inline const char* ActorValueDisplayName(const ActorValueInfo* actorValue) {
    return HostFunction<HostOffsets::ActorValueDisplayName,
                        const char*(const ActorValueInfo*)>::Call(actorValue);
}

// The actor's current value of `actorValue`, through its actor-value owner part.
inline float CurrentActorValue(Actor* actor, const ActorValueInfo* actorValue) {
    return CallVirtual<Reference::kCurrentActorValueSlot, float>(
        &actor->reference.actorValueOwnerPart, actorValue);
}

inline Location* ReferenceCurrentLocation(Reference* reference) {
    return HostFunction<HostOffsets::ReferenceCurrentLocation, Location*(Reference*)>::Call(
        reference);
}

inline Worldspace* ReferenceWorldspace(Reference* reference) {
    return HostFunction<HostOffsets::ReferenceWorldspace, Worldspace*(Reference*)>::Call(reference);
}

inline EncounterZone* ReferenceEncounterZone(Reference* reference) {
    return HostFunction<HostOffsets::ReferenceEncounterZone, EncounterZone*(Reference*)>::Call(
        reference);
}

// The text the game shows for a reference, or null.
inline const char* ReferenceDisplayName(Reference* reference) {
    return HostFunction<HostOffsets::ReferenceDisplayName, const char*(Reference*)>::Call(
        reference);
}

inline DataHandler* GetDataHandler() {
    return *HostGlobal<DataHandler*, HostOffsets::DataHandlerGlobal>();
}

}  // namespace host::game
