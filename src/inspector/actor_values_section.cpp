// Lists the actor values the actor stores under their header: one entry per name, in byte order
// of the names, each opening into its kind, ID, stored and current values and file.

#include <algorithm>
#include <cstring>
#include <string>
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
    std::size_t name;  // where the section's own copy starts in the list's names
    const host::ActorValueInfo* form;
    float baseValue;  // what the actor stores
    float currentValue;
};

// One record per name in byte order of the names, as a map by name would hold them: bytes
// compare as unsigned values, a prefix first (upper case before lower case, the empty name
// before every other), and the first record of a name wins. Kept in one array, sorted once,
// with the names copied as the game gives them into one block of their own: the game's texts
// are not read again once the next one is asked for.
struct ActorValueList {
    std::vector<ActorValueRecord> records;
    std::string names;  // each name and its zero byte

    const char* NameOf(const ActorValueRecord& record) const { return names.data() + record.name; }
};

// Room for names of this length on average: one block for the whole list, as a rule.
constexpr std::size_t kNameBytesReserved = 32;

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
    values.records.reserve(stored.count);
    values.names.reserve(std::size_t{stored.count} * kNameBytesReserved);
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
        values.records.push_back({values.names.size(), actorValue, pair.value, current});
        values.names.append(ActorValueName(actorValue));
        values.names.push_back('\0');
    }
    // Stable, so the first record of a name stays the first of its run and is the one kept.
    const auto compare = [&values](const ActorValueRecord& a, const ActorValueRecord& b) {
        return std::strcmp(values.NameOf(a), values.NameOf(b));
    };
    std::vector<ActorValueRecord>& records = values.records;
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
    records.erase(std::unique(records.begin(), records.end(),
                              [&](const auto& a, const auto& b) { return compare(a, b) == 0; }),
                  records.end());
    return values;
}

void AppendActorValue(GFxValue* list, GFxMovieView* movie, TextBuffer& text, const char* name,
                      const ActorValueRecord& record) {
    GFxValue entry = NewEntry(movie);
    const ReleaseOnExit releaseEntry(&entry);
    SetStringMember(&entry, movie, "text", text.Format("%s", name));
    SetFilterFlag(&entry, kFilterStandard);
    GFxValue sub = NewList(movie);
    const ReleaseOnExit releaseSub(&sub);
    const auto add = [&](const char* line) { AddInfoLine(&sub, movie, line, kFilterStandard); };
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), name));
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
    if (values.records.empty()) {
        return;
    }
    GFxValue list = NewList(movie);
    const ReleaseOnExit releaseList(&list);
    for (const ActorValueRecord& record : values.records) {
        ++*count;
        AppendActorValue(&list, movie, text, values.NameOf(record), record);
    }
    AttachSubList(header, &list);
}

}  // namespace inspector
