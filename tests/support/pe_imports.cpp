#include "pe_imports.h"

#include <algorithm>
#include <stdexcept>

#include "pe_sections.h"

namespace testing_support {
namespace {

constexpr std::uint32_t kImportDirectoryIndex = 1;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kNameRvaAt = 12;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("PE imports: " + what);
}

std::uint32_t Le32(std::span<const std::uint8_t> image, std::size_t at) {
    if (at > image.size() || image.size() - at < 4) {
        Fail("offset " + std::to_string(at) + " is past the end");
    }
    return std::uint32_t{image[at]} | std::uint32_t{image[at + 1]} << 8 |
           std::uint32_t{image[at + 2]} << 16 | std::uint32_t{image[at + 3]} << 24;
}

}  // namespace

std::vector<std::string> ReadPeImportedDlls(std::span<const std::uint8_t> image) {
    const std::vector<PeSection> sections = ReadPeSections(image);
    const PeDataDirectory directory = ReadPeDataDirectory(image, kImportDirectoryIndex);
    std::vector<std::string> names;
    if (directory.rva == 0) {
        return names;
    }
    // Descriptors up to the one of zeros; the directory's size is not always kept exact.
    for (std::size_t at = FileOffsetOfRva(sections, directory.rva);; at += kImportDescriptorSize) {
        const std::uint32_t name_rva = Le32(image, at + kNameRvaAt);
        if (name_rva == 0) {
            return names;
        }
        const std::size_t name_at = FileOffsetOfRva(sections, name_rva);
        const auto begin = image.begin() + static_cast<std::ptrdiff_t>(name_at);
        const auto nul = std::find(begin, image.end(), 0);
        if (nul == image.end()) {
            Fail("the name at " + std::to_string(name_at) + " has no terminating NUL");
        }
        names.emplace_back(begin, nul);
    }
}

}  // namespace testing_support
