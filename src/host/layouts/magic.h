/*
 * Maps the game's magic records onto typed structs, so that code can read them in place; nothing
 * here allocates or runs. A reader goes from an ActiveEffectList to an ActiveEffect, then through
 * sourceItem to the MagicItem, or through effectItem to an EffectItem and on to its MagicEffect.
 * Numbers such as magnitude and duration thus sit apart from the record that says what kind of
 * effect it is. The unknown members hold the gaps open, and the offset and size checks stop the
 * build if an edit moves a checked field.
 */
#pragma once
// Magic: the effects active on an actor, and the spells and magic effects they come from.

#include <cstddef>
#include <cstdint>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

struct ActiveEffect;
struct MagicEffect;

struct EffectItem {
    float magnitude;
    std::int32_t area;
    // A whole number here but a float in ActiveEffect, so convert before comparing the two.
    std::int32_t duration;
    std::uint32_t unknown0C;
    MagicEffect* effect;
    std::uint8_t unknown18[0x10];
};
static_assert(offsetof(EffectItem, area) == 0x04);
static_assert(offsetof(EffectItem, duration) == 0x08);
static_assert(offsetof(EffectItem, effect) == 0x10);
static_assert(sizeof(EffectItem) == 0x28);

// The effects active on an actor.
struct ActiveEffectList {
    HostArray<ActiveEffect*> effects;
    // Signed, so test it against zero rather than for a positive value.
    std::int8_t inUse;  // nonzero while the game walks the list
    std::uint8_t unknown19[7];
};
static_assert(offsetof(ActiveEffectList, inUse) == 0x18);
static_assert(sizeof(ActiveEffectList) == 0x20);

struct MagicItem;

struct ActiveEffect {
    void* vtable;
    std::uint32_t refCount;
    std::uint8_t unknown0C[0x2C];
    // A 32-bit handle, not an address: it cannot be dereferenced.
    std::uint32_t casterHandle;
    std::uint8_t unknown3C[0x0C];
    MagicItem* sourceItem;
    EffectItem* effectItem;
    // Not the start of the target. For an actor this part sits at 0x110, so a value of 0x5110
    // means an Actor at 0x5000.
    void* target;  // the target's magic-target part
    Form* sourceObject;
    std::uint8_t unknown68[0x10];
    // Disputed by 4 bytes (74 to 80 in one reading): we follow the sums of the declared members.
    float elapsedSeconds;
    float duration;
    float magnitude;
    std::uint32_t flags;
    std::uint8_t unknown88[0x10];

    static constexpr std::uint32_t kFlagInactive = 0x8000;
    static constexpr std::uint32_t kFlagDispelled = 0x40000;
    static constexpr std::uint32_t kFlagWornOff = 0x80000000;
};
static_assert(offsetof(ActiveEffect, refCount) == 0x08);
static_assert(offsetof(ActiveEffect, casterHandle) == 0x38);
static_assert(offsetof(ActiveEffect, sourceItem) == 0x48);
static_assert(offsetof(ActiveEffect, effectItem) == 0x50);
static_assert(offsetof(ActiveEffect, target) == 0x58);
static_assert(offsetof(ActiveEffect, sourceObject) == 0x60);
// The gap from 0x68 is 0x10 bytes, which gives 0x78. Taking the other reading means shrinking
// unknown68 to 0x0C and growing unknown88 to 0x14, so that the total stays 0x98.
static_assert(offsetof(ActiveEffect, elapsedSeconds) == 0x78);
static_assert(offsetof(ActiveEffect, duration) == 0x7C);
static_assert(offsetof(ActiveEffect, magnitude) == 0x80);
static_assert(offsetof(ActiveEffect, flags) == 0x84);
static_assert(sizeof(ActiveEffect) == 0x98);

struct MagicEffect {
    Form form;  // form flags at 0x10 as in every form
    FullNameComponent fullName;
    std::uint8_t unknown30[0x10];
    KeywordComponent keywords;
    std::uint8_t unknown60[0x10];
    std::uint32_t effectFlags;
    float baseCost;
    std::uint8_t unknown78[0x58];
    std::int32_t archetype;
    std::uint32_t unknownD4;
    ActorValueInfo* primaryActorValue;
    std::uint8_t unknownE0[0x18];
    ActorValueInfo* secondaryActorValue;
    std::uint8_t unknown100[0xB0];

    // Masks for effectFlags, not for form.flags. The values overlap: 0x800 is kEffectNoArea here
    // but Form::kFlagDisabled there, and the compiler accepts either mix.
    static constexpr std::uint32_t kEffectHostile = 0x1;
    static constexpr std::uint32_t kEffectRecover = 0x2;
    static constexpr std::uint32_t kEffectDetrimental = 0x4;
    static constexpr std::uint32_t kEffectNoDuration = 0x200;
    static constexpr std::uint32_t kEffectNoMagnitude = 0x400;
    static constexpr std::uint32_t kEffectNoArea = 0x800;
    static constexpr std::uint32_t kEffectHideInUi = 0x8000;
    static constexpr std::uint32_t kEffectPainless = 0x4000000;
};
static_assert(offsetof(MagicEffect, fullName) == full_name_at::kMagicEffect);
static_assert(offsetof(MagicEffect, keywords) == keywords_at::kMagicEffect);
static_assert(offsetof(MagicEffect, effectFlags) == 0x70);
static_assert(offsetof(MagicEffect, baseCost) == 0x74);
static_assert(offsetof(MagicEffect, archetype) == 0xD0);
static_assert(offsetof(MagicEffect, primaryActorValue) == 0xD8);
static_assert(offsetof(MagicEffect, secondaryActorValue) == 0xF8);
static_assert(sizeof(MagicEffect) == 0x1B0);

// Base of spells, enchantments, potions and the like.
struct MagicItem {
    Form form;
    std::uint8_t unknown20[0x48];
    FullNameComponent fullName;
    KeywordComponent keywords;
    // The elements are pointers, so the array steps by 8 bytes and not by the 0x28 of an
    // EffectItem.
    HostArray<EffectItem*> effects;
    std::uint8_t unknownB0[0x20];
};
static_assert(offsetof(MagicItem, fullName) == full_name_at::kMagicItem);
static_assert(offsetof(MagicItem, fullName) + kFullNameInComponent == 0x70);
static_assert(offsetof(MagicItem, keywords) == keywords_at::kMagicItem);
static_assert(offsetof(MagicItem, effects) == 0x98);
static_assert(sizeof(MagicItem) == 0xD0);

struct Spell {
    // Must stay first: a Spell, its MagicItem and its Form then share one address, so a pointer to
    // one can be read as another.
    MagicItem magicItem;
    std::uint8_t unknownD0[0x60];
};
static_assert(sizeof(Spell) == 0x130);

}  // namespace host
