#pragma once
// Reads a callgrind output file into instruction counts by where the code lies: the source file
// each instruction was compiled from (inlined code counts for the file it came from) and the
// object file that holds it. Only the function's own instructions count, not those of the
// functions it calls.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace bench {

struct InstructionCounts {
    std::map<std::string, std::uint64_t> bySourceFile;
    std::map<std::string, std::uint64_t> byObject;
    std::uint64_t total = 0;
};

// Nothing when the file cannot be read or holds no instruction counts.
std::optional<InstructionCounts> ReadCallgrindFile(const std::string& path);

}  // namespace bench
