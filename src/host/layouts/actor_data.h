#pragma once
// What an actor is described by: race, perks, factions and actor values.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

struct Reference;

// Declared up to its keywords.
struct Race {
    Form form;
    FullNameComponent fullName;
    std::uint8_t unknown30[0x48];
    KeywordComponent keywords;
};
static_assert(offsetof(Race, fullName) == full_name_at::kRace);
static_assert(offsetof(Race, keywords) == keywords_at::kRace);

// Declared up to the next perk.
struct Perk {
    Form form;
    FullNameComponent fullName;
    std::uint8_t unknown30[0x28];
    std::uint8_t trait;
    std::uint8_t level;  // disputed (signed or not): we read it unsigned
    std::uint8_t rankCount;
    std::uint8_t playable;
    std::uint8_t hidden;
    std::uint8_t unknown5D[0x23];
    Perk* next;
};
static_assert(offsetof(Perk, fullName) == full_name_at::kPerk);
static_assert(offsetof(Perk, fullName) + kFullNameInComponent == 0x28);
static_assert(offsetof(Perk, trait) == 0x58);
static_assert(offsetof(Perk, level) == 0x59);
static_assert(offsetof(Perk, rankCount) == 0x5A);
static_assert(offsetof(Perk, playable) == 0x5B);
static_assert(offsetof(Perk, hidden) == 0x5C);
static_assert(offsetof(Perk, next) == 0x80);

// A perk and its rank: an NPC's perk list entry and the record the perk walk hands a visitor.
struct PerkRank {
    Perk* perk;  // may be null in a visited record
    std::int8_t rank;
    std::uint8_t unknown09[7];
};
static_assert(offsetof(PerkRank, rank) == 0x08);
static_assert(sizeof(PerkRank) == 0x10);

// What the perk walk calls back. Layout of our own choosing: nothing known fixes it. One table,
// Visit in slot 0 and no destructor; Visit returns 1 to go on.
struct PerkVisitor {
    void* vtable;

    static constexpr std::size_t kVisitSlot = 0;
    using Visit = std::uint32_t(HOSTCALL*)(PerkVisitor* self, const PerkRank* record);
};
static_assert(sizeof(PerkVisitor) == 0x08);

struct Faction {
    Form form;
    FullNameComponent fullName;
    std::uint8_t unknown30[0x28];
    std::uint32_t flags;
    std::uint8_t unknown5C[0x4C];
    std::uint16_t vendorStartHour;
    std::uint16_t vendorEndHour;
    std::uint8_t unknownAC[0x1C];
    void* vendorList;
    Reference* merchantContainer;
    std::uint8_t unknownD8[0x28];

    // Layout of our own choosing: nothing known names the bits; we take this one for vendors.
    static constexpr std::uint32_t kFlagVendor = 0x4000;
};
static_assert(offsetof(Faction, fullName) == full_name_at::kFaction);
static_assert(offsetof(Faction, flags) == 0x58);
static_assert(offsetof(Faction, vendorStartHour) == 0xA8);
static_assert(offsetof(Faction, vendorEndHour) == 0xAA);
static_assert(offsetof(Faction, vendorList) == 0xC8);
static_assert(offsetof(Faction, merchantContainer) == 0xD0);
static_assert(sizeof(Faction) == 0x100);

// A faction and a rank in it: NPC faction lists and faction-change extra data.
struct FactionRank {
    Faction* faction;
    std::int8_t rank;
    std::uint8_t unknown09[7];
};
static_assert(offsetof(FactionRank, rank) == 0x08);
static_assert(sizeof(FactionRank) == 0x10);

enum class ActorValueKind : std::uint32_t {
    DerivedAttribute = 0,
    Attribute = 1,
    Skill = 2,
    AiAttribute = 3,
    Resistance = 4,
    Condition = 5,
    Charge = 6,
    IntValue = 7,
    Variable = 8,
    Resource = 9,
};

// The form describing one actor value.
struct ActorValueInfo {
    Form form;
    std::uint8_t unknown20[0x08];
    PooledString fullName;
    std::uint8_t unknown30[0x38];
    const char* storedName;  // first word of a heap string
    std::uint8_t unknown70[0xFC];
    std::uint32_t flags;
    ActorValueKind kind;
    std::uint8_t unknown174[0x1C];
};
static_assert(offsetof(ActorValueInfo, fullName) == 0x28);
static_assert(offsetof(ActorValueInfo, storedName) == 0x68);
static_assert(offsetof(ActorValueInfo, flags) == 0x16C);
static_assert(offsetof(ActorValueInfo, kind) == 0x170);
static_assert(sizeof(ActorValueInfo) == 0x190);

// The game's flat table of well-known actor values.
struct WellKnownActorValueTable {
    ActorValueInfo* unknown00[27];
    ActorValueInfo* health;
    ActorValueInfo* unknownE0[115];
};
static_assert(offsetof(WellKnownActorValueTable, health) == 0xD8);
static_assert(sizeof(WellKnownActorValueTable) == 0x478);

}  // namespace host
