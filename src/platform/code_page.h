#pragma once
// The ANSI code pages of the game's languages, as the system's narrow profile reader converts with
// them: a file without a byte-order mark is read through the code page to UTF-16, and every value
// goes back through it. Code page 1252 is this project's own table (ansi_code_page); the others
// are the system's conversion (code_page_system_*).

#include <array>
#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kWesternCodePage = 1252;
// Western, Central European, Cyrillic, Japanese, Traditional Chinese.
inline constexpr std::array<unsigned, 5> kGameCodePages = {1252, 1250, 1251, 932, 950};

// Bytes of the code page as UTF-16. A byte the code page does not define stands for the same
// code point; in a code page that pairs bytes, a pair it does not define is read as its default
// character, and a lead byte takes the next byte with it (any but a zero).
std::u16string UnitsFromCodePage(std::string_view bytes, unsigned codePage);

// UTF-16 in the code page: '?' (or a look-alike the system puts in its place) for a character
// the code page does not hold. With `maxBytes`, whole characters only, up to the first whose
// bytes would pass it.
std::string BytesFromUnits(std::u16string_view units, unsigned codePage,
                           std::size_t maxBytes = std::string::npos);

// The system's conversions for the code pages other than 1252, with the same rules.
std::u16string SystemUnitsFromCodePage(std::string_view bytes, unsigned codePage);
std::string SystemBytesFromUnits(std::u16string_view units, unsigned codePage,
                                 std::size_t maxBytes);

}  // namespace platform
