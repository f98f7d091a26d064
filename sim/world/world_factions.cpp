// Faction forms, the faction list of an actor base and the faction changes a reference carries as
// extra data: the lists of pairs the game keeps, in its memory.

#include <cstdint>
#include <cstring>

#include "game_numbers.h"
#include "stop.h"
#include "world/world.h"

namespace sim {

using namespace game_numbers;

namespace {

// The game's array grows as the game's does: into a larger block, the old one left behind.
void AppendPair(WorldArena& arena, host::HostArray<host::FactionRank>& pairs,
                host::Faction* faction, std::int8_t rank) {
    if (pairs.count == pairs.capacity) {
        const std::uint32_t capacity = pairs.capacity == 0 ? 4 : pairs.capacity * 2;
        auto* grown =
            static_cast<host::FactionRank*>(arena.Allocate(capacity * sizeof(host::FactionRank)));
        if (pairs.count != 0) {
            std::memcpy(grown, pairs.elements, pairs.count * sizeof(host::FactionRank));
        }
        pairs.elements = grown;
        pairs.capacity = capacity;
    }
    host::FactionRank& pair = pairs.elements[pairs.count++];
    pair.faction = faction;
    pair.rank = rank;
}

}  // namespace

host::Faction* World::AddFaction(std::uint32_t formId, std::string_view name) {
    auto* faction = reinterpret_cast<host::Faction*>(AddForm(form_type::kFaction, formId));
    if (!name.empty()) {
        SetFullName(&faction->form, name);
    }
    return faction;
}

void World::SetVendor(host::Faction* faction, bool vendor) {
    CheckKind(faction, form_type::kFaction, "a faction");
    faction->flags =
        vendor ? faction->flags | faction_flags::kVendor : faction->flags & ~faction_flags::kVendor;
}

void World::AddBaseFaction(host::Npc* npc, host::Faction* faction, std::int8_t rank) {
    CheckKind(npc, form_type::kNpc, "an actor base");
    if (faction != nullptr) {
        CheckKind(faction, form_type::kFaction, "a faction");
    }
    AppendPair(arena_, npc->baseData.factions, faction, rank);
}

host::ExtraFactionChanges* World::AddFactionChange(host::Reference* reference,
                                                   host::Faction* faction, std::int8_t rank) {
    if (!IsReference(reference)) {
        StopSimulation("world", "%p is not a reference of this world",
                       static_cast<const void*>(reference));
    }
    if (faction != nullptr) {
        CheckKind(faction, form_type::kFaction, "a faction");
    }
    auto* changes = reinterpret_cast<host::ExtraFactionChanges*>(
        FindOrAddExtra(reference, extra_type::kFactionChanges, sizeof(host::ExtraFactionChanges)));
    AppendPair(arena_, changes->changes, faction, rank);
    return changes;
}

}  // namespace sim
