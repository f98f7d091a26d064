// "GetExtraData": the lines that describe the actor selected in the console: identity, origin,
// levels and flags, then where the actor is, then the headers that count perks, factions, active
// effects, actor values and equipment, and last its address.

#include <cinttypes>
#include <cstdint>

#include "host/game_functions.h"
#include "host/layouts/forms.h"
#include "host/pooled_string_text.h"
#include "host/ui_operations.h"
#include "inspector/call_trace.h"
#include "inspector/file_lookup.h"
#include "inspector/float_conversion.h"
#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "inspector/selected_reference.h"
#include "inspector/shown_text.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"
#include "ui/native_function.h"

namespace {

using labels::Label;
using labels::LabelText;

// The actor value shown as "AP", when the game has it as an actor value.
constexpr std::uint32_t kActionPointsFormId = 0x2D5;

// Writes the description of one actor into an existing UI array. Append fixes the order of the
// lines, and the private helpers format them: plain lines go through Add, while sections become
// header entries carrying a sub-list. The three pointers are borrowed and must stay valid until
// Append returns. All lines share one text buffer, so a formatted text has to be used before the
// next one is made.
class ActorDescription {
public:
    ActorDescription(GFxValue* list, GFxMovieView* movie, host::Actor* actor)
        : list_(list), movie_(movie), actor_(actor) {}

    void Append() {
        host::Reference* reference = &actor_->reference;
        // An actor's base is always an actor base.
        auto* base = reinterpret_cast<host::Npc*>(inspector::EffectiveBase(reference));
        const host::ActorBaseData& data = base->baseData;
        // True when at least one bit of the mask is set; the calls below each pass one named flag.
        const auto flag = [&](std::uint32_t mask) { return (data.flags & mask) != 0; };
        using Npc = host::ActorBaseData;

        const char* name = host::game::ReferenceDisplayName(reference);
        // The name line is written even without a name, unlike the file and race lines below,
        // which are left out when there is nothing to show.
        Text(Label::EXTRAINFO_NAME, inspector::TextOrMissing(name));
        FormId(Label::EXTRAINFO_ID, reference->form);
        FormId(Label::EXTRAINFO_BASEID, base->form);
        // The file is the one defining the base, not the reference. A base made while the game
        // runs has none, and the line is skipped.
        if (const host::FileRecord* file =
                inspector::FindDefiningFile(host::game::GetDataHandler(), &base->form)) {
            Text(Label::EXTRAINFO_MOD, file->name);
        }
        if (host::Race* race = actor_->race) {
            const host::FullNameComponent* fullName = host::game::FullNameOfRace(race);
            // A race without a full-name component is treated like one with an empty name: the
            // race line is dropped, but the race ID below is still shown.
            const char* raceName =
                fullName != nullptr ? host::PooledStringText(fullName->name) : "";
            if (*raceName != '\0') {
                Text(Label::EXTRAINFO_RACE, raceName);
            }
            FormId(Label::EXTRAINFO_RACEID, race->form);
        }
        Text(Label::EXTRAINFO_SEX,
             LabelText(flag(Npc::kFlagFemale) ? Label::EXTRAINFO_FEMALE : Label::EXTRAINFO_MALE));
        Number(Label::EXTRAINFO_LEVEL, host::game::ActorLevel(actor_));
        // With this flag set, the base's level field is read as a scaled multiplier of the
        // player's level, not as a level. The minimum and maximum are shown only in this case.
        if (flag(Npc::kFlagPlayerLevelMultiplier)) {
            // Both operands become floats before the division; dividing the integers would lose
            // the fraction that "%.2f" is there to show.
            const float multiplier =
                static_cast<float>(data.level) / static_cast<float>(Npc::kLevelMultiplierScale);
            Add(text_.Format("%s: %.2f", LabelText(Label::EXTRAINFO_PCLVMULT),
                             static_cast<double>(multiplier)));
            Number(Label::EXTRAINFO_MINLEVEL, data.minLevel);
            Number(Label::EXTRAINFO_MAXLEVEL, data.maxLevel);
        }
        // Health is cut toward zero, not rounded: 87.9 shows as "HP: 87", and 0.6 shows as "HP: 0"
        // although some health is left.
        const host::ActorValueInfo* health = host::game::WellKnownActorValues()->health;
        Add(text_.Format("HP: %d",
                         inspector::TruncatedToInt(host::game::CurrentActorValue(actor_, health))));
        const host::Form* actionPoints = host::game::FormFromID(kActionPointsFormId);
        // The type is checked before the cast, since the ID lookup returns a plain form. If the
        // form is absent or of another type, the line is omitted and the rest of the description
        // goes on.
        if (actionPoints != nullptr && actionPoints->formType == host::FormType::ActorValue) {
            const auto* value = reinterpret_cast<const host::ActorValueInfo*>(actionPoints);
            Add(text_.Format(
                "AP: %d", inspector::TruncatedToInt(host::game::CurrentActorValue(actor_, value))));
        }
        Text(Label::EXTRAINFO_UNIQUE, inspector::TruthText(flag(Npc::kFlagUnique)));
        Text(Label::EXTRAINFO_ESSENTIAL, inspector::TruthText(flag(Npc::kFlagEssential)));
        Text(Label::EXTRAINFO_PROTECTED, inspector::TruthText(flag(Npc::kFlagProtected)));
        Text(Label::EXTRAINFO_INVULNERABLE, inspector::TruthText(flag(Npc::kFlagInvulnerable)));

        // Position gets its own header, while the place sections receive the outer list itself and
        // so add to it directly.
        AppendPosition();
        inspector::AppendPlaceSections(list_, movie_, reference);

        // These five builders share one signature, so each call differs only in its label and
        // function. Their order here is the order of the headers in the list.
        CountedSection(Label::PERKINFO, &inspector::AppendPerksSection);
        CountedSection(Label::FACTIONINFO, &inspector::AppendFactionsSection);
        CountedSection(Label::EFFECTINFO, &inspector::AppendActiveEffectsSection);
        CountedSection(Label::AVINFO, &inspector::AppendActorValuesSection);
        CountedSection(Label::EQUIPMENTINFO, &inspector::AppendEquipmentSection);

        // The address is written with "0x" and without padding, so its length varies, unlike the
        // sixteen-digit form that GetBaseData returns.
        Add(text_.Format("%s: 0x%" PRIX64, LabelText(Label::EXTRAINFO_MEMORY),
                         static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(actor_))));
    }

private:
    // The one way plain lines leave this class, which gives them all the standard filter flag.
    void Add(const char* line) {
        inspector::AddInfoLine(list_, movie_, line, inspector::kFilterStandard);
    }
    // `value` goes straight to "%s", so callers must replace a missing text before calling.
    void Text(Label label, const char* value) {
        Add(text_.Format("%s: %s", LabelText(label), value));
    }
    void Number(Label label, int value) { Add(text_.Format("%s: %d", LabelText(label), value)); }
    void FormId(Label label, const host::Form& form) {
        Add(text_.Format("%s: %08X", LabelText(label), form.formId));
    }

