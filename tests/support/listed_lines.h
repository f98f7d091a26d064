#pragma once
// Reading the lines of "GetExtraData" as the console sees them: a line's text, the texts of a
// list, a counted header by its label, an entry with its sub-lines, and the standard flag on
// every line of a section.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ui/ui_tree.h"

namespace testing_support {

using Lines = std::vector<std::string>;

inline constexpr std::uint32_t kStandardFilterFlag = 2;

// The line's text, or "(no text)".
std::string TextOf(const sim::UiTree& entry);

// The texts of a list's lines, in order.
Lines Texts(const sim::UiTree& list);

// The top-level header whose text starts with the label and "("; null when there is none.
const sim::UiTree* HeaderOf(const sim::UiTree& result, const std::string& label);

// An entry under a header: its text and the texts of its sub-lines.
struct ListedEntry {
    std::string text;
    Lines lines;
    bool operator==(const ListedEntry&) const = default;
};
void PrintTo(const ListedEntry& entry, std::ostream* out);

// The entries under the header, each with its sub-lines ({"(none)"} for an entry without).
std::vector<ListedEntry> ListedEntries(const sim::UiTree& header);

// The line is a plain object with the unsigned filter flag 2.
void ExpectStandardLine(const sim::UiTree& line);

// Every line of the list, at every depth, is a standard line.
void ExpectStandardEntries(const sim::UiTree& list);

}  // namespace testing_support
