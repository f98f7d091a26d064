// Lists the magic effects active on the actor under their header: one entry per effect in the
// game's order, an inactive one flagged apart, each opening into its magic effect, timing,
// strength, state, modified actor value and the item that applied it.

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

// The shown name, else the stored one; null when both are missing or empty.
const char* ModifiedActorValueName(const host::ActorValueInfo* actorValue) {
    if (actorValue == nullptr) {
        return nullptr;
    }
    const char* shown = host::game::ActorValueDisplayName(actorValue);
    if (shown != nullptr && *shown != '\0') {
        return shown;
    }
    const char* stored = actorValue->storedName;
    return stored != nullptr && *stored != '\0' ? stored : nullptr;
}

// The list's in-use count, raised for as long as the hold lasts.
class InUseHold {
public:
    explicit InUseHold(host::ActiveEffectList* effects) : effects_(effects) { ++effects_->inUse; }
    ~InUseHold() { --effects_->inUse; }
    InUseHold(const InUseHold&) = delete;
    InUseHold& operator=(const InUseHold&) = delete;

private:
    host::ActiveEffectList* effects_;
};

bool IsDetrimental(const host::MagicEffect* effect) {
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    return (effect->effectFlags & host::MagicEffect::kEffectDetrimental) != 0;
#else
    return (effect->form.flags & host::MagicEffect::kEffectDetrimental) != 0;
#endif
}

void AppendEffect(GFxValue* list, GFxMovieView* movie, TextBuffer& text,
                  const host::ActiveEffect& active, host::MagicEffect* effect) {
    const char* name = FullNameOrMissing(host::game::FullNameOfMagicEffect(effect));
    const bool inactive = (active.flags & host::ActiveEffect::kFlagInactive) != 0;
    GFxValue entry = NewEntry(movie);
    const ReleaseOnExit releaseEntry(&entry);
    SetStringMember(&entry, movie, "text", name);
    SetFilterFlag(&entry, inactive ? kFilterInactiveEffect : kFilterStandard);

    GFxValue sub = NewList(movie);
    const ReleaseOnExit releaseSub(&sub);
    const auto add = [&](const char* line) { AddInfoLine(&sub, movie, line, kFilterStandard); };
    const auto number = [&](Label label, float value) {
        add(text.Format("%s: %.2f", LabelText(label), static_cast<double>(value)));
    };
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), name));
    add(text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), effect->form.formId));
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_MOD),
                    DefiningFileNameOrMissing(effect->form)));
    number(Label::EFFECTINFO_ELAPSED, active.elapsedSeconds);
    number(Label::EFFECTINFO_DURATION, active.duration);
    number(Label::EFFECTINFO_MAGNITUDE, active.magnitude);
    add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_INACTIVE), TruthText(inactive)));
    add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_DETRIMENTAL),
                    TruthText(IsDetrimental(effect))));
    if (const char* actorValue = ModifiedActorValueName(effect->primaryActorValue)) {
        add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_MODIFIEDAV), actorValue));
    }
    if (host::MagicItem* source = active.sourceItem) {
        add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_SPELLNAME),
                        FullNameOrMissing(host::game::FullNameOfMagicItem(source))));
        add(text.Format("%s: %08X", LabelText(Label::EFFECTINFO_SPELLID), source->form.formId));
        add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_SPELLTYPE),
                        labels::FormTypeName(static_cast<std::uint32_t>(source->form.formType))));
        add(text.Format("%s: %s", LabelText(Label::EFFECTINFO_SPELLMOD),
                        DefiningFileNameOrMissing(source->form)));
    }
    AttachSubList(&entry, &sub);
    AppendAndRelease(list, &entry);
}

}  // namespace

void AppendActiveEffectsSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                                std::int32_t* count) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    host::ActiveEffectList* effects =
        host::game::ActiveEffectsOf(reinterpret_cast<host::Actor*>(reference));
    if (effects == nullptr || effects->effects.count == 0) {
        return;
    }
    TextBuffer text;
    // Raised while we walk, so that the game leaves the list as it is; lowered on every path.
    const InUseHold inUse(effects);
    GFxValue list = NewList(movie);
    const ReleaseOnExit releaseList(&list);
    // The count is read again at each step: the list is the game's, not ours.
    for (std::uint32_t index = 0; index < effects->effects.count; ++index) {
        const host::ActiveEffect* active = effects->effects.elements[index];
        if (active == nullptr || active->effectItem == nullptr ||
            active->effectItem->effect == nullptr) {
            continue;
        }
        ++*count;
        AppendEffect(&list, movie, text, *active, active->effectItem->effect);
    }
    AttachSubList(header, &list);
}

}  // namespace inspector
