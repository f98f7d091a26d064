#include "host/item_functions.h"

#include <atomic>

namespace host::game {

void ReleaseObjectInstance(ObjectInstance& record) {
    InstanceData* instance = record.instance;
    record.instance = nullptr;
    if (instance == nullptr) {
        return;
    }
    // Other threads hold the same instance data: only the holder that drops the last count
    // destroys it, as the game's own release does on both runtimes. Leaving it undestroyed at no
    // count would lose it to the game for good.
    if (std::atomic_ref<std::uint32_t>(instance->refCount).fetch_sub(1) == 1) {
        CallVirtual<InstanceData::kDestructorSlot, void*>(instance, InstanceData::kDestructorFree);
    }
}

}  // namespace host::game
