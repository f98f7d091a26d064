#pragma once
// A profile-file (INI) lookup that behaves like the Windows one on ordinary files, for builds
// that have no such function.
//
// Section and key names match regardless of letter case; blanks around names and values are
// dropped; one pair of matching quotes around a value is removed; lines starting with ';' are
// comments; the first occurrence of a key wins; a line without '=' holds no key. The value is
// otherwise taken byte for byte.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of `key` in the section(s) named `section` of an INI file's text, or nothing.
std::optional<std::string> FindIniValue(std::string_view fileText, std::string_view section,
                                        std::string_view key);

// Reads `key` from the file at `path` into `buffer`: the value, or `fallback` when the file,
// section or key is missing, cut to size - 1 characters and ended with a zero byte (size 0
// writes nothing). `path` may use '\' separators, and a component whose letter case differs
// from the one on disk is still found.
void ReadIniString(const char* section, const char* key, const char* fallback, char* buffer,
                   std::size_t size, const char* path) noexcept;

}  // namespace platform
