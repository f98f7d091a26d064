/*
 * Turns the console's handle into a counted reference, gives that count back, and finds the form
 * and extra data behind a reference.
 */
#include "inspector/selected_reference.h"

#include <atomic>

#include "host/game_functions.h"

namespace inspector {

host::Reference* AcquireSelectedReference() {
    return host::game::ReferenceFromHandle(host::game::ConsoleReferenceHandle());
}

void ReleaseReference(host::Reference* reference) {
    std::atomic_ref<std::uint32_t> count(reference->handleCountWord);
    // fetch_sub returns the word before the subtraction, so 1 is taken off again to get the new
    // one. The mask drops the bits that are not count.
    const std::uint32_t remaining = count.fetch_sub(1) - 1;
    if ((remaining & host::Reference::kHandleCountMask) == 0) {
        host::CallVirtual<host::Reference::kDestroySlot, void>(&reference->handlePart);
    }
}

host::ExtraDataItem* FindReferenceExtraData(host::Reference* reference, host::ExtraType type) {
    if (reference->extraData == nullptr) {
        return nullptr;
    }
    return host::game::FindExtraDataByType(reference->extraData, type);
}

host::Form* EffectiveBase(host::Reference* reference) {
    const auto* leveled = reinterpret_cast<const host::ExtraLeveledCreature*>(
        FindReferenceExtraData(reference, host::ExtraType::LeveledCreature));
    // Without this extra data, or with a null base in it, the reference's own base form is used.
    if (leveled != nullptr && leveled->originalBase != nullptr) {
        return &leveled->originalBase->form;
    }
    return reference->baseForm;
}

}  // namespace inspector