    // This header shows no count, so its text can be set before the builder runs. The entry joins
    // the list last, once its members are in place.
    void AppendPosition() {
        GFxValue header = inspector::NewEntry(movie_);
        const inspector::ReleaseOnExit releaseHeader(&header);
        inspector::SetHeaderText(&header, movie_,
                                 text_.Format("%s >", LabelText(Label::POSITIONINFO)));
        inspector::AppendPositionSection(&header, movie_, &actor_->reference);
        inspector::AppendAndRelease(list_, &header);
    }

    // The header shows the builder's count, so its text is set after the builder ran; it is
    // written even when the builder found nothing.
    void CountedSection(Label label, inspector::SectionBuilder build) {
        GFxValue header = inspector::NewEntry(movie_);
        const inspector::ReleaseOnExit releaseHeader(&header);
        // Starts at zero so that a builder which returns without setting the count still gives a
        // valid header, ending in "(0) >".
        std::int32_t count = 0;
        build(&header, movie_, &actor_->reference, &count);
        inspector::SetHeaderText(&header, movie_,
                                 text_.Format("%s(%d) >", LabelText(label), count));
        // Appended only after the text and the sub-list are on it; this call also drops the local
        // hold, so the header is not to be used afterwards.
        inspector::AppendAndRelease(list_, &header);
    }

    GFxValue* list_;
    GFxMovieView* movie_;
    host::Actor* actor_;
    inspector::TextBuffer text_;
};

}  // namespace

void Zephyrlens_GetExtraData::Invoke(host::ui::FunctionCall* call) {
#if defined(ZEPHYRLENS_RUNTIME_1_9_4)
    const inspector::CallTrace trace("Zephyrlens_GetExtraData::Invoke");
#endif
    const inspector::SelectedReferenceHold selected;
    host::Reference* reference = selected.Get();
    // The form type is what makes the later cast to Actor valid. No selection, or a selected
    // reference of another kind, leaves the call's result untouched.
    if (reference == nullptr || reference->form.formType != host::FormType::Actor) {
        return;
    }
    // The result must be an array before Append runs, because every line is appended to it. This
    // command returns a list of lines, where GetBaseData returns one object with named members.
    host::ui::CreateArray(host::ui::MovieRoot(call->movie), call->result);
    ActorDescription(call->result, call->movie, reinterpret_cast<host::Actor*>(reference)).Append();
}
