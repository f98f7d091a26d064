#include "inspector/info_entry.h"

#include "host/ui_operations.h"

namespace inspector {

void SetStringMember(GFxValue* object, GFxMovieView* movie, const char* name, const char* text) {
    GFxValue string = host::ui::UndefinedValue();
    host::ui::CreateString(host::ui::MovieRoot(movie), &string, text);
    host::ui::SetMember(object, name, &string);
    host::ui::Release(&string);
}

void SetFilterFlag(GFxValue* entry, std::uint32_t flag) {
    const GFxValue value = host::ui::UIntValue(flag);
    host::ui::SetMember(entry, "filterFlag", &value);
}

void AddInfoLine(GFxValue* list, GFxMovieView* movie, const char* text, std::uint32_t flag) {
    GFxValue entry = host::ui::UndefinedValue();
    host::ui::CreateObject(host::ui::MovieRoot(movie), &entry);
    SetStringMember(&entry, movie, "text", text);
    SetFilterFlag(&entry, flag);
    host::ui::Append(list, &entry);
    host::ui::Release(&entry);
}

}  // namespace inspector
