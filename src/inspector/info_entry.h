#pragma once
// The lines the inspector hands the console: plain UI objects with a "text" (or "key" and
// "value"), a "filterFlag" and, for headers, an "extraInfo" list of further lines.

#include <cstdint>

#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "host/ui_operations.h"

namespace inspector {

// Filter categories of a line; the console decides what to do with them.
inline constexpr std::uint32_t kFilterInactiveEffect = 1;
inline constexpr std::uint32_t kFilterStandard = 2;

// Sets member `name` of `object` to a UI string made on the movie from `text`.
void SetStringMember(GFxValue* object, GFxMovieView* movie, const char* name, const char* text);

// Sets member "filterFlag" of `entry` to `flag`, as an unsigned integer.
void SetFilterFlag(GFxValue* entry, std::uint32_t flag);

// Appends a plain line: a new entry with "text" and "filterFlag".
void AddInfoLine(GFxValue* list, GFxMovieView* movie, const char* text, std::uint32_t flag);

// A new entry, or a new empty list, on the movie; the caller holds it until it hands it on.
GFxValue NewEntry(GFxMovieView* movie);
GFxValue NewList(GFxMovieView* movie);

using host::ui::ReleaseOnExit;

// Makes `list` the header's "extraInfo" and drops the caller's hold on it.
void AttachSubList(GFxValue* header, GFxValue* list);

// Appends `entry` to `list` and drops the caller's hold on it: the list keeps it alive.
void AppendAndRelease(GFxValue* list, GFxValue* entry);

// Sets a header's "text" and standard "filterFlag".
void SetHeaderText(GFxValue* header, GFxMovieView* movie, const char* text);

// What fills one header's sub-list and leaves in `count` the number the header shows.
using SectionBuilder = void (*)(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                                std::int32_t* count);

// Whether a builder has something to work on: an object to hang the sub-list on, an actor (the
// sub-lists describe actors only) and a movie.
bool CanBuildSection(const GFxValue* header, GFxMovieView* movie, const host::Reference* reference);

}  // namespace inspector
