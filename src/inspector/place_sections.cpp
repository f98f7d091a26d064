// Where the actor is: a header each for its cell, location, worldspace and encounter zone, each
// opening into that place's name, ID, file and own fields.

#include "host/game_functions.h"
#include "host/pooled_string_text.h"
#include "inspector/file_lookup.h"
#include "inspector/info_entry.h"
#include "inspector/sections.h"
#include "inspector/shown_text.h"
#include "inspector/text_buffer.h"
#include "labels/label_table.h"

namespace inspector {
namespace {

using labels::Label;
using labels::LabelText;

// One place's header and sub-list. HandOn puts the finished section into the top-level list; a
// section left half-way (a call failed) is never handed on: its guards only give its values back.
class PlaceSection {
public:
    // Members are built in declaration order, so each guard is in place before the next value is
    // made: if NewList throws, releaseHeader_ already covers header_. The initialisers must keep
    // to that order.
    PlaceSection(GFxValue* parent, GFxMovieView* movie, TextBuffer& text, Label label)
        : parent_(parent),
          movie_(movie),
          text_(text),
          header_(NewEntry(movie)),
          releaseHeader_(&header_),
          list_(NewList(movie)),
          releaseList_(&list_) {
        // Formatted in the shared buffer, so the text has to reach the header before any line is
        // formatted.
        SetHeaderText(&header_, movie_, text_.Format("%s >", LabelText(label)));
    }
    // The guards hold the addresses of this object's own header_ and list_; a copied guard would
    // still point at the values of the section it was copied from.
    PlaceSection(const PlaceSection&) = delete;
    PlaceSection& operator=(const PlaceSection&) = delete;

    // `value` must not point into text_, because Format writes its result over that same buffer
    // while reading it. Label and value together are cut at 259 characters.
    void Text(Label label, const char* value) {
        Add(text_.Format("%s: %s", LabelText(label), value));
    }
    void Truth(Label label, bool value) { Text(label, TruthText(value)); }
    void Number(Label label, int value) { Add(text_.Format("%s: %d", LabelText(label), value)); }
    // Eight upper-case hex digits with leading zeros: 0x1A2B is shown as 00001A2B.
    void FormId(Label label, const host::Form& form) {
        Add(text_.Format("%s: %08X", LabelText(label), form.formId));
    }
    // A null or empty name still gets its line, with the text of EXTRAINFO_NULL as the value.
    void Name(const char* name) { Text(Label::EXTRAINFO_NAME, TextOrMissing(name)); }
    void Id(const host::Form& form) { FormId(Label::EXTRAINFO_ID, form); }
    void Mod(const host::Form& form) {
        Text(Label::EXTRAINFO_MOD, DefiningFileNameOrMissing(form));
    }

    // The last step of a place: its lines are all there.
    void HandOn() {
        // The lines are attached first, so that the header enters the parent list with its
        // sub-list already in place.
        AttachSubList(&header_, &list_);
        AppendAndRelease(parent_, &header_);
    }

private:
    // `line` points into text_, which the next Format overwrites, so each line is added as soon as
    // it is formatted.
    void Add(const char* line) { AddInfoLine(&list_, movie_, line, kFilterStandard); }

    GFxValue* parent_;
    GFxMovieView* movie_;
    // Borrowed from the caller and used by one section after another; it must outlive the section.
    TextBuffer& text_;
    GFxValue header_;
    // Declared after header_, so it is destroyed first and header_ still exists when the guard
    // runs; releaseList_ and list_ are paired the same way.
    ReleaseOnExit releaseHeader_;
    GFxValue list_;
    ReleaseOnExit releaseList_;
};

// `cell` must not be null; the caller tests it.
void AppendCell(GFxValue* parent, GFxMovieView* movie, TextBuffer& text, host::Cell* cell) {
    PlaceSection section(parent, movie, text, Label::CELLINFO);
    section.Name(host::PooledStringText(cell->fullName.name));
    section.Id(cell->form);
    section.Truth(Label::CELLINFO_ISINTERIOR, (cell->flags & host::Cell::kFlagInterior) != 0);
    section.Mod(cell->form);
    section.HandOn();
}

void AppendLocation(GFxValue* parent, GFxMovieView* movie, TextBuffer& text,
                    host::Location* location) {
    PlaceSection section(parent, movie, text, Label::LOCATIONINFO);
    section.Name(host::PooledStringText(location->fullName.name));
    section.Id(location->form);
    section.Mod(location->form);
    section.HandOn();
}

void AppendWorldspace(GFxValue* parent, GFxMovieView* movie, TextBuffer& text,
                      host::Worldspace* worldspace) {
    PlaceSection section(parent, movie, text, Label::WORLDSPACEINFO);
    // The component comes from a lookup here, not from a member as for cells and locations, and
    // may be null; the name then reads as missing.
    const host::FullNameComponent* fullName = host::game::FullNameOfWorldspace(worldspace);
    section.Name(fullName != nullptr ? host::PooledStringText(fullName->name) : nullptr);
    section.Id(worldspace->form);
    section.Mod(worldspace->form);
    section.HandOn();
}

// Unlike the other places, a zone gets no name line; its sub-list begins with the ID.
void AppendEncounterZone(GFxValue* parent, GFxMovieView* movie, TextBuffer& text,
                         host::EncounterZone* zone) {
    using Zone = host::EncounterZone;
    PlaceSection section(parent, movie, text, Label::ENCOUNTERZONEINFO);
    section.Id(zone->form);
    section.Number(Label::ENCOUNTERZONEINFO_MINLEVEL, zone->minLevel);
    section.Number(Label::ENCOUNTERZONEINFO_MAXLEVEL, zone->maxLevel);
    section.Number(Label::ENCOUNTERZONEINFO_CURRENTLEVEL, zone->currentLevel);
    // The console lists the flags in this order, not by bit.
    section.Truth(Label::ENCOUNTERZONEINFO_NEVERRESET, (zone->flags & Zone::kFlagNeverResets) != 0);
    section.Truth(Label::ENCOUNTERZONEINFO_DISABLEBOUNDARY,
                  (zone->flags & Zone::kFlagNoCombatBoundary) != 0);
    section.Truth(Label::ENCOUNTERZONEINFO_MATCHPCLEVEL,
                  (zone->flags & Zone::kFlagMatchPlayerBelowMinimum) != 0);
    section.Truth(Label::ENCOUNTERZONEINFO_ISWORKSHOP, (zone->flags & Zone::kFlagWorkshop) != 0);
    // A zone without a location leaves this line out instead of showing a missing value.
    if (zone->location != nullptr) {
        section.FormId(Label::ENCOUNTERZONEINFO_LOCATIONID, zone->location->form);
    }
    section.Mod(zone->form);
    section.HandOn();
}

}  // namespace

// `reference` is used unchecked and must not be null. The four places are tested independently, so
// a missing one drops only its own header and the rest keep their order.
void AppendPlaceSections(GFxValue* list, GFxMovieView* movie, host::Reference* reference) {
    TextBuffer text;
    if (host::Cell* cell = reference->parentCell) {
        AppendCell(list, movie, text, cell);
    }
    if (host::Location* location = host::game::ReferenceCurrentLocation(reference)) {
        AppendLocation(list, movie, text, location);
    }
    if (host::Worldspace* worldspace = host::game::ReferenceWorldspace(reference)) {
        AppendWorldspace(list, movie, text, worldspace);
    }
    if (host::EncounterZone* zone = host::game::ReferenceEncounterZone(reference)) {
        AppendEncounterZone(list, movie, text, zone);
    }
}

}  // namespace inspector
