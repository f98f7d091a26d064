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

std::string SystemBytesFromUnits(std::u16string_view units, unsigned codePage,
                                 std::size_t maxBytes) {
    // A unit at a time, so that a character whose bytes would pass `maxBytes` is left out whole.
    std::string bytes;
    for (const char16_t unit : units) {
        const wchar_t wide = static_cast<wchar_t>(unit);
        char character[8];
        const int length = WideCharToMultiByte(codePage, 0, &wide, 1, character, sizeof character,
                                               nullptr, nullptr);
        const std::size_t size = static_cast<std::size_t>(length > 0 ? length : 0);
        if (size > maxBytes - bytes.size()) {
            break;
        }
        bytes.append(character, size);
    }
    return bytes;
}

}  // namespace platform
