#pragma once
// The known name someone most likely meant when they wrote one that is not known, for the "did
// you mean" of a mistake: the scenario reader's members and form types, the translator's check's
// keys and section.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Letters changed, added or removed to turn `a` into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b);
std::size_t EditDistance(std::u16string_view a, std::u16string_view b);

// A written name further off than this is not taken for a slip of the hand.
inline constexpr std::size_t kMostEditsOfASlip = 2;

// The index in `known` of the one name within a slip of `written` that is nearer than every
// other; none when no name is that near, or when two are equally near (a guess would be a coin
// toss). Callers fold letter case on both sides where it does not matter, so that a name written
// in other letter case is always found.
std::optional<std::size_t> NearestName(std::string_view written,
                                       const std::vector<std::string>& known);
std::optional<std::size_t> NearestName(std::u16string_view written,
                                       const std::vector<std::u16string>& known);

}  // namespace sim
