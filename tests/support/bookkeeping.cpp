/*
 * Flattens the simulated game's counts and lock words into a map of named numbers, and lists what
 * changed between two such maps. The snapshot walks the forms for references and actors, then the
 * instance data, then the game-wide totals. Names are built from form ids, list positions and
 * addresses, so two snapshots compare meaningfully only when both come from the same running game.
 */
#include "bookkeeping.h"

#include <sstream>

#include "game_numbers.h"
#include "host/layouts/magic.h"
#include "host/layouts/references.h"
#include "world/world_items.h"

using namespace sim::game_numbers;

namespace testing_support {
namespace {

// Without padding: form id 0x00012E46 becomes "12E46", giving names such as "reference 12E46 count
// word".
std::string Hex(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex << std::uppercase << value;
    return out.str();
}

void NoteLock(Bookkeeping& book, const std::string& name, const host::SpinLock& lock) {
    book[name + " owner"] = lock.ownerThreadId;
    book[name + " recursion"] = lock.recursionCount;
}

void NoteLock(Bookkeeping& book, const std::string& name, const host::ReadWriteLock& lock) {
    book[name + " writer"] = lock.writerThreadId;
    book[name + " word"] = lock.lockWord;
}

}  // namespace

Bookkeeping TakeBookkeeping(sim::Game& game) {
    sim::World& world = game.GetWorld();
    Bookkeeping book;
    for (host::Form* form : world.Forms()) {
        if (!world.IsReference(form)) {
            continue;
        }
        auto* reference = reinterpret_cast<host::Reference*>(form);
        const std::string name = "reference " + Hex(form->formId);
        book[name + " count word"] = world.CountWord(reference);
        book[name + " destroy calls"] = world.DestroyCalls(reference);
        if (reference->inventory != nullptr) {
            NoteLock(book, name + " inventory lock", reference->inventory->lock);
        }
        // Process data and active effects are read through host::Actor, so a reference of another
        // kind must leave before the cast below.
        if (world.KindOf(form) != form_type::kActor) {
            continue;
        }
        auto* actor = reinterpret_cast<host::Actor*>(reference);
        if (actor->process != nullptr && actor->process->data != nullptr) {
            NoteLock(book, name + " equipped lock", actor->process->data->equippedLock);
        }
        if (const host::ActiveEffectList* effects = world.ActiveEffectListOf(actor)) {
            book[name + " effects in use"] = effects->inUse;
            for (std::uint32_t i = 0; i < effects->effects.count; ++i) {
                // Null slots are skipped but still use up their index, so an effect in slot 2
                // keeps the name "effect 2" when slot 1 is empty.
                if (const host::ActiveEffect* effect = effects->effects.elements[i]) {
                    book[name + " effect " + std::to_string(i) + " count"] = effect->refCount;
                }
            }
        }
    }
    std::map<std::uintptr_t, const host::InstanceData*> instances;
    for (const auto& [instance, state] : world.Items().instances) {
        instances[reinterpret_cast<std::uintptr_t>(instance)] = instance;
        book["instance " + Hex(reinterpret_cast<std::uintptr_t>(instance)) + " destroy calls"] =
            state.destroyCalls;
    }
    for (const auto& [address, instance] : instances) {
        book["instance " + Hex(address) + " count"] = instance->refCount;
    }
    book["live host arrays"] = world.LiveHostArrays();
    book["live main-heap blocks"] = static_cast<std::int64_t>(game.GetMenus().LiveHeapBlocks());
    NoteLock(book, "menu event source lock", game.GetMenus().MenuOpenCloseSource()->lock);
    return book;
}

std::string Differences(const Bookkeeping& before, const Bookkeeping& after) {
    std::string differences;
    // A name missing from `before` counts as 0: an instance first seen afterwards with a count of
    // 2 gives "0 -> 2", while its 0 destroy calls give no line.
    for (const auto& [name, value] : after) {
        const auto found = before.find(name);
        const std::int64_t was = found != before.end() ? found->second : 0;
        if (value != was) {
            differences +=
                name + ": " + std::to_string(was) + " -> " + std::to_string(value) + "\n";
        }
    }
    return differences;
}

}  // namespace testing_support
