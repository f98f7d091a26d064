// Lists the actor values the actor stores under their header.

#include "inspector/sections.h"

namespace inspector {

// Adds no lines and leaves the count at 0: the header reads 0 and opens into nothing.
void AppendActorValuesSection(GFxValue*, GFxMovieView*, host::Reference*, std::int32_t*) {}

}  // namespace inspector
