#pragma once
// The texts a description shows for values that may be missing, and for truths: an empty text
// and a missing one both read as the text of EXTRAINFO_NULL.

#include "host/layouts/forms.h"

namespace inspector {

// The text of EXTRAINFO_TRUE or EXTRAINFO_FALSE.
const char* TruthText(bool value);

const char* TextOrMissing(const char* text);
// The name a full-name component holds (the component may be null).
const char* FullNameOrMissing(const host::FullNameComponent* fullName);
// The name of the file that defines the form.
const char* DefiningFileNameOrMissing(const host::Form& form);

}  // namespace inspector
