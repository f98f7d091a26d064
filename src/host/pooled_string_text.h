#pragma once
// Text of the game's pooled strings.

#include "host/layouts/building_blocks.h"

namespace host {

// Follows the entry's links to the entry that holds the characters; a null handle is "".
const char* PooledStringText(const PooledString& string);

}  // namespace host
