#pragma once
// Text of the game's pooled names.

#include "host/layouts/building_blocks.h"

namespace inspector {

// Follows the entry's links to the entry that holds the characters; a missing name is "".
const char* HostNameText(const host::PooledString& name);

}  // namespace inspector
