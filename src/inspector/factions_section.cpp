// The factions section of the actor description.

#include "inspector/sections.h"

namespace inspector {

// Not filled yet: the header shows a count of 0 and opens into nothing.
void AppendFactionsSection(GFxValue*, GFxMovieView*, host::Reference*, std::int32_t*) {}

}  // namespace inspector
