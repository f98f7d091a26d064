#pragma once
// Reads the version resource of a Windows module (PE32 or PE32+) from the module's bytes.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

struct ModuleVersion {
    std::array<std::uint16_t, 4> file_version{};     // FILEVERSION, most significant first
    std::array<std::uint16_t, 4> product_version{};  // PRODUCTVERSION
    std::uint32_t file_type = 0;                     // VFT_DLL is 2
    // StringFileInfo: table key (language and code page, "040904B0") -> value name -> text.
    std::map<std::string, std::map<std::string, std::string>> string_tables;
    // VarFileInfo's Translation: language in the low half, code page in the high half.
    std::vector<std::uint32_t> translations;
};

// Throws std::runtime_error saying what is wrong when the bytes are not a module with a version
// resource.
ModuleVersion ReadModuleVersion(std::span<const std::uint8_t> image);

}  // namespace testing_support
