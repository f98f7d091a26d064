#pragma once
// Reads which DLLs a Windows module (PE32 or PE32+) imports from, as its import table names them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

// The DLL names in the table's order, as written (the loader compares them without regard to
// case); none for a module without an import table. Throws std::runtime_error when the table or a
// name lies outside the file.
std::vector<std::string> ReadPeImportedDlls(std::span<const std::uint8_t> image);

}  // namespace testing_support
