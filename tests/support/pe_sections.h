#pragma once
// Reads the section table of a Windows module (PE32 or PE32+), its data directories and its COFF
// symbol count.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

struct PeSection {
    std::string name;  // long names ("/N" in the header) resolved through the COFF string table
    std::uint32_t virtual_address = 0;  // RVA of the section once loaded
    std::uint32_t raw_size = 0;
    std::uint32_t raw_offset = 0;
};

// Throws std::runtime_error saying what is wrong when the bytes are not a module.
std::vector<PeSection> ReadPeSections(std::span<const std::uint8_t> image);

// The count of COFF symbols in the header; a stripped module has none.
std::uint32_t CoffSymbolCount(std::span<const std::uint8_t> image);

// An entry of the optional header's data directories: the import table is entry 1, the debug
// directory entry 6. A module with fewer entries has an empty one (rva 0, size 0).
struct PeDataDirectory {
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// Throws std::runtime_error for an optional header that is neither PE32 nor PE32+.
PeDataDirectory ReadPeDataDirectory(std::span<const std::uint8_t> image, std::uint32_t index);

// Where `rva` lies in the file: a section's file data must hold it, else std::runtime_error.
std::size_t FileOffsetOfRva(const std::vector<PeSection>& sections, std::uint32_t rva);

}  // namespace testing_support
