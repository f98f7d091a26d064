// Actor-value forms with their kinds and names, the actor-value list an actor stores, and the
// game's display-name function for actor values.

#include <algorithm>
#include <cstring>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_host_functions.h"

namespace sim {

using namespace game_numbers;

namespace {

// The buffer of a game that gives every actor-value name in the same place.
constexpr std::size_t kNameBufferSize = 256;

// The game reads the form's own name: anything but one of its actor-value forms would be misread.
const char* HOSTCALL ActorValueDisplayName(const host::ActorValueInfo* actorValue) {
    World* world = CurrentWorld();
    if (world == nullptr) {
        StopSimulation("game", "ActorValueDisplayName ran with no world");
    }
    if (world->KindOf(actorValue) != form_type::kActorValue) {
        StopSimulation("game", "ActorValueDisplayName: %p is not an actor-value form of the world",
                       static_cast<const void*>(actorValue));
    }
    return world->ActorValueDisplayNameOf(actorValue);
}

}  // namespace

void InstallActorValueHostFunctions(HostImage& image) {
    image.SetFunction(image.Column().ActorValueDisplayName,
                      reinterpret_cast<const void*>(&ActorValueDisplayName));
}

host::ActorValueInfo* World::AddActorValue(std::uint32_t formId, host::ActorValueKind kind,
                                           std::string_view name) {
    auto* actorValue =
        reinterpret_cast<host::ActorValueInfo*>(AddForm(form_type::kActorValue, formId));
    actorValue->kind = kind;
    if (!name.empty()) {
        SetFullName(&actorValue->form, name);
    }
    return actorValue;
}

void World::SetStoredName(host::ActorValueInfo* actorValue, std::string_view name) {
    CheckKind(actorValue, form_type::kActorValue, "an actor-value form");
    auto* text = static_cast<char*>(Arena().Allocate(name.size() + 1));
    std::memcpy(text, name.data(), name.size());
    actorValue->storedName = text;
}

// The full name's text; a name never set gives nothing.
const char* World::ActorValueDisplayNameOf(const host::ActorValueInfo* actorValue) const {
    const char* name =
        actorValue->fullName.entry != nullptr ? PooledStringText(actorValue->fullName) : nullptr;
    if (name == nullptr || actorValueNameBuffer_ == nullptr) {
        return name;
    }
    const std::size_t length = std::min<std::size_t>(std::strlen(name), kNameBufferSize - 1);
    std::memcpy(actorValueNameBuffer_, name, length);
    actorValueNameBuffer_[length] = '\0';
    return actorValueNameBuffer_;
}

void World::GiveActorValueNamesInOneBuffer() {
    if (actorValueNameBuffer_ == nullptr) {
        actorValueNameBuffer_ = static_cast<char*>(Arena().Allocate(kNameBufferSize));
    }
}

// The game's array grows as the game's does: into a larger block, the old one left behind.
void World::AddStoredActorValue(host::Actor* actor, std::uint32_t formId, float value) {
    CheckKind(actor, form_type::kActor, "an actor");
    host::HostArray<host::StoredActorValue>& values = actor->actorValues;
    if (values.count == values.capacity) {
        const std::uint32_t capacity = values.capacity == 0 ? 4 : values.capacity * 2;
        auto* grown = static_cast<host::StoredActorValue*>(
            Arena().Allocate(capacity * sizeof(host::StoredActorValue)));
        if (values.count != 0) {
            std::memcpy(grown, values.elements, values.count * sizeof(host::StoredActorValue));
        }
        values.elements = grown;
        values.capacity = capacity;
    }
    values.elements[values.count++] = host::StoredActorValue{formId, value};
}

}  // namespace sim
