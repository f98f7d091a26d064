#pragma once
// The plugin's parts that the benchmarks time on their own: the section builders and the
// translation loader, exported from a module built from the plugin's own code (the plugin module
// exports only what the script extender calls).

#include <cstdint>

#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"

namespace bench {

using CountedSectionBuilder = void (*)(GFxValue* header, GFxMovieView* movie,
                                       host::Reference* reference, std::int32_t* count);
using SectionBuilder = void (*)(GFxValue* header, GFxMovieView* movie, host::Reference* reference);

struct PluginParts {
    SectionBuilder position;
    SectionBuilder places;  // appends its headers to a list, not to a header
    CountedSectionBuilder perks;
    CountedSectionBuilder factions;
    CountedSectionBuilder activeEffects;
    CountedSectionBuilder actorValues;
    CountedSectionBuilder equipment;
    void (*loadTranslations)();
};

// The name the parts module exports its table by.
inline constexpr const char* kPluginPartsSymbol = "ZephyrlensBenchPluginParts";
using PluginPartsFunction = const PluginParts* (*)();

}  // namespace bench
