#pragma once
// Extra data: the typed items a reference, a cell or an item stack carries beside its form.

#include <cstddef>
#include <cstdint>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/forms.h"

namespace host {

struct InstanceData;
struct Npc;

enum class ExtraType : std::uint8_t {
    LeveledCreature = 0x2D,
    FactionChanges = 0x5B,
    TextDisplay = 0x99,
    InstanceData = 0xBA,
};

// Header of every extra-data item.
struct ExtraDataItem {
    void* vtable;
    ExtraDataItem* next;  // null ends the chain
    std::uint16_t flags;
    ExtraType type;
    std::uint8_t unknown13[5];
};
static_assert(offsetof(ExtraDataItem, next) == 0x08);
static_assert(offsetof(ExtraDataItem, flags) == 0x10);
static_assert(offsetof(ExtraDataItem, type) == 0x12);
static_assert(sizeof(ExtraDataItem) == 0x18);

inline constexpr std::size_t kExtraPresenceBytes = 0x1B;

struct ExtraDataList {
    std::uint32_t refCount;
    std::uint32_t unknown04;
    ExtraDataItem* head;
    void* tail;
    std::uint8_t* presence;  // kExtraPresenceBytes bytes, one bit per type
    // The 1.10.26 release declares a spin lock here; the game's own code holds its read-write
    // lock, and the extender's later releases re-declared it so.
    ReadWriteLock lock;

    // Whether an item of the type is in the list, without walking it.
    bool Has(ExtraType type) const {
        const auto t = static_cast<std::uint8_t>(type);
        return presence != nullptr && (presence[t >> 3] & (1u << (t & 7))) != 0;
    }
};
static_assert(offsetof(ExtraDataList, head) == 0x08);
static_assert(offsetof(ExtraDataList, tail) == 0x10);
static_assert(offsetof(ExtraDataList, presence) == 0x18);
static_assert(offsetof(ExtraDataList, lock) == 0x20);
static_assert(sizeof(ExtraDataList) == 0x28);

struct ExtraLeveledCreature {
    ExtraDataItem header;
    Npc* originalBase;
    Npc* templates[13];
};
static_assert(offsetof(ExtraLeveledCreature, originalBase) == 0x18);
static_assert(offsetof(ExtraLeveledCreature, templates) == 0x20);
static_assert(sizeof(ExtraLeveledCreature) == 0x88);

struct ExtraTextDisplay {
    ExtraDataItem header;
    PooledString name;
    void* message;
    void* quest;
    std::int32_t kind;
    std::uint32_t unknown34;
    void* replacements;
    std::uint16_t customNameLength;
    std::uint8_t unknown42[6];
};
static_assert(offsetof(ExtraTextDisplay, name) == 0x18);
static_assert(offsetof(ExtraTextDisplay, message) == 0x20);
static_assert(offsetof(ExtraTextDisplay, quest) == 0x28);
static_assert(offsetof(ExtraTextDisplay, kind) == 0x30);
static_assert(offsetof(ExtraTextDisplay, replacements) == 0x38);
static_assert(offsetof(ExtraTextDisplay, customNameLength) == 0x40);
static_assert(sizeof(ExtraTextDisplay) == 0x48);

struct ExtraFactionChanges {
    ExtraDataItem header;
    std::uint8_t removeCrime;
    std::uint8_t unknown19[7];
    HostArray<FactionRank> changes;
    Faction* crimeFaction;
};
static_assert(offsetof(ExtraFactionChanges, removeCrime) == 0x18);
static_assert(offsetof(ExtraFactionChanges, changes) == 0x20);
static_assert(offsetof(ExtraFactionChanges, crimeFaction) == 0x38);
static_assert(sizeof(ExtraFactionChanges) == 0x40);

// Declared up to its instance data.
struct ExtraInstanceData {
    ExtraDataItem header;
    Form* base;
    InstanceData* instance;
};
static_assert(offsetof(ExtraInstanceData, base) == 0x18);
static_assert(offsetof(ExtraInstanceData, instance) == 0x20);

}  // namespace host
