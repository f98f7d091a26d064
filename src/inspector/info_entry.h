#pragma once
// The lines the inspector hands the console: plain UI objects with a "text" (or "key" and
// "value"), a "filterFlag" and, for headers, an "extraInfo" list of further lines.

#include <cstdint>

#include "host/layouts/scaleform.h"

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

}  // namespace inspector
