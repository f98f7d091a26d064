#pragma once
// The protection of the memory mapping that holds an address, from the kernel's list of this
// process's mappings. POSIX has no call that returns a range's protection.
//
// The list is read a block at a time into a buffer on the stack and taken apart a character at a
// time, as the Windows query answers: nothing is allocated, so memory that runs out cannot keep a
// hook out of the game on this system alone.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {
namespace posix_mappings_detail {

// One line of the list, "start-end perms offset device inode path", fed a character at a time;
// only the first three fields are read.
class MappingLine {
public:
    // Takes the line's next character; true when `c` ends a line whose range holds `address`,
    // with its PROT_* flags in `protection`.
    bool Take(char c, std::uintptr_t address, int* protection) {
        if (c == '\n') {
            const bool holds =
                !broken_ && field_ == Field::Rest && address >= start_ && address < end_;
            if (holds) {
                *protection = protection_;
            }
            *this = MappingLine();
            return holds;
        }
        switch (field_) {
            case Field::Start:
                if (c == '-') {
                    field_ = Field::End;
                } else {
                    AddDigit(&start_, c);
                }
                break;
            case Field::End:
                if (c == ' ') {
                    field_ = Field::Permissions;
                } else {
                    AddDigit(&end_, c);
                }
                break;
            case Field::Permissions:
                TakePermission(c);
                break;
            case Field::Rest:
                break;
        }
        return false;
    }

private:
    enum class Field { Start, End, Permissions, Rest };

    void AddDigit(std::uintptr_t* value, char c) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            broken_ = true;
            return;
        }
        *value = *value * 16 + static_cast<std::uintptr_t>(digit);
    }

    // "rwxp": read, write, execute, then private or shared, which ends the field.
    void TakePermission(char c) {
        constexpr char kLetters[] = {'r', 'w', 'x'};
        constexpr int kFlags[] = {PROT_READ, PROT_WRITE, PROT_EXEC};
        if (permission_ < 3) {
            if (c == kLetters[permission_]) {
                protection_ |= kFlags[permission_];
            }
            ++permission_;
        } else {
            field_ = Field::Rest;
        }
    }

    Field field_ = Field::Start;
    bool broken_ = false;
    std::uintptr_t start_ = 0;
    std::uintptr_t end_ = 0;
    int permission_ = 0;
    int protection_ = 0;
};

}  // namespace posix_mappings_detail

// PROT_* flags, or false when no mapping holds `address`.
inline bool MappingProtection(std::uintptr_t address, int* protection) {
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        return false;
    }
    char block[4096];
    posix_mappings_detail::MappingLine line;
    bool found = false;
    while (!found) {
        const ssize_t length = read(maps, block, sizeof block);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            found = line.Take('\n', address, protection);  // a last line without its break
            break;
        }
        for (ssize_t i = 0; i < length && !found; ++i) {
            found = line.Take(block[i], address, protection);
        }
    }
    close(maps);
    return found;
}

}  // namespace platform
