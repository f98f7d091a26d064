/*
 * Stands in for the game's own functions that read the world, so that code calling through the
 * simulated image gets answers from the current World. InstallWorldHostFunctions registers each
 * function at its offset from the image's address column, then has the actor-value, perk and item
 * installers do the same for theirs. At call time a function fetches the current world afresh,
 * checks the arguments the game would rely on, and passes the question to the world. Arguments
 * that the game would misread end the process with a line on stderr, while an ordinary miss, such
 * as a failed cast or a handle that finds nothing, comes back as null or false. A few functions
 * also leave a note with the world of what was asked.
 */
#include "world/world_host_functions.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_form_kinds.h"

namespace sim {

using namespace game_numbers;

namespace {

// The classes a type descriptor of the image stands for.
enum class Descriptor {
    Form,
    // Not a kind of form but a component inside one, so IsA answers false for it and
    // CheckedDowncast treats it separately.
    FullName,
    Race,
    Worldspace,
    Perk,
    Faction,
    MagicEffect,
    MagicItem,
    // No entry of the table in DescriptorAt matched; KnownDescriptor turns this into a stop.
    Unknown,
};

// Callers use the returned reference unchecked, so a missing world aborts here instead of coming
// back as null. The world is looked up on each call, so a world made current later is picked up
// without installing the functions again.
World& TheWorld() {
    World* world = CurrentWorld();
    if (world == nullptr) {
        std::fprintf(stderr, "simulated game: a host function ran with no world\n");
        std::abort();
    }
    return *world;
}

// Identifies a descriptor by address alone: each known offset is turned into an address in this
// image and compared. The descriptor is not read, so a stray pointer can be passed in and simply
// comes out as Unknown.
Descriptor DescriptorAt(const HostImage& image, const void* descriptor) {
    const AddressColumn& column = image.Column();
    const struct {
        std::uintptr_t offset;
        Descriptor descriptor;
    } known[] = {
        {column.FormTypeDescriptor, Descriptor::Form},
        {column.FullNameTypeDescriptor, Descriptor::FullName},
        {column.RaceTypeDescriptor, Descriptor::Race},
        {column.WorldspaceTypeDescriptor, Descriptor::Worldspace},
        {column.PerkTypeDescriptor, Descriptor::Perk},
        {column.FactionTypeDescriptor, Descriptor::Faction},
        {column.MagicEffectTypeDescriptor, Descriptor::MagicEffect},
        {column.MagicItemTypeDescriptor, Descriptor::MagicItem},
    };
    for (const auto& entry : known) {
        if (descriptor == image.At<const void>(entry.offset)) {
            return entry.descriptor;
        }
    }
    return Descriptor::Unknown;
}

// Whether a form of the kind is an object of the descriptor's class.
bool IsA(host::FormType kind, Descriptor descriptor) {
    // Each descriptor but Form, FullName and Unknown accepts the kinds of its own class: a perk
    // passes for Form and Perk and fails for Race. MagicItem covers several kinds and leaves the
    // choice to IsMagicItemType.
    switch (descriptor) {
        case Descriptor::Form:
            return true;
        case Descriptor::Race:
            return kind == form_type::kRace;
        case Descriptor::Worldspace:
            return kind == form_type::kWorldspace;
        case Descriptor::Perk:
            return kind == form_type::kPerk;
        case Descriptor::Faction:
            return kind == form_type::kFaction;
        case Descriptor::MagicEffect:
            return kind == form_type::kMagicEffect;
        case Descriptor::MagicItem:
            return IsMagicItemType(kind);
        case Descriptor::FullName:
        case Descriptor::Unknown:
            return false;
    }
    return false;
}

// Found: the count word goes up by one for the caller's hold.
bool HOSTCALL ReferenceFromHandle(const std::uint32_t* handleLocation, host::Reference** out) {
    // The handle is read through a pointer, and `out` is written on a miss too, so the caller
    // finds null there and not an old value.
    host::Reference* reference = TheWorld().LookUpHandle(*handleLocation);
    if (reference != nullptr) {
        // The count is a plain integer in the game's layout, so the atomic view is made here for
        // the one increment.
        std::atomic_ref<std::uint32_t>(reference->handleCountWord).fetch_add(1);
    }
    *out = reference;
    return reference != nullptr;
}

// A wrong argument the game would rely on: one line naming the host function and the value.
[[noreturn]] SIM_PRINTF_FORMAT(2, 3) void Stop(const char* role, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fprintf(stderr, "simulated game: %s: ", role);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    va_end(arguments);
    std::abort();
}

// The game reads the presence bits unchecked: a type past them reads beyond the bytes.
constexpr unsigned kExtraTypesWithPresenceBits = extra_type::kPresenceBytes * 8;

// The upper bits of the type pick the byte and the lower three pick the bit: type 0x21 is 33, so
// byte 4, bit 1. The type must be below kExtraTypesWithPresenceBits, which FindExtraDataByType
// checks first.
bool PresenceBitSet(const host::ExtraDataList& list, std::uint8_t type) {
    return (list.presence[type >> 3] & (1u << (type & 7))) != 0;
}

// The game trusts the presence bits: a clear bit answers null without walking the chain.
host::ExtraDataItem* HOSTCALL FindExtraDataByType(host::ExtraDataList* list, std::uint8_t type) {
    constexpr const char* kRole = "FindExtraDataByType";
    if (list == nullptr) {
        Stop(kRole, "a null extra-data list");
    }
    if (!TheWorld().IsExtraDataList(list)) {
        Stop(kRole, "%p is not an extra-data list of the world", static_cast<void*>(list));
    }
    if (type >= kExtraTypesWithPresenceBits) {
        Stop(kRole, "type 0x%02X is past the presence bits (0x%zX bytes)", type,
             extra_type::kPresenceBytes);
    }
    // Noted before the presence bit is tested, so a search that ends at a clear bit is recorded as
    // well.
    TheWorld().NoteExtraSearch(type);
    if (!PresenceBitSet(*list, type)) {
        return nullptr;
    }
    // A set bit does not guarantee a hit: if the chain holds no item of the type, the walk runs
    // out and the answer is still null. With several items of one type, the first on the chain
    // wins.
    for (host::ExtraDataItem* item = list->head; item != nullptr; item = item->next) {
        if (static_cast<std::uint8_t>(item->type) == type) {
            return item;
        }
    }
    return nullptr;
}

// The cast's two integer arguments: the game's callers always pass 0 for both.
void CheckCastFlag(const char* which, std::int32_t value) {
    if (value != 0) {
        Stop("CheckedDowncast", "the %s argument is %d, not 0", which, static_cast<int>(value));
    }
}

// A descriptor the image does not know would send the game's cast through garbage.
Descriptor KnownDescriptor(const HostImage& image, const void* descriptor, const char* which) {
    const Descriptor known = DescriptorAt(image, descriptor);
    if (known != Descriptor::Unknown) {
        return known;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(descriptor);
    // The lower bound is tested first because the subtraction is unsigned: an address below the
    // base would wrap round to a huge offset. An address inside the image is reported as an
    // offset, which stays meaningful wherever the image is loaded.
    if (address >= image.Base() && address - image.Base() < HostImage::kSize) {
        Stop("CheckedDowncast", "the %s descriptor host base + 0x%zX is not a type descriptor",
             which, static_cast<std::size_t>(address - image.Base()));
    }
    Stop("CheckedDowncast", "the %s descriptor %p is outside the host image", which, descriptor);
}

// The game's run-time cast: the source descriptor says what `object` is seen as, the target what
// it is wanted as. A full-name target gives the component inside the form.
void* HOSTCALL CheckedDowncast(void* object, std::int32_t second, const void* source,
                               const void* target, std::int32_t fifth) {
    World& world = TheWorld();
    CheckCastFlag("2nd", second);
    CheckCastFlag("5th", fifth);
    // Both descriptors are settled before the object is looked at, so a wrong descriptor stops the
    // run even when the cast would have failed anyway.
    const Descriptor seenAs = KnownDescriptor(world.Image(), source, "source");
    const Descriptor wanted = KnownDescriptor(world.Image(), target, "target");
    // An object the world knows no kind for, or one that is not what the source descriptor claims,
    // makes the cast fail with null and does not stop the run.
    const std::optional<host::FormType> kind = world.KindOf(object);
    if (!kind || !IsA(*kind, seenAs)) {
        return nullptr;
    }
    // Recorded once the object has proved to be a magic effect, whatever the target is and whether
    // or not the cast then succeeds.
    if (seenAs == Descriptor::MagicEffect) {
        world.NoteMagicEffectCast();
    }
    // Must come before the last line, where IsA would answer false for FullName and lose the
    // component.
    if (wanted == Descriptor::FullName) {
        return world.FullNameOf(static_cast<host::Form*>(object));
    }
    // A successful cast to a form class gives back the same address. A race seen as Form and
    // wanted as Race returns `object`; wanted as Perk it returns null.
    return IsA(*kind, wanted) ? object : nullptr;
}

// The call is noted before the name is fetched, so the world's record covers each request,
// whatever name comes back.
const char* HOSTCALL ReferenceDisplayName(host::Reference* reference) {
    World& world = TheWorld();
    world.NoteDisplayNameCall();
    return world.DisplayNameOf(reference);
}

// The world's lookup decides what an ID without a form gives; its result is passed on unchanged.
host::Form* HOSTCALL FormFromID(std::uint32_t formId) {
    return TheWorld().FindForm(formId);
}

// The game reads the actor's own data: anything but one of its actors would be misread.
std::uint16_t HOSTCALL ActorLevel(host::Actor* actor) {
    World& world = TheWorld();
    // KindOf gives an optional, and an empty one compares unequal to kActor, so a pointer the
    // world does not know stops here just as a form of another kind does.
    if (world.KindOf(actor) != form_type::kActor) {
        Stop("ActorLevel", "%p is not an actor of the world", static_cast<void*>(actor));
    }
    return world.ActorLevelOf(actor);
}

const void* HOSTCALL WellKnownActorValues() {
    return TheWorld().WellKnownActorValues();
}

// Shared guard of the three place functions below. `role` names the calling host function in the
// stop line, and returning the world lets the caller chain its question directly.
World& WorldOfReference(const char* role, const host::Reference* reference) {
    World& world = TheWorld();
    if (!world.IsReference(reference)) {
        Stop(role, "%p is not a reference of the world", static_cast<const void*>(reference));
    }
    return world;
}

host::Location* HOSTCALL ReferenceCurrentLocation(host::Reference* reference) {
    return WorldOfReference("ReferenceCurrentLocation", reference).CurrentLocationOf(reference);
}

host::Worldspace* HOSTCALL ReferenceWorldspace(host::Reference* reference) {
    return WorldOfReference("ReferenceWorldspace", reference).WorldspaceOf(reference);
}

host::EncounterZone* HOSTCALL ReferenceEncounterZone(host::Reference* reference) {
    return WorldOfReference("ReferenceEncounterZone", reference).EncounterZoneOf(reference);
}

}  // namespace

// Must run before code calls any of these functions through the image. Offsets come from the
// image's own column, so the same code serves each layout a column describes. A new host function
// needs its entry here, and its signature must match what callers expect, since the cast to a
// plain pointer drops the type.
void InstallWorldHostFunctions(HostImage& image) {
    const AddressColumn& column = image.Column();
    image.SetFunction(column.ReferenceFromHandle,
                      reinterpret_cast<const void*>(&ReferenceFromHandle));
    image.SetFunction(column.FindExtraDataByType,
                      reinterpret_cast<const void*>(&FindExtraDataByType));
    image.SetFunction(column.CheckedDowncast, reinterpret_cast<const void*>(&CheckedDowncast));
    image.SetFunction(column.ReferenceDisplayName,
                      reinterpret_cast<const void*>(&ReferenceDisplayName));
    image.SetFunction(column.FormFromID, reinterpret_cast<const void*>(&FormFromID));
    image.SetFunction(column.ActorLevel, reinterpret_cast<const void*>(&ActorLevel));
    image.SetFunction(column.WellKnownActorValues,
                      reinterpret_cast<const void*>(&WellKnownActorValues));
    image.SetFunction(column.ReferenceCurrentLocation,
                      reinterpret_cast<const void*>(&ReferenceCurrentLocation));
    image.SetFunction(column.ReferenceWorldspace,
                      reinterpret_cast<const void*>(&ReferenceWorldspace));
    image.SetFunction(column.ReferenceEncounterZone,
                      reinterpret_cast<const void*>(&ReferenceEncounterZone));
    InstallActorValueHostFunctions(image);
    InstallPerkHostFunctions(image);
    InstallItemHostFunctions(image);
}

}  // namespace sim
