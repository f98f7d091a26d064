/*
 * Extracts version numbers, strings and translations from a Windows module image held in memory.
 * ReadModuleVersion has VersionResource follow the headers, section table and resource tree to the
 * raw version block, then ParseBlock turns that block into a tree of Block nodes whose keys decide
 * what lands in the ModuleVersion. Offsets come from the image itself, so reads go through Bytes,
 * which throws instead of running past the end. Block values are spans into the caller's image,
 * which must stay alive during the call, while the returned ModuleVersion holds its own copies.
 */
#include "pe_version.h"

#include <stdexcept>
#include <string_view>

namespace testing_support {
namespace {

constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint32_t kVersionResourceType = 16;  // RT_VERSION
// Set in a resource entry's offset when it leads to another directory, clear when it leads to a
// data entry; the other 31 bits are the offset.
constexpr std::uint32_t kSubdirectoryBit = 0x80000000;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("version resource: " + what);
}

// Little-endian reads, each checked against the end of the bytes.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }

    std::span<const std::uint8_t> Sub(std::size_t at, std::size_t size) const {
        // Comparing `size` with what remains after `at` avoids the sum `at + size`, which could
        // wrap around and pass. An empty range right at the end is allowed.
        if (at > data_.size() || size > data_.size() - at) {
            Fail("offset " + std::to_string(at) + " + " + std::to_string(size) +
                 " is past the end (" + std::to_string(data_.size()) + " bytes)");
        }
        return data_.subspan(at, size);
    }
    std::uint16_t U16(std::size_t at) const {
        auto b = Sub(at, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32(std::size_t at) const {
        auto b = Sub(at, 4);
        // The casts come before the shifts because a byte promotes to int, where a top byte of
        // 0x80 or more shifted by 24 would reach the sign bit.
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }

private:
    std::span<const std::uint8_t> data_;
};

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t Align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

struct Section {
    std::uint32_t address;  // RVA
    std::uint32_t raw_size;
    std::uint32_t raw_offset;
};

// Maps an address in the loaded module to an offset in the file. With a section at 0x3000 whose
// raw data starts at 0x1200, address 0x3010 gives 0x1210. Checking against raw_size rejects
// addresses that exist only in memory, and `rva >= s.address` has to come first so that the
// unsigned subtraction cannot wrap.
std::size_t FileOffset(const std::vector<Section>& sections, std::uint32_t rva) {
    for (const Section& s : sections) {
        if (rva >= s.address && rva - s.address < s.raw_size) {
            return std::size_t{s.raw_offset} + (rva - s.address);
        }
    }
    Fail("address " + std::to_string(rva) + " lies in no section's file data");
}

// The bytes of the first RT_VERSION resource.
std::span<const std::uint8_t> VersionResource(const Bytes& image) {
    if (image.size() < 2 || image.U16(0) != 0x5A4D) {
        Fail("no MZ header");
    }
    const std::size_t pe = image.U32(0x3C);
    if (image.U32(pe) != 0x00004550) {
        Fail("no PE signature");
    }
    const std::size_t coff = pe + 4;
    const std::uint16_t section_count = image.U16(coff + 2);
    const std::uint16_t optional_size = image.U16(coff + 16);
    const std::size_t optional = coff + 20;

    std::size_t directories = 0;
    std::size_t directory_count_at = 0;
    // PE32+ has wider fields before this point, so its directory count and directories sit 16
    // bytes later than in PE32.
    switch (image.U16(optional)) {
        case 0x10B:  // PE32
            directory_count_at = optional + 92;
            directories = optional + 96;
            break;
        case 0x20B:  // PE32+
            directory_count_at = optional + 108;
            directories = optional + 112;
            break;
        default:
            Fail("unknown optional header kind");
    }
    if (image.U32(directory_count_at) <= kResourceDirectoryIndex) {
        Fail("no resource directory");
    }
    const std::uint32_t resources_rva = image.U32(directories + 8 * kResourceDirectoryIndex);
    if (resources_rva == 0) {
        Fail("no resources");
    }

    std::vector<Section> sections;
    // The section table starts where the declared optional header size ends, however many
    // directories that header holds.
    const std::size_t table = optional + optional_size;
    for (std::size_t i = 0; i < section_count; ++i) {
        const std::size_t header = table + 40 * i;
        sections.push_back(
            {image.U32(header + 12), image.U32(header + 16), image.U32(header + 20)});
    }
    const std::size_t root = FileOffset(sections, resources_rva);

    // Type, then name, then language: the version resource's type by ID, the first of the rest.
    // The first two levels lead to directories, the last to the data entry.
    std::size_t directory = root;
    std::uint32_t target = 0;
    for (int level = 0; level < 3; ++level) {
        // A directory has a 16-byte header, with the counts of named and numbered entries at 12
        // and 14, followed by 8-byte entries: an identifier, then an offset.
        const std::size_t count =
            std::size_t{image.U16(directory + 12)} + image.U16(directory + 14);
        std::size_t i = 0;
        // Only level 0 searches. Deeper down `i` stays 0, which picks the first entry, and the
        // check after the loop then catches an empty directory.
        while (i < count && level == 0 &&
               image.U32(directory + 16 + 8 * i) != kVersionResourceType) {
            ++i;
        }
        if (i == count) {
            Fail(level == 0 ? "no RT_VERSION resource" : "empty resource directory");
        }
        target = image.U32(directory + 16 + 8 * i + 4);
        if (((target & kSubdirectoryBit) != 0) != (level < 2)) {
            Fail("resource tree of unexpected depth");
        }
        // Offsets inside the tree count from its root, not from the directory that holds them.
        directory = root + (target & ~kSubdirectoryBit);
    }
    const std::size_t data_entry = directory;
    // Unlike the tree's offsets, a data entry's first field is an RVA, so it needs the section
    // table again; the size follows it.
    return image.Sub(FileOffset(sections, image.U32(data_entry)), image.U32(data_entry + 4));
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins a surrogate pair, and `++i` consumes its second half: D83D DE00 gives 0x10000
            // + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// One node of the version tree: length, value length, type (1 text, 0 binary), key, value,
// children, each part aligned to 4 bytes.
struct Block {
    // Covers header, key, value and children, but not the padding up to the next sibling, which
    // the parent adds.
    std::size_t length = 0;
    std::string key;
    bool text = false;
    std::span<const std::uint8_t> value;
    std::vector<Block> children;
};

// Reads UTF-16 code units from `at` up to a NUL or `end`; returns the text and where it stopped.
std::u16string ReadUtf16(const Bytes& bytes, std::size_t& at, std::size_t end, bool need_nul) {
    std::u16string text;
    while (at + 2 <= end) {
        const char16_t unit = bytes.U16(at);
        at += 2;
        if (unit == 0) {
            return text;
        }
        text += unit;
    }
    if (need_nul) {
        Fail("key without its terminating NUL");
    }
    return text;
}

// Parses the block at the start of `data`, which may run on into siblings, and recurses for its
// children. Alignment counts from the block's own start; this agrees with the parent's because
// children begin at multiples of 4 within it.
Block ParseBlock(std::span<const std::uint8_t> data, int depth) {
    if (depth > 4) {
        Fail("version blocks nested too deep");
    }
    const Bytes bytes(data);
    const std::size_t length = bytes.U16(0);
    // The header alone takes 6 bytes. This minimum also guarantees that each child moves the loop
    // below forward.
    if (length < 6 || length > data.size()) {
        Fail("block length " + std::to_string(length) + " out of range");
    }
    Block block;
    block.length = length;
    const std::size_t value_length = bytes.U16(2);
    block.text = bytes.U16(4) == 1;
    std::size_t at = 6;
    block.key = Utf8(ReadUtf16(bytes, at, length, true));
    at = Align4(at);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    const std::size_t value_size = block.text ? 2 * value_length : value_length;
    if (value_size > 0) {
        if (at + value_size > length) {
            Fail("value of '" + block.key + "' runs past its block");
        }
        block.value = bytes.Sub(at, value_size);
        at = Align4(at + value_size);
    }
    while (at < length) {
        block.children.push_back(ParseBlock(data.subspan(at, length - at), depth + 1));
        at = Align4(at + block.children.back().length);
    }
    return block;
}

std::string TextValue(std::span<const std::uint8_t> value) {
    const Bytes bytes(value);
    std::size_t at = 0;
    return Utf8(ReadUtf16(bytes, at, value.size(), false));
}

}  // namespace

ModuleVersion ReadModuleVersion(std::span<const std::uint8_t> image) {
    const Block root = ParseBlock(VersionResource(Bytes(image)), 0);
    if (root.key != "VS_VERSION_INFO") {
        Fail("root key is '" + root.key + "'");
    }
    if (root.value.size() != kFixedInfoSize) {
        Fail("VS_FIXEDFILEINFO of " + std::to_string(root.value.size()) + " bytes");
    }
    const Bytes fixed(root.value);
    if (fixed.U32(0) != kFixedInfoSignature) {
        Fail("bad VS_FIXEDFILEINFO signature");
    }
    ModuleVersion version;
    auto split = [&](std::size_t at, std::array<std::uint16_t, 4>& out) {
        // Each 32-bit half stores its more significant word in the upper 16 bits, which
        // little-endian order puts second. The bytes 02 00 01 00 therefore give 1, 2.
        out = {fixed.U16(at + 2), fixed.U16(at), fixed.U16(at + 6), fixed.U16(at + 4)};
    };
    split(8, version.file_version);
    split(16, version.product_version);
    version.file_type = fixed.U32(36);

    for (const Block& child : root.children) {
        if (child.key == "StringFileInfo") {
            for (const Block& table : child.children) {
                // The table appears in the result even when it holds no strings. Tables with the
                // same key merge, and a repeated name keeps its last text.
                auto& strings = version.string_tables[table.key];
                for (const Block& string : table.children) {
                    strings[string.key] = TextValue(string.value);
                }
            }
        } else if (child.key == "VarFileInfo") {
            for (const Block& var : child.children) {
                if (var.key == "Translation") {
                    const Bytes pairs(var.value);
                    // Leftover bytes too few for a whole pair are ignored.
                    for (std::size_t at = 0; at + 4 <= var.value.size(); at += 4) {
                        version.translations.push_back(pairs.U32(at));
                    }
                }
            }
        }
    }
    return version;
}

}  // namespace testing_support
