#pragma once
// What the simulated game knows about each kind of form: its record signature, how much memory a
// form of the kind takes, and where its full-name component sits, if it has one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/layouts/forms.h"

namespace sim {

// "NPC_" for 45; empty past the game's last type.
std::string_view FormTypeSignature(std::uint8_t type);
// From a signature such as "NPC_"; false when the game has no such type.
bool ParseFormTypeSignature(std::string_view signature, std::uint8_t* type);
// How many form types the game has: its signatures are numbered 0 to this minus 1.
std::size_t FormTypeCount();
bool IsKnownFormType(std::uint32_t type);

// The offset of the kind's full-name component; none for kinds without one.
std::optional<std::size_t> FullNameOffset(host::FormType type);

// Bytes to allocate for a form of the kind: at least its declared layout.
std::size_t FormAllocationSize(host::FormType type);

// Whether the kind is a magic item (spells, enchantments, potions, ...).
bool IsMagicItemType(host::FormType type);

}  // namespace sim
