// The protection of the mapping that holds an address, read from the kernel's list as the safe
// write needs it on this system: by lines of the list, and from this process's own list.

#include "platform/posix_mappings.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

struct LineCase {
    const char* what;
    std::string line;
    std::uintptr_t address;
    bool holds;
    int protection;
};

constexpr const char* kCode = "00400000-00452000 r-xp 00000000 08:02 173521 /usr/bin/game\n";

const LineCase kLines[] = {
    {"its first byte", kCode, 0x400000, true, PROT_READ | PROT_EXEC},
    {"its last byte", kCode, 0x451FFF, true, PROT_READ | PROT_EXEC},
    {"the byte after it", kCode, 0x452000, false, 0},
    {"the byte before it", kCode, 0x3FFFFF, false, 0},
    {"a writable stack", "7ffd5e3a1000-7ffd5e3c2000 rw-p 00000000 00:00 0 [stack]\n",
     0x7FFD5E3A1008, true, PROT_READ | PROT_WRITE},
    {"no access", "7f0000001000-7f0000002000 ---p 00000000 00:00 0\n", 0x7F0000001000, true, 0},
    {"shared, every access", "7f0000001000-7f0000002000 rwxs 00000000 00:05 42 /dev/zero\n",
     0x7F0000001FFF, true, PROT_READ | PROT_WRITE | PROT_EXEC},
    {"a path of 9000 characters",
     "7f0000001000-7f0000002000 r--p 00000000 08:02 7 /" + std::string(9000, 'p') + "\n",
     0x7F0000001800, true, PROT_READ},
    {"a range that is not hexadecimal", "7f00000g1000-7f0000002000 rw-p 00000000 00:00 0\n",
     0x7F0000001800, false, 0},
};

TEST(MappingLine, TellsTheRangeAndProtectionOfEachLine) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.what);
        platform::posix_mappings_detail::MappingLine line;
        int protection = -1;
        bool held = false;
        for (const char ch : c.line) {
            held = line.Take(ch, c.address, &protection);
        }
        EXPECT_EQ(held, c.holds);
        EXPECT_EQ(protection, c.holds ? c.protection : -1);
    }
}

// Pages of alternating protection, each a line of its own, make a list of many blocks; each
// page, and the one just past them, is found as the kernel has it.
TEST(MappingProtection, ReadsThisProcesssListAcrossItsBlocks) {
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 301;
    auto* pages =
        static_cast<std::uint8_t*>(mmap(nullptr, (kPages + 1) * pageSize, PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    const int kinds[] = {PROT_READ | PROT_WRITE, PROT_READ, PROT_NONE};
    for (std::size_t i = 0; i < kPages; ++i) {
        ASSERT_EQ(mprotect(pages + i * pageSize, pageSize, kinds[i % 3]), 0);
    }
    ASSERT_EQ(munmap(pages + kPages * pageSize, pageSize), 0);

    for (std::size_t i = 0; i < kPages; ++i) {
        int protection = -1;
        ASSERT_TRUE(platform::MappingProtection(
            reinterpret_cast<std::uintptr_t>(pages + i * pageSize + pageSize / 2), &protection))
            << "page " << i;
        EXPECT_EQ(protection, kinds[i % 3]) << "page " << i;
    }
    int protection = -1;
    EXPECT_FALSE(platform::MappingProtection(
        reinterpret_cast<std::uintptr_t>(pages + kPages * pageSize), &protection));
    munmap(pages, kPages * pageSize);
}

}  // namespace
