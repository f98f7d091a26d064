/*
 * Sends code page 1252 through the project's own table, one byte to one unit, and hands other code
 * pages to the system's conversion.
 */
#include "platform/code_page.h"

#include <algorithm>

#include "platform/ansi_code_page.h"

namespace platform {

std::u16string UnitsFromCodePage(std::string_view bytes, unsigned codePage) {
    if (codePage != kWesternCodePage) {
        return SystemUnitsFromCodePage(bytes, codePage);
    }
    // Sized up front because transform writes over existing elements and doesn't grow the string.
    std::u16string units(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return UnitFromAnsi(static_cast<unsigned char>(c)); });
    return units;
}

std::string BytesFromUnits(std::u16string_view units, unsigned codePage, std::size_t maxBytes) {
    if (codePage != kWesternCodePage) {
        return SystemBytesFromUnits(units, codePage, maxBytes);
    }
    // One byte a unit.
    units = units.substr(0, std::min(units.size(), maxBytes));
    // Already cut: 5 units with maxBytes 3 give 3 bytes. A surrogate pair counts as two units.
    std::string bytes(units.size(), '\0');
    std::transform(units.begin(), units.end(), bytes.begin(), AnsiFromUnit);
    return bytes;
}

}  // namespace platform
