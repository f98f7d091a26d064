#pragma once
// Reads a PDB's info stream (stream 1) through the MSF 7.0 container: the version, signature,
// age and GUID that a module's CodeView entry must match for a debugger to take the PDB.

#include <array>
#include <cstdint>
#include <span>

namespace testing_support {

constexpr std::uint32_t kPdbVersionVc70 = 20000404;

struct PdbInfo {
    std::uint32_t version = 0;
    std::uint32_t signature = 0;
    std::uint32_t age = 0;
    std::array<std::uint8_t, 16> guid{};  // as stored, comparable with the CodeView entry's
};

// Throws std::runtime_error saying what is wrong when the bytes are no MSF 7.0 file, a block or
// the stream directory lies outside it, or stream 1 is missing or too short.
PdbInfo ReadPdbInfo(std::span<const std::uint8_t> pdb);

}  // namespace testing_support
