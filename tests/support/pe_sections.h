#pragma once
// Reads the section table of a Windows module (PE32 or PE32+) and its debug link.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

struct PeSection {
    std::string name;  // long names ("/N" in the header) resolved through the COFF string table
    std::uint32_t raw_size = 0;
    std::uint32_t raw_offset = 0;
};

// Throws std::runtime_error saying what is wrong when the bytes are not a module.
std::vector<PeSection> ReadPeSections(std::span<const std::uint8_t> image);

// The count of COFF symbols in the header; a stripped module has none.
std::uint32_t CoffSymbolCount(std::span<const std::uint8_t> image);

// The .gnu_debuglink section: the symbols file's name, NUL, padding to 4 bytes, its CRC-32.
struct DebugLink {
    std::string file_name;
    std::uint32_t crc = 0;
};

// Throws std::runtime_error when the module has no well-formed .gnu_debuglink section.
DebugLink ReadDebugLink(std::span<const std::uint8_t> image);

// The CRC-32 a debug link carries (the one zip and PNG use).
std::uint32_t DebugLinkCrc(std::span<const std::uint8_t> bytes);

}  // namespace testing_support
