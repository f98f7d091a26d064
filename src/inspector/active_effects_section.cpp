// Lists the magic effects active on the actor under their header.

#include "inspector/sections.h"

namespace inspector {

// Adds no lines and leaves the count at 0: the header reads 0 and opens into nothing.
void AppendActiveEffectsSection(GFxValue*, GFxMovieView*, host::Reference*, std::int32_t*) {}

}  // namespace inspector
