#pragma once
// The builders of the headers that open into sub-lists under an actor's lines. Each has the
// builder shape of info_entry.h; the position builder shows no count and so takes none.

#include <cstdint>

#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"

namespace inspector {

void AppendPositionSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference);

// Appends a header each for the reference's cell, location, worldspace and encounter zone, where
// it has them.
void AppendPlaceSections(GFxValue* list, GFxMovieView* movie, host::Reference* reference);

void AppendPerksSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                        std::int32_t* count);
void AppendFactionsSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                           std::int32_t* count);
void AppendActiveEffectsSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                                std::int32_t* count);
void AppendActorValuesSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                              std::int32_t* count);
void AppendEquipmentSection(GFxValue* header, GFxMovieView* movie, host::Reference* reference,
                            std::int32_t* count);

}  // namespace inspector
