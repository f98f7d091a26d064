// Lists the factions the actor belongs to under their header: the run-time changes merged over
// the base form's own list, one entry per faction, each opening into ID, name, rank, merchant data
// and file.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/game_functions.h"
#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "inspector/shown_text.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"

namespace inspector {
namespace {

using labels::Label;
using labels::LabelText;

// Factions in order of the address of their form, each with the first rank seen for it: what a
// map by address would hold, kept in one array and sorted once.
class FactionRankList {
public:
    explicit FactionRankList(std::size_t expected) { ranks_.reserve(expected); }

    // A pair without a faction is not expected in the game's lists; it names nothing to list,
    // so it is left out.
    void Insert(const host::HostArray<host::FactionRank>& pairs) {
        for (std::uint32_t index = 0; index < pairs.count; ++index) {
            const host::FactionRank& pair = pairs.elements[index];
            if (pair.faction != nullptr) {
                ranks_.push_back({pair.faction, pair.rank});
            }
        }
    }

    // Stable, so a faction already inserted keeps its rank: the first of its run is kept.
    void Sort() {
        std::stable_sort(ranks_.begin(), ranks_.end(), [](const Entry& a, const Entry& b) {
            return Address(a.faction) < Address(b.faction);
        });
        ranks_.erase(
            std::unique(ranks_.begin(), ranks_.end(),
                        [](const Entry& a, const Entry& b) { return a.faction == b.faction; }),
            ranks_.end());
    }

    std::size_t Size() const { return ranks_.size(); }
    auto begin() const { return ranks_.begin(); }
    auto end() const { return ranks_.end(); }

private:
    struct Entry {
        host::Faction* faction;
        std::int8_t rank;
    };
    static std::uintptr_t Address(const host::Faction* faction) {
        return reinterpret_cast<std::uintptr_t>(faction);
    }
    std::vector<Entry> ranks_;
};

const char* FactionName(host::Faction* faction) {
    return FullNameOrMissing(host::game::FullNameOfFaction(faction));
}

// The changes the game made to the actor's factions while it ran, if any.
const host::ExtraFactionChanges* FactionChangesOf(host::Reference* reference) {
    if (reference->extraData == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const host::ExtraFactionChanges*>(
        host::game::FindExtraDataByType(reference->extraData, host::ExtraType::FactionChanges));
}

void AppendFaction(GFxValue* list, GFxMovieView* movie, TextBuffer& text, host::Faction* faction,
                   std::int8_t rank) {
    const char* name = FactionName(faction);
    GFxValue factionEntry = NewEntry(movie);
    const ReleaseOnExit releaseFactionEntry(&factionEntry);
    SetStringMember(&factionEntry, movie, "text", name);
    SetFilterFlag(&factionEntry, kFilterStandard);

    GFxValue lines = NewList(movie);
    const ReleaseOnExit releaseLines(&lines);
    const auto add = [&](const char* line) { AddInfoLine(&lines, movie, line, kFilterStandard); };
    add(text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), faction->form.formId));
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), name));
    add(text.Format("%s: %d", LabelText(Label::FACTIONINFO_RANK), rank));
    if (const host::Reference* container = faction->merchantContainer) {
        add(text.Format("%s: %s", LabelText(Label::FACTIONINFO_MERCHANTFACTION),
                        TruthText((faction->flags & host::Faction::kFlagVendor) != 0)));
        add(text.Format("%s: %08X", LabelText(Label::FACTIONINFO_MERCHANTCONTAINERID),
                        container->form.formId));
    }
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_MOD),
                    DefiningFileNameOrMissing(faction->form)));

    AttachSubList(&factionEntry, &lines);
    AppendAndRelease(list, &factionEntry);
}

}  // namespace

void AppendFactionsSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                           std::int32_t* count) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    TextBuffer text;
    const host::ExtraFactionChanges* changes = FactionChangesOf(reference);
    // The reference's own base, not the one a leveled list chose; an actor's base is an NPC.
    const auto* base = reinterpret_cast<const host::Npc*>(reference->baseForm);
    FactionRankList ranks((changes != nullptr ? changes->changes.count : 0) +
                          (base != nullptr ? base->baseData.factions.count : 0));
    // Run-time changes first, so that they win over the base form's ranks.
    if (changes != nullptr) {
        ranks.Insert(changes->changes);
    }
    if (base != nullptr) {
        ranks.Insert(base->baseData.factions);
    }
    ranks.Sort();
    *count = static_cast<std::int32_t>(ranks.Size());

    GFxValue list = NewList(movie);
    const ReleaseOnExit releaseList(&list);
    for (const auto& [faction, rank] : ranks) {
        AppendFaction(&list, movie, text, faction, rank);
    }
    AttachSubList(header, &list);
}

}  // namespace inspector
