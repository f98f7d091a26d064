#include "pdb_info.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {
namespace {

// The superblock: this magic, then block size, free block map block, block count, directory
// size in bytes, a reserved field, and the block that lists the directory's blocks.
constexpr std::string_view kMsfMagic(
    "Microsoft C/C++ MSF 7.00\r\n\x1a"
    "DS\0\0\0",
    32);
constexpr std::size_t kSuperBlockSize = 56;
constexpr std::uint32_t kNilStream = 0xFFFFFFFF;
constexpr std::uint32_t kInfoStream = 1;
constexpr std::size_t kInfoHeaderSize = 28;  // version, signature, age, GUID

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("PDB: " + what);
}

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (at > bytes.size() || bytes.size() - at < 4) {
        Fail("read of 4 bytes at " + std::to_string(at) + " is past the end (" +
             std::to_string(bytes.size()) + " bytes)");
    }
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::size_t BlocksFor(std::size_t bytes, std::size_t block_size) {
    return (bytes + block_size - 1) / block_size;
}

class Msf {
public:
    explicit Msf(std::span<const std::uint8_t> file) : file_(file) {
        if (file.size() < kSuperBlockSize) {
            Fail("file of " + std::to_string(file.size()) + " bytes is shorter than a superblock");
        }
        if (!std::equal(kMsfMagic.begin(), kMsfMagic.end(), file.begin())) {
            Fail("no MSF 7.00 magic");
        }
        block_size_ = Le32(file, 32);
        if (block_size_ != 512 && block_size_ != 1024 && block_size_ != 2048 &&
            block_size_ != 4096) {
            Fail("block size " + std::to_string(block_size_));
        }
        block_count_ = Le32(file, 40);
        // The file is whole blocks: one cut short loses the end of some stream.
        if (file.size() / block_size_ < block_count_) {
            Fail("file of " + std::to_string(file.size()) + " bytes holds fewer than its " +
                 std::to_string(block_count_) + " blocks");
        }
    }

    std::size_t block_size() const { return block_size_; }

    // Bytes [0, size) of the stream whose blocks are listed at `at` in `list`.
    std::vector<std::uint8_t> Gather(std::span<const std::uint8_t> list, std::size_t at,
                                     std::size_t size) const {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < BlocksFor(size, block_size_); ++i) {
            const auto block = Block(Le32(list, at + 4 * i));
            const std::size_t take = std::min(block_size_, size - bytes.size());
            bytes.insert(bytes.end(), block.begin(), block.begin() + take);
        }
        return bytes;
    }

    std::span<const std::uint8_t> Block(std::uint32_t index) const {
        if (index >= block_count_) {
            Fail("block " + std::to_string(index) + " lies past the file's " +
                 std::to_string(block_count_) + " blocks");
        }
        return file_.subspan(std::size_t{index} * block_size_, block_size_);
    }

    // The stream directory: stream count, each stream's size, then each stream's block list.
    std::vector<std::uint8_t> Directory() const {
        const std::size_t size = Le32(file_, 44);
        if (BlocksFor(size, block_size_) * 4 > block_size_) {
            Fail("a stream directory of " + std::to_string(size) +
                 " bytes needs more blocks than one block lists");
        }
        return Gather(Block(Le32(file_, 52)), 0, size);
    }

private:
    std::span<const std::uint8_t> file_;
    std::size_t block_size_ = 0;
    std::uint32_t block_count_ = 0;
};

std::vector<std::uint8_t> Stream(const Msf& msf, std::uint32_t wanted) {
    const std::vector<std::uint8_t> directory = msf.Directory();
    const std::uint32_t count = Le32(directory, 0);
    if (wanted >= count) {
        Fail("no stream " + std::to_string(wanted) + " among " + std::to_string(count));
    }
    if (count > (directory.size() - 4) / 4) {
        Fail(std::to_string(count) + " streams do not fit the stream directory");
    }
    // The block lists follow the sizes, in stream order; a nil stream has none.
    std::size_t list = 4 + 4 * std::size_t{count};
    for (std::uint32_t i = 0; i < wanted; ++i) {
        const std::uint32_t size = Le32(directory, 4 + 4 * std::size_t{i});
        if (size != kNilStream) {
            list += 4 * BlocksFor(size, msf.block_size());
        }
    }
    const std::uint32_t size = Le32(directory, 4 + 4 * std::size_t{wanted});
    if (size == kNilStream) {
        Fail("stream " + std::to_string(wanted) + " is nil");
    }
    return msf.Gather(directory, list, size);
}

}  // namespace

PdbInfo ReadPdbInfo(std::span<const std::uint8_t> pdb) {
    const std::vector<std::uint8_t> stream = Stream(Msf(pdb), kInfoStream);
    if (stream.size() < kInfoHeaderSize) {
        Fail("info stream of " + std::to_string(stream.size()) + " bytes");
    }
    PdbInfo info;
    info.version = Le32(stream, 0);
    info.signature = Le32(stream, 4);
    info.age = Le32(stream, 8);
    std::copy_n(stream.begin() + 12, info.guid.size(), info.guid.begin());
    return info;
}

}  // namespace testing_support
