#pragma once
// The description of one equipped item, read from the actor's inventory: its name, ID and type,
// the statistics of its kind, its value and its weight.

#include "host/layouts/inventory.h"
#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "inspector/text_buffer.h"

namespace inspector {

// What describing one stack of an inventory entry needs.
struct ItemDetailsContext {
    host::Form* item;
    GFxMovieView* movie;
    TextBuffer* text;
    GFxValue* list;             // the item's sub-list
    host::InventoryItem entry;  // the entry being walked, copied
    host::Actor* actor;
};

// Appends the item's name (its record's, or the missing value), ID and record type.
void AppendItemIdentity(GFxValue* list, GFxMovieView* movie, TextBuffer& text, host::Form* item);

// Appends the item's lines to `list`: from the first equipped stack of each inventory entry that
// holds the item, nothing when no stack of it is equipped, and four plain lines when the actor
// does not carry it at all.
void AppendItemDetails(GFxValue* list, GFxMovieView* movie, host::Actor* actor, host::Form* item);

// Describes `stack` when it is equipped. Returns whether the walk goes on to the next stack: only
// the first equipped one is described.
bool DescribeEquippedStack(ItemDetailsContext& context, host::InventoryStack* stack);

}  // namespace inspector
