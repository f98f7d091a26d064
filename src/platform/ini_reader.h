#pragma once
// A profile-file (INI) reader that gives what the Windows one gives, for builds that have no
// such function.
//
// The text is read in the system's ANSI code page (1252 unless another is named), or as UTF-8 or
// UTF-16 after the matching byte-order mark; values come back in that code page, with '?' for
// what it cannot hold (or, asked for as the wide reader gives them, in UTF-8).
// Lines end at LF, CR or CR LF. Section and key names match regardless of ASCII letter case,
// end at a zero byte and lose the blanks (space, tab, LF, VT, FF, CR, Ctrl-Z) around them; a
// value loses them too and ends at a zero byte. One pair of matching quotes around a value is
// removed. Lines starting with ';' are comments. Only the first section of a name is searched, and
// in it the first line of a key wins, even when that line has no '=' and so holds no value.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/code_page.h"

namespace platform {

// The reader's rules, shared with tools that check a file the way it is read.

// The file's text as UTF-16: read by its byte-order mark (UTF-8, UTF-16 in either byte order) or
// else in the ANSI code page.
std::u16string DecodeIniText(std::string_view fileText, unsigned codePage = kWesternCodePage);

// Splits off the next line of `text`, dropping its LF, CR or CR LF ending.
std::u16string_view NextIniLine(std::u16string_view& text);

// What one line is to the reader.
struct IniLine {
    enum class Kind : unsigned char {
        Skipped,  // blank, a comment, or '[' without ']'
        Section,
        Key,
    };
    Kind kind = Kind::Skipped;
    std::u16string_view name;                  // blanks trimmed, then cut at a zero
    std::optional<std::u16string_view> value;  // a key's text after '=', blanks trimmed
};
IniLine ParseIniLine(std::u16string_view line);

// A section or key name as names are compared: ASCII letters lowered.
std::u16string IniNameKey(std::u16string_view name);

// The units of a key's value, as ParseIniLine gives it, that the Windows reader copies into a
// buffer of `size` characters: up to a zero, one pair of quotes removed, at most size - 1.
// `size` must not be 0.
std::u16string_view CopiedIniUnits(std::u16string_view value, std::size_t size);

// Copies those units into `buffer` in the ANSI code page, as the narrow reader does, at most
// size - 1 bytes and a zero byte, and returns the number of bytes copied. `size` must not be 0.
std::size_t CopyIniValue(std::u16string_view value, char* buffer, std::size_t size,
                         unsigned codePage = kWesternCodePage);

// An INI file's text, parsed once for any number of lookups.
class IniFile {
public:
    explicit IniFile(std::string_view fileText, unsigned codePage = kWesternCodePage);

    // Copies the value of `key` in the section named `section` into `buffer` as the Windows
    // reader does (at most size - 1 characters and a zero byte) and returns true; returns false
    // and leaves `buffer` alone when there is no such value. `size` must not be 0.
    bool CopyValue(std::string_view section, std::string_view key, char* buffer,
                   std::size_t size) const;

    // The same as the wide reader gives it (at most size - 1 units), then in UTF-8 cut to
    // size - 1 bytes on a character boundary.
    bool CopyValueAsUtf8(std::string_view section, std::string_view key, char* buffer,
                         std::size_t size) const;

    // Whether the text began with a UTF-16 mark: the plugin reads such a file with the wide
    // reader.
    bool Utf16Marked() const { return utf16Marked_; }

private:
    const std::u16string* FindValue(std::string_view section, std::string_view key) const;

    // Names with ASCII letters lowered; a key without '=' maps to no value.
    using Keys = std::unordered_map<std::u16string, std::optional<std::u16string>>;
    std::unordered_map<std::u16string, Keys> sections_;
    unsigned codePage_;
    bool utf16Marked_ = false;
};

// The file at `path`, read and parsed; nothing when it is missing or unreadable. `path` may use
// '\' separators, and a component whose letter case differs from the one on disk is still found.
std::optional<IniFile> ReadIniFile(const char* path, unsigned codePage = kWesternCodePage);

// The value of `key` in section `section` of an INI file's text as a buffer without limit would
// receive it, or nothing.
std::optional<std::string> FindIniValue(std::string_view fileText, std::string_view section,
                                        std::string_view key);

// Reads `key` from the file at `path` into `buffer` as the plugin reads its translation file: the
// value (from a file with a UTF-16 mark as CopyValueAsUtf8 gives it), or `fallback` when the
// file, section or key is missing, cut to size - 1 characters and ended with a zero byte (size 0
// writes nothing).
void ReadIniString(const char* section, const char* key, const char* fallback, char* buffer,
                   std::size_t size, const char* path) noexcept;

// The same from a file already read (null: the file is missing).
void ReadIniString(const IniFile* file, const char* section, const char* key, const char* fallback,
                   char* buffer, std::size_t size) noexcept;

}  // namespace platform
