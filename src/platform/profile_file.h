#pragma once
// A profile (INI) file opened once for many lookups. On Windows every lookup is the system's
// own, as the game's are; elsewhere the file is read and parsed when it is opened.

#include <cstddef>
#include <memory>

namespace platform {

class ProfileFile {
public:
    explicit ProfileFile(const char* path);
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // Reads `key` of `section` into `buffer` (at most size - 1 characters and a terminating
    // zero). A missing file, section or key yields `fallback`, cut the same way.
    void ReadString(const char* section, const char* key, const char* fallback, char* buffer,
                    std::size_t size) const;

private:
    struct Contents;
    std::unique_ptr<Contents> contents_;
};

}  // namespace platform
