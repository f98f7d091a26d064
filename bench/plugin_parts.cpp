// The parts module: the plugin's code (one runtime's build of it) with the section builders and
// the translation loader exported. Loaded into the simulated game after it started, as the
// plugin module is, so that it takes the game's image at start-up the same way.

#include "plugin_parts.h"

#include "inspector/sections.h"
#include "labels/translations.h"

namespace {

void LoadTranslations() {
    labels::LoadTranslations();
}

const bench::PluginParts kParts = {
    &inspector::AppendPositionSection,      &inspector::AppendPlaceSections,
    &inspector::AppendPerksSection,         &inspector::AppendFactionsSection,
    &inspector::AppendActiveEffectsSection, &inspector::AppendActorValuesSection,
    &inspector::AppendEquipmentSection,     &LoadTranslations,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const bench::PluginParts*
ZephyrlensBenchPluginParts() {
    return &kParts;
}
