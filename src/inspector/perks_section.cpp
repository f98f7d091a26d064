// Lists the actor's perks under their header: one entry per record the game's perk walk reports,
// in its order and with its repeats, each opening into the perk's name, ID, level, rank and file.

#include <cstdint>
#include <new>
#include <type_traits>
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

struct PerkRankEntry {
    host::Perk* perk;  // never null
    std::uint8_t rank;
};

// What the game's perk walk calls back. No base class and no destructor in its table: the game
// calls the first and only slot of whatever table it is handed.
class HasPerkVisitor {
public:
    HasPerkVisitor() : visitor_{const_cast<void**>(kTable)} {}

    host::PerkVisitor* AsGameVisitor() { return &visitor_; }
    const std::vector<PerkRankEntry>& Entries() const { return entries_; }
    // Whether memory ran out during the walk, after which the records were let pass.
    bool RanOutOfMemory() const { return outOfMemory_; }

private:
    // Goes on in every case; a record without a perk adds nothing. Nothing thrown may cross the
    // game's walk: running out of memory is noted, and told once the walk is over.
    static std::uint32_t HOSTCALL Visit(host::PerkVisitor* self, const host::PerkRank* record) {
        auto* visitor = reinterpret_cast<HasPerkVisitor*>(self);
        if (record != nullptr && record->perk != nullptr && !visitor->outOfMemory_) {
            try {
                visitor->entries_.push_back(
                    {record->perk, static_cast<std::uint8_t>(record->rank)});
            } catch (...) {
                visitor->outOfMemory_ = true;
            }
        }
        return 1;
    }

    static inline const void* const kTable[] = {reinterpret_cast<const void*>(&Visit)};
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == host::PerkVisitor::kVisitSlot + 1);
    static_assert(std::is_same_v<decltype(&Visit), host::PerkVisitor::Visit>);

    host::PerkVisitor visitor_;  // first: the game's pointer to it is a pointer to the visitor
    std::vector<PerkRankEntry> entries_;
    bool outOfMemory_ = false;
};
static_assert(std::is_standard_layout_v<HasPerkVisitor>);

// Only an actor the game processes has process data.
bool HasProcessData(const host::Actor* actor) {
    return actor->process != nullptr && actor->process->data != nullptr;
}

const char* PerkName(host::Perk* perk) {
    return FullNameOrMissing(host::game::FullNameOfPerk(perk));
}

void AppendPerk(GFxValue* list, GFxMovieView* movie, TextBuffer& text, const PerkRankEntry& entry) {
    const char* name = PerkName(entry.perk);
    GFxValue perkEntry = NewEntry(movie);
    const ReleaseOnExit releasePerkEntry(&perkEntry);
    SetStringMember(&perkEntry, movie, "text", name);
    SetFilterFlag(&perkEntry, kFilterStandard);

    GFxValue lines = NewList(movie);
    const ReleaseOnExit releaseLines(&lines);
    const auto add = [&](const char* line) { AddInfoLine(&lines, movie, line, kFilterStandard); };
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_NAME), name));
    add(text.Format("%s: %08X", LabelText(Label::EXTRAINFO_ID), entry.perk->form.formId));
    add(text.Format("%s: %d", LabelText(Label::PERKINFO_LEVEL), entry.perk->level));
    add(text.Format("%s: %d", LabelText(Label::PERKINFO_RANK), entry.rank));
    add(text.Format("%s: %s", LabelText(Label::EXTRAINFO_MOD),
                    DefiningFileNameOrMissing(entry.perk->form)));

    AttachSubList(&perkEntry, &lines);
    AppendAndRelease(list, &perkEntry);
}

}  // namespace

void AppendPerksSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                        std::int32_t* count) {
    if (!CanBuildSection(header, movie, reference)) {
        return;
    }
    auto* actor = reinterpret_cast<host::Actor*>(reference);
    if (!HasProcessData(actor)) {
        return;
    }
    HasPerkVisitor visitor;
    host::game::VisitActorPerks(actor, visitor.AsGameVisitor());
    if (visitor.RanOutOfMemory()) {
        throw std::bad_alloc();
    }
    *count = static_cast<std::int32_t>(visitor.Entries().size());
    if (visitor.Entries().empty()) {
        return;
    }
    TextBuffer text;
    GFxValue list = NewList(movie);
    const ReleaseOnExit releaseList(&list);
    for (const PerkRankEntry& entry : visitor.Entries()) {
        AppendPerk(&list, movie, text, entry);
    }
    AttachSubList(header, &list);
}

}  // namespace inspector
