#include "platform/code_page.h"

#include <algorithm>

#include "platform/ansi_code_page.h"

namespace platform {

bool IsGameCodePage(unsigned codePage) {
    return std::find(kGameCodePages.begin(), kGameCodePages.end(), codePage) !=
           kGameCodePages.end();
}

std::u16string UnitsFromCodePage(std::string_view bytes, unsigned codePage) {
    if (codePage != kWesternCodePage) {
        return SystemUnitsFromCodePage(bytes, codePage);
    }
    std::u16string units(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return UnitFromAnsi(static_cast<unsigned char>(c)); });
    return units;
}

std::string BytesFromUnits(std::u16string_view units, unsigned codePage) {
    if (codePage != kWesternCodePage) {
        return SystemBytesFromUnits(units, codePage);
    }
    std::string bytes(units.size(), '\0');
    std::transform(units.begin(), units.end(), bytes.begin(), AnsiFromUnit);
    return bytes;
}

}  // namespace platform
