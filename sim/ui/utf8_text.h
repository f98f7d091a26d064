#pragma once
// Text as the movie reads it: every string it is handed is UTF-8. What is not valid UTF-8 shows
// U+FFFD (the replacement character) in place of each broken sequence.

#include <string>
#include <string_view>

namespace sim {

// Whether `bytes` is well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

// `bytes` as the movie shows them, in UTF-8: each well-formed sequence as it is, and one U+FFFD
// for each maximal part of a sequence that cannot be completed (a lone byte, a lead byte with
// fewer continuation bytes than it needs), as Unicode recommends.
std::string ShownUtf8(std::string_view bytes);

}  // namespace sim
