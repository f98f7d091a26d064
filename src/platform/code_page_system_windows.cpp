// The system's own conversions, as its profile reader uses them.

#include <windows.h>

#include "platform/code_page.h"

namespace platform {

std::u16string SystemUnitsFromCodePage(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
    if (units > 0) {
        MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), units);
    }
    return std::u16string(wide.begin(), wide.end());
}

std::string SystemBytesFromUnits(std::u16string_view units, unsigned codePage) {
    if (units.empty()) {
        return {};
    }
    const std::wstring wide(units.begin(), units.end());
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    }
    return bytes;
}

}  // namespace platform
