/*
 * Builds the UI objects and arrays that carry the inspector's lines. A line starts as an undefined
 * value, is made an object on the movie, receives its members and is appended last; a header may
 * also take a sub-list on the way. Local values are held until a container takes them, so the
 * attach and append helpers release the local hold themselves.
 */
#include "inspector/info_entry.h"

#include "host/ui_operations.h"

namespace inspector {

void SetStringMember(GFxValue* object, GFxMovieView* movie, const char* name, const char* text) {
    // Set to undefined first, so the release guard never sees an uninitialised value. The guard
    // drops the local hold after the member is set.
    GFxValue string = host::ui::UndefinedValue();
    const ReleaseOnExit releaseString(&string);
    host::ui::CreateString(host::ui::MovieRoot(movie), &string, text);
    host::ui::SetMember(object, name, &string);
}

void SetFilterFlag(GFxValue* entry, std::uint32_t flag) {
    const GFxValue value = host::ui::UIntValue(flag);
    host::ui::SetMember(entry, "filterFlag", &value);
}

void AddInfoLine(GFxValue* list, GFxMovieView* movie, const char* text, std::uint32_t flag) {
    GFxValue entry = NewEntry(movie);
    const ReleaseOnExit releaseEntry(&entry);
    SetStringMember(&entry, movie, "text", text);
    SetFilterFlag(&entry, flag);
    AppendAndRelease(list, &entry);
}

GFxValue NewEntry(GFxMovieView* movie) {
    GFxValue entry = host::ui::UndefinedValue();
    host::ui::CreateObject(host::ui::MovieRoot(movie), &entry);
    return entry;
}

GFxValue NewList(GFxMovieView* movie) {
    GFxValue list = host::ui::UndefinedValue();
    host::ui::CreateArray(host::ui::MovieRoot(movie), &list);
    return list;
}

// The header is given the list before the hold is dropped; the reverse order could free the list
// first.
void AttachSubList(GFxValue* header, GFxValue* list) {
    host::ui::SetMember(header, "extraInfo", list);
    host::ui::Release(list);
}

void AppendAndRelease(GFxValue* list, GFxValue* entry) {
    host::ui::Append(list, entry);
    host::ui::Release(entry);
}

void SetHeaderText(GFxValue* header, GFxMovieView* movie, const char* text) {
    SetStringMember(header, movie, "text", text);
    SetFilterFlag(header, kFilterStandard);
}

// Both `header` and `reference` are dereferenced, so neither may be null; only the movie is tested
// for that.
bool CanBuildSection(const GFxValue* header, GFxMovieView* movie,
                     const host::Reference* reference) {
    return host::ui::TypeOf(*header) == host::ui::ValueType::Object &&
           reference->form.formType == host::FormType::Actor && movie != nullptr;
}

}  // namespace inspector
