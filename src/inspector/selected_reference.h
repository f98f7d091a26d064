#pragma once
// The reference selected in the console, held with its count raised for one native call.

#include "host/layouts/references.h"

namespace inspector {

// Looks the console's selection up; null when nothing is selected or the handle is stale.
// The reference comes with one more count, which ReleaseReference gives back.
host::Reference* AcquireSelectedReference();

// Drops the count the lookup added; the game's destroy runs when none is left.
void ReleaseReference(host::Reference* reference);

// The console's selection for one native call, its count given back when the hold ends, on
// every path: the call may end half-way when memory runs out. The game's destroy, which a last
// count runs, never throws.
class SelectedReferenceHold {
public:
    SelectedReferenceHold() : reference_(AcquireSelectedReference()) {}
    ~SelectedReferenceHold() {
        if (reference_ != nullptr) {
            ReleaseReference(reference_);
        }
    }
    SelectedReferenceHold(const SelectedReferenceHold&) = delete;
    SelectedReferenceHold& operator=(const SelectedReferenceHold&) = delete;

    // Null when nothing is selected.
    host::Reference* Get() const { return reference_; }

private:
    host::Reference* reference_;
};

// The form the reference was made from: the base a leveled list chose, when there is one.
host::Form* EffectiveBase(host::Reference* reference);

// Extra data of `type` on the reference, or null.
host::ExtraDataItem* FindReferenceExtraData(host::Reference* reference, host::ExtraType type);

}  // namespace inspector
