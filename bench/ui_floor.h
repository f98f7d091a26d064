#pragma once
// The UI floor of an answer: the same UI operations a native function makes to build it (create,
// set member, append, release), with the same texts in the same order, made straight through the
// host's entry points with no plugin work between them. What a native call costs above this floor
// is the plugin's own.

#include "host_ui.h"

namespace bench {

// Builds `answer` once on the movie of `ui` and releases it, as the console's call gives the
// answer back.
void BuildUiFloor(const HostUi& ui, const sim::UiTree& answer);

}  // namespace bench
