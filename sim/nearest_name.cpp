/*
 * Finds the entry in a list that is closest to a written name, counting single-character edits.
 * The public overloads for narrow and UTF-16 text hand over to shared templates, where Nearest
 * measures each entry with Distance; nothing is kept between calls.
 */
#include "nearest_name.h"

#include <algorithm>

namespace sim {
namespace {

template <typename Char>
std::size_t Distance(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    // One row replaces the full table: after pass i, row[j] is the distance from the first i
    // characters of `a` to the first j of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are remove, add, and keep or change; `diagonal` saves the previous
            // row's value at j - 1, already overwritten.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

template <typename Char>
std::optional<std::size_t> Nearest(std::basic_string_view<Char> written,
                                   const std::vector<std::basic_string<Char>>& known) {
    std::optional<std::size_t> nearest;
    // Starting at 2 + 1 = 3 lets distance 2 through but not 3.
    std::size_t nearestDistance = kMostEditsOfASlip + 1;
    bool tied = false;
    for (std::size_t index = 0; index < known.size(); ++index) {
        const std::size_t distance = Distance<Char>(written, known[index]);
        if (distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
            // A nearer name cancels an earlier tie: distances 2, 2, 1 give index 2.
            tied = false;
        } else if (distance == nearestDistance) {
            tied = true;
        }
    }
    return tied ? std::nullopt : nearest;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
    return Distance(a, b);
}

std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
    return Distance(a, b);
}

std::optional<std::size_t> NearestName(std::string_view written,
                                       const std::vector<std::string>& known) {
    return Nearest(written, known);
}

std::optional<std::size_t> NearestName(std::u16string_view written,
                                       const std::vector<std::u16string>& known) {
    return Nearest(written, known);
}

}  // namespace sim
