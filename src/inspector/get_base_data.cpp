// "GetBaseData": form IDs, record types, names and files of the reference selected in the
// console and of its base, and the reference's address, as string members of one object.

#include <cinttypes>

#include "host/game_functions.h"
#include "host/pooled_string_text.h"
#include "host/ui_operations.h"
#include "inspector/call_trace.h"
#include "inspector/file_lookup.h"
#include "inspector/info_entry.h"
#include "inspector/selected_reference.h"
#include "inspector/text_buffer.h"
#include "labels/name_tables.h"
#include "ui/native_function.h"

namespace {

// Stands in for a missing file, so the file members are set to a text in either case instead of
// being left off the object.
constexpr const char* kNoFile = "undefined";

const char* FileName(const host::FileRecord* file) {
    return file != nullptr ? file->name : kNoFile;
}

// The display name, unless display-text extra data replaces it (even with an empty text).
const char* ReferenceName(host::Reference* reference) {
    // An override with an empty text is still returned here. DescribeReference then omits
    // "refName"; it does not fall back to the display name.
    if (const auto* text = reinterpret_cast<const host::ExtraTextDisplay*>(
            inspector::FindReferenceExtraData(reference, host::ExtraType::TextDisplay))) {
        return host::PooledStringText(text->name);
    }
    return host::game::ReferenceDisplayName(reference);
}

// The base's full name, when it has a full-name component whose stored name is not empty.
const char* BaseName(host::Form* base) {
    // Null tells DescribeReference to leave "baseName" out. The stored name is tested before the
    // build-specific return, so both builds skip a base whose stored name is empty, even where the
    // text itself comes from the component's virtual getter.
    host::FullNameComponent* fullName = host::game::FullNameOf(base);
    if (fullName == nullptr) {
        return nullptr;
    }
    const char* stored = host::PooledStringText(fullName->name);
    if (*stored == '\0') {
        return nullptr;
    }
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    return stored;
#else
    return host::CallVirtual<host::FullNameComponent::kTextSlot, const char*>(fullName);
#endif
}

// `result` must already be an object, because each value is set as a member on it. IDs are padded
// to eight hex digits: form ID 0x2D5 reads "000002D5". The address is padded to sixteen and has no
// "0x" prefix.
void DescribeReference(host::Reference* reference, GFxValue* result, GFxMovieView* movie) {
    inspector::TextBuffer text;
    host::Form* base = inspector::EffectiveBase(reference);
    const host::DataHandler* files = host::game::GetDataHandler();
    // One buffer formats the IDs and the address, so each formatted text is handed to the movie
    // before the next Format call.
    const auto set = [&](const char* member, const char* value) {
        inspector::SetStringMember(result, movie, member, value);
    };

    set("refFormID", text.Format("%08X", reference->form.formId));
    set("refFormType", labels::FormTypeName(static_cast<std::uint8_t>(reference->form.formType)));
    set("baseFormID", text.Format("%08X", base->formId));
    set("baseFormType", labels::FormTypeName(static_cast<std::uint8_t>(base->formType)));
    const char* referenceName = ReferenceName(reference);
    // Null and empty are both tested because ReferenceName can pass on an empty override; the
    // member is then absent, not an empty string.
    if (referenceName != nullptr && *referenceName != '\0') {
        set("refName", referenceName);
    }
    if (const char* baseName = BaseName(base)) {
        set("baseName", baseName);
    }
    set("baseDefineModName", FileName(inspector::FindDefiningFile(files, base)));
    set("refDefineModName", FileName(inspector::FindDefiningFile(files, &reference->form)));
    set("refMemory", text.Format("%016" PRIX64, static_cast<std::uint64_t>(
                                                    reinterpret_cast<std::uintptr_t>(reference))));
    set("baseLastChangeModName", FileName(inspector::FindLastChangeFile(files, base)));
}

}  // namespace

void Zephyrlens_GetBaseData::Invoke(host::ui::FunctionCall* call) {
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    const inspector::CallTrace trace("Zephyrlens_GetBaseData::Invoke");
#endif
    // Held as a local, so the hold spans the whole description and ends only when Invoke returns.
    const inspector::SelectedReferenceHold selected;
    // With nothing selected the call's result stays as it was; no empty object is made.
    if (selected.Get() == nullptr) {
        return;
    }
    host::ui::CreateObject(host::ui::MovieRoot(call->movie), call->result);
    DescribeReference(selected.Get(), call->result, call->movie);
}
