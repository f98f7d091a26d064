// Lists the actor values the actor stores under their header: one entry per name, in byte order
// of the names, each opening into its kind, ID, stored and current values and file.

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/game_functions.h"
#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "inspector/shown_text.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"
#include "labels/name_tables.h"

namespace inspector {
namespace {

using labels::Label;
using labels::LabelText;

struct ActorValueRecord {
    const char* name;  // the game's text, which outlives the call
    const host::ActorValueInfo* form;
    float baseValue;  // what the actor stores
    float currentValue;
};

// One record per name in byte order of the names, as a map by name would hold them: bytes
// compare as unsigned values, a prefix first (upper case before lower case, the empty name
// before every other), and the first record of a name wins. Kept in one array, sorted once.
using ActorValueList = std::vector<ActorValueRecord>;

bool NameBefore(const ActorValueRecord& a, const ActorValueRecord& b) {
    return std::strcmp(a.name, b.name) < 0;
}

bool SameName(const ActorValueRecord& a, const ActorValueRecord& b) {
    return std::strcmp(a.name, b.name) == 0;
}

const char* NonEmptyOrNull(const char* text) {
    return text != nullptr && *text != '\0' ? text : nullptr;
}

// The shown name, else the stored one, else the empty text.
const char* ActorValueName(const host::ActorValueInfo* actorValue) {
    if (const char* shown = NonEmptyOrNull(host::game::ActorValueDisplayName(actorValue))) {
        return shown;
    }
    return actorValue->storedName != nullptr ? actorValue->storedName : "";
}

ActorValueList CollectActorValues(host::Actor* actor) {
    ActorValueList values;
    const host::HostArray<host::StoredActorValue>& stored = actor->actorValues;
    values.reserve(stored.count);
    for (std::uint32_t index = 0; index < stored.count; ++index) {
        const host::StoredActorValue& pair = stored.elements[index];
        const host::Form* form = host::game::FormFromID(pair.actorValueFormId);
        if (form == nullptr || form->formType != host::FormType::ActorValue) {
            continue;
        }
        const auto* actorValue = reinterpret_cast<const host::ActorValueInfo*>(form);
        const float current = host::game::CurrentActorValue(actor, actorValue);
        // -0.0 equals zero and NaN equals nothing: a NaN keeps its actor value listed.
        if (pair.value == 0.0f && current == 0.0f) {
            continue;
        }
        values.push_back({ActorValueName(actorValue), actorValue, pair.value, current});
    }
    // Stable, so the first record of a name stays the first of its run and is the one kept.
    std::stable_sort(values.begin(), values.end(), NameBefore);
    values.erase(std::unique(values.begin(), values.end(), SameName), values.end());
    return values;
}

void AppendActorValue(GFxValue* list, GFxMovieView* movie, TextBuffer& text,
                      const ActorValueRecord& record) {
    GFxValue entry = NewEntry(movie);
    SetStringMember(&entry, movie, "text", text.Format("%s", record.name));
    SetFilterFlag(&entry, kFilterStandard);
    GFxValue sub = NewList(movie);
    const auto add = [&](const char* line) { AddInfoLine(&sub, movie, line, kFilterStandard); };
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), record.name));
    add(text.Format("%s: %s", LabelText(Label::AVINFO_TYPE),
                    labels::ActorValueTypeName(static_cast<std::uint32_t>(record.form->kind))));
    add(text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), record.form->form.formId));
    add(text.Format("%s: %.2f", LabelText(Label::AVINFO_BASEVALUE),
                    static_cast<double>(record.baseValue)));
    add(text.Format("%s: %.2f", LabelText(Label::AVINFO_CURRENTVALUE),
                    static_cast<double>(record.currentValue)));
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_MOD),
                    DefiningFileNameOrMissing(record.form->form)));
    AttachSubList(&entry, &sub);
    AppendAndRelease(list, &entry);
}

}  // namespace

void AppendActorValuesSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                              std::int32_t* count) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    TextBuffer text;
    const ActorValueList values = CollectActorValues(reinterpret_cast<host::Actor*>(reference));
    if (values.empty()) {
        return;
    }
    GFxValue list = NewList(movie);
    for (const ActorValueRecord& record : values) {
        ++*count;
        AppendActorValue(&list, movie, text, record);
    }
    AttachSubList(header, &list);
}

}  // namespace inspector
