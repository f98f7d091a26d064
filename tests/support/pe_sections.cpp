#include "pe_sections.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {
namespace {

constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kCoffSymbolSize = 18;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("PE sections: " + what);
}

void Need(std::span<const std::uint8_t> image, std::size_t at, std::size_t size) {
    // Written as a subtraction because `at + size` could wrap around; the first test keeps the
    // subtraction itself from going below zero. In 100 bytes, offset 96 with size 4 passes and
    // offset 97 fails.
    if (at > image.size() || size > image.size() - at) {
        Fail("offset " + std::to_string(at) + " + " + std::to_string(size) + " is past the end (" +
             std::to_string(image.size()) + " bytes)");
    }
}

std::uint32_t Le(std::span<const std::uint8_t> image, std::size_t at, std::size_t size) {
    Need(image, at, size);
    std::uint32_t value = 0;
    // Goes from the last byte to the first, since the low byte is stored first: the bytes 4D 5A
    // give 0x5A4D. The result has 32 bits, so `size` must be at most 4.
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | image[at + i];
    }
    return value;
}

// Where the COFF file header starts, after the MZ stub and the PE signature.
std::size_t CoffHeader(std::span<const std::uint8_t> image) {
    if (Le(image, 0, 2) != 0x5A4D) {
        Fail("no MZ header");
    }
    const std::size_t pe = Le(image, 0x3C, 4);
    if (Le(image, pe, 4) != 0x00004550) {
        Fail("no PE signature");
    }
    return pe + 4;
}

// Text from `at` up to a NUL, or up to `at + limit` when none comes first.
std::string Text(std::span<const std::uint8_t> image, std::size_t at, std::size_t limit) {
    Need(image, at, limit);
    const auto begin = image.begin() + static_cast<std::ptrdiff_t>(at);
    return std::string(begin, std::find(begin, begin + static_cast<std::ptrdiff_t>(limit), 0));
}

// An image's long section names sit in the string table after the symbols: "/N" names the text
// at byte N of that table, whose first four bytes give its size.
std::string LongName(std::span<const std::uint8_t> image, std::size_t coff,
                     const std::string& short_name) {
    const std::string digits = short_name.substr(1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        Fail("long section name '" + short_name + "' is not /<offset>");
    }
    const std::size_t offset = std::stoul(digits);
    // The string table follows directly after the symbols: with the symbols at 1000 and 10 of
    // them, it starts at 1000 + 10 * 18 = 1180. Widening to size_t comes before the
    // multiplication, so a large count does not wrap at 32 bits where size_t is wider.
    const std::size_t table = std::size_t{Le(image, coff + 8, 4)} +
                              std::size_t{Le(image, coff + 12, 4)} * kCoffSymbolSize;
    const std::size_t table_size = Le(image, table, 4);
    // Offsets below 4 would point into the table's own size field.
    if (offset < 4 || offset >= table_size) {
        Fail("long section name '" + short_name + "' lies outside the string table of " +
             std::to_string(table_size) + " bytes");
    }
    const std::string name = Text(image, table + offset, table_size - offset);
    // Text stops at its limit when it meets no NUL. In a table of 20 bytes, a name at 4 that fills
    // all 16 remaining bytes reaches 20 and is rejected as unterminated.
    if (offset + name.size() >= table_size) {
        Fail("long section name '" + short_name + "' runs past the string table");
    }
    return name;
}

}  // namespace

std::vector<PeSection> ReadPeSections(std::span<const std::uint8_t> image) {
    const std::size_t coff = CoffHeader(image);
    const std::uint32_t count = Le(image, coff + 2, 2);
    const std::size_t table = coff + 20 + Le(image, coff + 16, 2);
    std::vector<PeSection> sections;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t header = table + kSectionHeaderSize * i;
        PeSection section;
        section.name = Text(image, header, 8);
        if (!section.name.empty() && section.name[0] == '/') {
            section.name = LongName(image, coff, section.name);
        }
        section.virtual_address = Le(image, header + 12, 4);
        section.raw_size = Le(image, header + 16, 4);
        section.raw_offset = Le(image, header + 20, 4);
        sections.push_back(section);
    }
    return sections;
}

std::uint32_t CoffSymbolCount(std::span<const std::uint8_t> image) {
    return Le(image, CoffHeader(image) + 12, 4);
}

PeDataDirectory ReadPeDataDirectory(std::span<const std::uint8_t> image, std::uint32_t index) {
    const std::size_t optional = CoffHeader(image) + 20;
    std::size_t count_at = 0;
    switch (Le(image, optional, 2)) {
        case 0x10B:  // PE32
            count_at = optional + 92;
            break;
        case 0x20B:  // PE32+
            count_at = optional + 108;
            break;
        default:
            Fail("unknown optional header kind");
    }
    if (Le(image, count_at, 4) <= index) {
        return {};
    }
    const std::size_t at = count_at + 4 + 8 * std::size_t{index};
    return {Le(image, at, 4), Le(image, at + 4, 4)};
}

std::size_t FileOffsetOfRva(const std::vector<PeSection>& sections, std::uint32_t rva) {
    for (const PeSection& section : sections) {
        if (rva >= section.virtual_address && rva - section.virtual_address < section.raw_size) {
            return std::size_t{section.raw_offset} + (rva - section.virtual_address);
        }
    }
    Fail("address " + std::to_string(rva) + " lies in no section's file data");
}

}  // namespace testing_support
