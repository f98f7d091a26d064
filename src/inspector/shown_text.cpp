/*
 * Chooses the text for truths and for names that may be missing; the name helpers pass null on to
 * TextOrMissing, so the fallback is decided in one place.
 */
#include "inspector/shown_text.h"

#include "host/game_functions.h"
#include "host/pooled_string_text.h"
#include "inspector/file_lookup.h"
#include "labels/label_table.h"

namespace inspector {

using labels::Label;
using labels::LabelText;

const char* TruthText(bool value) {
    return LabelText(value ? Label::EXTRAINFO_TRUE : Label::EXTRAINFO_FALSE);
}

const char* TextOrMissing(const char* text) {
    // Null is tested before the first character is read; the order matters.
    return text != nullptr && *text != '\0' ? text : LabelText(Label::EXTRAINFO_NULL);
}

const char* FullNameOrMissing(const host::FullNameComponent* fullName) {
    return TextOrMissing(fullName != nullptr ? host::PooledStringText(fullName->name) : nullptr);
}

const char* DefiningFileNameOrMissing(const host::Form& form) {
    const host::FileRecord* file = FindDefiningFile(host::game::GetDataHandler(), &form);
    return TextOrMissing(file != nullptr ? file->name : nullptr);
}

}  // namespace inspector
