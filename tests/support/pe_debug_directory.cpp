#include "pe_debug_directory.h"

#include <algorithm>
#include <stdexcept>

#include "pe_sections.h"

namespace testing_support {
namespace {

constexpr std::uint32_t kDebugDirectoryIndex = 6;
constexpr std::size_t kDebugEntrySize = 28;
constexpr std::uint32_t kRsds = 0x53445352;  // "RSDS"
constexpr std::size_t kRsdsFixedSize = 24;   // signature, GUID, age; the path follows

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("PE debug directory: " + what);
}

std::span<const std::uint8_t> Sub(std::span<const std::uint8_t> bytes, std::size_t at,
                                  std::size_t size) {
    if (at > bytes.size() || size > bytes.size() - at) {
        Fail("offset " + std::to_string(at) + " + " + std::to_string(size) + " is past the end (" +
             std::to_string(bytes.size()) + " bytes)");
    }
    return bytes.subspan(at, size);
}

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    const auto b = Sub(bytes, at, size);
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | b[i];
    }
    return value;
}

}  // namespace

std::vector<PeDebugEntry> ReadPeDebugDirectory(std::span<const std::uint8_t> image) {
    const std::vector<PeSection> sections = ReadPeSections(image);
    const PeDataDirectory directory = ReadPeDataDirectory(image, kDebugDirectoryIndex);
    if (directory.rva == 0 || directory.size == 0) {
        Fail("the module has no debug directory");
    }
    if (directory.size % kDebugEntrySize != 0) {
        Fail("debug directory of " + std::to_string(directory.size) +
             " bytes is not whole entries");
    }
    const auto table = Sub(image, FileOffsetOfRva(sections, directory.rva), directory.size);
    std::vector<PeDebugEntry> entries;
    for (std::size_t at = 0; at < table.size(); at += kDebugEntrySize) {
        PeDebugEntry entry;
        entry.type = Le(table, at + 12, 4);
        const std::uint32_t size = Le(table, at + 16, 4);
        // The file offset, not the address: an entry's data need not be loaded.
        if (size > 0) {
            entry.data = Sub(image, Le(table, at + 24, 4), size);
        }
        entries.push_back(entry);
    }
    return entries;
}

CodeViewPdbLink ReadCodeViewPdbLink(std::span<const std::uint8_t> image) {
    const std::vector<PeDebugEntry> entries = ReadPeDebugDirectory(image);
    const auto is_code_view = [](const PeDebugEntry& e) { return e.type == kDebugTypeCodeView; };
    if (std::count_if(entries.begin(), entries.end(), is_code_view) != 1) {
        Fail("not exactly one CodeView entry");
    }
    const auto data = std::find_if(entries.begin(), entries.end(), is_code_view)->data;
    if (data.size() < kRsdsFixedSize || Le(data, 0, 4) != kRsds) {
        Fail("the CodeView entry is no RSDS record");
    }
    CodeViewPdbLink link;
    std::copy_n(data.begin() + 4, link.guid.size(), link.guid.begin());
    link.age = Le(data, 20, 4);
    const auto path = data.subspan(kRsdsFixedSize);
    const auto nul = std::find(path.begin(), path.end(), 0);
    if (nul == path.end()) {
        Fail("the CodeView entry's PDB path has no terminating NUL");
    }
    link.pdb_path.assign(path.begin(), nul);
    return link;
}

}  // namespace testing_support
