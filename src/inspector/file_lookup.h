#pragma once
// Which plugin file a form comes from: the one that defines it, and the one that changed it last.

#include "host/layouts/files.h"
#include "host/layouts/forms.h"

namespace inspector {

// The file that defines `form`, or null (also for a null form or one made while the game runs).
const host::FileRecord* FindDefiningFile(const host::DataHandler* dataHandler,
                                         const host::Form* form);

// The file that changed `form` last, or null.
const host::FileRecord* FindLastChangeFile(const host::DataHandler* dataHandler,
                                           const host::Form* form);

}  // namespace inspector
