// Lists what the actor has equipped under its header: one entry per occupied slot, naming the
// item and its record type, opening into the item's description, its slot and its file.

#include <cstddef>
#include <cstdint>

#include "host/game_functions.h"
#include "host/item_functions.h"
#include "host/pooled_string_text.h"
#include "host/ui_operations.h"
#include "inspector/info_entry.h"
#include "inspector/item_details.h"
#include "inspector/sections.h"
#include "inspector/shown_text.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"
#include "labels/name_tables.h"

namespace inspector {
namespace {

using labels::Label;
using labels::LabelText;

// The player in first-person view wears what the first-person equipment data holds; everyone
// else, and the player seen from outside, what the actor's own equipment data holds.
host::EquipmentData* ShownEquipment(host::Actor* actor) {
    if (actor->reference.form.formId == host::kPlayerFormId) {
        const host::PlayerCamera* camera = host::game::GetPlayerCamera();
        if (camera != nullptr && host::game::IsFirstPerson(*camera)) {
            return host::game::FirstPersonEquipmentOf(actor);
        }
    }
    return actor->equipment;
}

const char* FormTypeText(const host::Form& form) {
    return labels::FormTypeName(static_cast<std::uint32_t>(form.formType));
}

void AppendEquippedItem(GFxValue* list, GFxMovieView* movie, TextBuffer& text, host::Actor* actor,
                        host::Form* item, std::size_t slot) {
    const host::FullNameComponent* fullName = host::game::FullNameOf(item);
    GFxValue entry = NewEntry(movie);
    const ReleaseOnExit releaseEntry(&entry);
    SetStringMember(
        &entry, movie, "text",
        text.Format("%s(%s)", fullName != nullptr ? host::PooledStringText(fullName->name) : "",
                    FormTypeText(*item)));
    SetFilterFlag(&entry, kFilterStandard);

    GFxValue sub = NewList(movie);
    const ReleaseOnExit releaseSub(&sub);
    if (item->formType == host::FormType::ArmorAddon) {
        // An armour addon has no inventory description: its name, ID and type stand for it.
        AppendItemIdentity(&sub, movie, text, item);
    } else {
        AppendItemDetails(&sub, movie, actor, item);
    }
    AddInfoLine(
        &sub, movie,
        text.Format("%s: %d", LabelText(Label::EQUIPMENTINFO_SLOTINDEX), static_cast<int>(slot)),
        kFilterStandard);
    AddInfoLine(
        &sub, movie,
        text.Format("%s: %s", LabelText(Label::EXTRAINFO_MOD), DefiningFileNameOrMissing(*item)),
        kFilterStandard);
    AttachSubList(&entry, &sub);
    AppendAndRelease(list, &entry);
}

}  // namespace

void AppendEquipmentSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                            std::int32_t* count) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    auto* actor = reinterpret_cast<host::Actor*>(reference);
    host::EquipmentData* equipment = ShownEquipment(actor);
    if (equipment == nullptr) {
        return;
    }
    TextBuffer text;
    // Made for the first occupied slot only: with none, the header opens into nothing.
    GFxValue list = host::ui::UndefinedValue();
    const ReleaseOnExit releaseList(&list);
    const auto made = [&list] { return host::ui::TypeOf(list) != host::ui::ValueType::Undefined; };
    for (std::size_t slot = 0; slot < host::kEquipmentSlotCount; ++slot) {
        host::Form* item = equipment->slots[slot].item;
        if (item == nullptr) {
            continue;
        }
        ++*count;
        if (!made()) {
            list = NewList(movie);
        }
        AppendEquippedItem(&list, movie, text, actor, item, slot);
    }
    if (made()) {
        AttachSubList(header, &list);
    }
}

}  // namespace inspector
