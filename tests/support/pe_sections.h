#pragma once
// Reads the section table of a Windows module (PE32 or PE32+) and its COFF symbol count.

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

// Where `rva` lies in the file: a section's file data must hold it, else std::runtime_error.
std::size_t FileOffsetOfRva(const std::vector<PeSection>& sections, std::uint32_t rva);

}  // namespace testing_support
