/*
 * Maps the game's place records onto typed structs for reading in place. They link to each other
 * by pointer: a Cell leads to its Worldspace and its references, while a Location leads to a
 * parent Location and to an EncounterZone, which points back to a Location. Each begins with a
 * Form, so the type code can be checked before a plain Form pointer is read as one of these.
 * Offset checks tie the name and keyword components to the shared tables in forms.h, so the two
 * cannot drift apart.
 */
#pragma once
// Places: cells, worldspaces, locations and encounter zones.

#include <cstddef>
#include <cstdint>

#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

// Needed ahead of its definition because Location and EncounterZone point at each other.
struct EncounterZone;
struct ExtraDataList;
struct Reference;

// Declared up to its name.
struct Worldspace {
    // The struct ends at 0x30, short of the real record, so its sizeof must not be used to copy or
    // step over worldspaces.
    Form form;
    FullNameComponent fullName;
};
static_assert(offsetof(Worldspace, fullName) == full_name_at::kWorldspace);
static_assert(offsetof(Worldspace, fullName) + kFullNameInComponent == 0x28);

struct Cell {
    Form form;
    FullNameComponent fullName;
    std::uint8_t unknown30[0x10];
    // Separate from the 32-bit form.flags at 0x10; the two masks below belong to this field.
    std::uint16_t flags;
    std::uint8_t unknown42[6];
    ExtraDataList* extraData;
    std::uint8_t unknown50[0x20];
    HostArray<Reference*> references;
    std::uint8_t unknown88[0x40];
    Worldspace* worldspace;
    std::uint8_t unknownD0[0x20];

    static constexpr std::uint16_t kFlagInterior = 0x1;
    static constexpr std::uint16_t kFlagHasWater = 0x2;
};
static_assert(offsetof(Cell, fullName) == full_name_at::kCell);
static_assert(offsetof(Cell, fullName) + kFullNameInComponent == 0x28);
static_assert(offsetof(Cell, flags) == 0x40);
static_assert(offsetof(Cell, extraData) == 0x48);
static_assert(offsetof(Cell, references) == 0x70);
static_assert(offsetof(Cell, worldspace) == 0xC8);
static_assert(sizeof(Cell) == 0xF0);

struct Location {
    Form form;
    FullNameComponent fullName;
    KeywordComponent keywords;
    Location* parent;
    std::uint8_t unknown58[0x10];
    EncounterZone* encounterZone;
    std::uint8_t unknown70[0xD0];
};
static_assert(offsetof(Location, fullName) == full_name_at::kLocation);
static_assert(offsetof(Location, fullName) + kFullNameInComponent == 0x28);
static_assert(offsetof(Location, keywords) == keywords_at::kLocation);
static_assert(offsetof(Location, parent) == 0x50);
static_assert(offsetof(Location, encounterZone) == 0x68);
static_assert(sizeof(Location) == 0x140);

struct EncounterZone {
    Form form;
    // Look at formType before casting: FormType::Faction or FormType::Npc.
    Form* owner;  // a faction or an actor base
    Location* location;
    std::int8_t ownerRank;
    // The choice shows from 0x80 up: a byte of 0xFF reads as 255, where a signed read would give
    // -1.
    std::uint8_t minLevel;  // disputed (signed or not): we read it unsigned
    std::uint8_t flags;
    std::uint8_t maxLevel;
    std::uint32_t unknown34;
    std::uint32_t detachTime;
    std::uint32_t attachTime;
    std::uint32_t resetTime;
    std::uint16_t currentLevel;
    std::uint8_t unknown46[2];

    // Single bits that can be combined: a flags byte of 0x9 is kFlagNeverResets with
    // kFlagWorkshop.
    static constexpr std::uint8_t kFlagNeverResets = 0x1;
    static constexpr std::uint8_t kFlagMatchPlayerBelowMinimum = 0x2;
    static constexpr std::uint8_t kFlagNoCombatBoundary = 0x4;
    static constexpr std::uint8_t kFlagWorkshop = 0x8;
};
static_assert(offsetof(EncounterZone, owner) == 0x20);
static_assert(offsetof(EncounterZone, location) == 0x28);
static_assert(offsetof(EncounterZone, ownerRank) == 0x30);
static_assert(offsetof(EncounterZone, minLevel) == 0x31);
static_assert(offsetof(EncounterZone, flags) == 0x32);
static_assert(offsetof(EncounterZone, maxLevel) == 0x33);
static_assert(offsetof(EncounterZone, detachTime) == 0x38);
static_assert(offsetof(EncounterZone, attachTime) == 0x3C);
static_assert(offsetof(EncounterZone, resetTime) == 0x40);
static_assert(offsetof(EncounterZone, currentLevel) == 0x44);
static_assert(sizeof(EncounterZone) == 0x48);

}  // namespace host
