#pragma once
// Reads the debug directory of a Windows module (PE32 or PE32+) and its CodeView entry, which
// tells a debugger which PDB holds the module's symbols.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

constexpr std::uint32_t kDebugTypeCodeView = 2;  // IMAGE_DEBUG_TYPE_CODEVIEW
constexpr std::uint32_t kDebugTypeRepro = 16;    // IMAGE_DEBUG_TYPE_REPRO

struct PeDebugEntry {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> data;  // in the module's bytes; empty when the entry has none
};

// The entries in file order. Throws std::runtime_error when the module has no debug directory or
// an entry points outside the file.
std::vector<PeDebugEntry> ReadPeDebugDirectory(std::span<const std::uint8_t> image);

// An "RSDS" CodeView record: the PDB's GUID and age, which the PDB's info stream must repeat,
// and the PDB's path as the linker wrote it.
struct CodeViewPdbLink {
    std::array<std::uint8_t, 16> guid{};  // as stored: the first three fields little-endian
    std::uint32_t age = 0;
    std::string pdb_path;
};

// Throws std::runtime_error unless the module has exactly one CodeView entry, an RSDS one.
CodeViewPdbLink ReadCodeViewPdbLink(std::span<const std::uint8_t> image);

}  // namespace testing_support
