// Actors' processes and process data, perk forms with their levels, and the game's perk walk,
// which hands a visitor the records of an actor's perks one by one.

#include <cstdint>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "image/game_slots.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_host_functions.h"

namespace sim {

using namespace game_numbers;

namespace {

// The visitor's one operation as the game calls it: the visitor, then the record; 1 goes on,
// 0 ends the walk.
using VisitOperation = std::uint32_t(HOSTCALL*)(void* visitor, const host::PerkRank* record);

// The game reads the actor's own perk data and calls the visitor through its table: anything but
// one of its actors, or a visitor without a table, would send it through garbage.
void HOSTCALL VisitActorPerks(host::Actor* actor, void* visitor) {
    World* world = CurrentWorld();
    if (world == nullptr) {
        StopSimulation("game", "VisitActorPerks ran with no world");
    }
    if (world->KindOf(actor) != form_type::kActor) {
        StopSimulation("game", "VisitActorPerks: %p is not an actor of the world",
                       static_cast<void*>(actor));
    }
    if (visitor == nullptr) {
        StopSimulation("game", "VisitActorPerks: a null visitor");
    }
    auto* const* table = *static_cast<VisitOperation* const*>(visitor);
    if (table == nullptr) {
        StopSimulation("game", "VisitActorPerks: the visitor %p has no table", visitor);
    }
    world->NotePerkWalk();
    for (const host::PerkRank* record : world->PerkRecordsOf(actor)) {
        const std::uint32_t goOn = table[slots::kPerkVisitorVisit](visitor, record);
        if (goOn == 0) {
            return;
        }
        if (goOn != 1) {
            StopSimulation("game", "VisitActorPerks: the visitor answered %u, not 0 or 1", goOn);
        }
    }
}

}  // namespace

void InstallPerkHostFunctions(HostImage& image) {
    image.SetFunction(image.Column().VisitActorPerks,
                      reinterpret_cast<const void*>(&VisitActorPerks));
}

void World::SetActorProcess(host::Actor* actor, ActorProcess process) {
    CheckKind(actor, form_type::kActor, "an actor");
    if (process == ActorProcess::None) {
        actor->process = nullptr;
        return;
    }
    if (actor->process == nullptr) {
        actor->process = Allocate<host::Process>();
    }
    if (process == ActorProcess::WithoutData) {
        actor->process->data = nullptr;
    } else if (actor->process->data == nullptr) {
        actor->process->data = Allocate<host::ProcessData>();
    }
}

host::Perk* World::AddPerk(std::uint32_t formId, std::string_view name, std::uint8_t level) {
    auto* perk = reinterpret_cast<host::Perk*>(AddForm(form_type::kPerk, formId));
    perk->level = level;
    if (!name.empty()) {
        SetFullName(&perk->form, name);
    }
    return perk;
}

// Each record lies in the game's memory, where the visitor may look at it.
void World::AddPerkRecord(host::Actor* actor, host::Perk* perk, std::uint8_t rank) {
    CheckKind(actor, form_type::kActor, "an actor");
    if (perk != nullptr) {
        CheckKind(perk, form_type::kPerk, "a perk");
    }
    auto* record = Allocate<host::PerkRank>();
    record->perk = perk;
    record->rank = static_cast<std::int8_t>(rank);
    perkRecords_[actor].push_back(record);
}

const std::vector<host::PerkRank*>& World::PerkRecordsOf(const host::Actor* actor) const {
    static const std::vector<host::PerkRank*> kNone;
    const auto found = perkRecords_.find(actor);
    return found != perkRecords_.end() ? found->second : kNone;
}

}  // namespace sim
