#include "platform/ini_reader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/ansi_code_page.h"
#include "platform/code_page.h"
#include "platform/native_path.h"
#include "platform/wide_profile_value.h"

namespace platform {
namespace {

// Ctrl-Z, the old end-of-file mark, is trimmed like a space.
bool IsBlank(char16_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Names and values are C strings to the Windows reader: a zero ends them.
std::u16string_view UpToZero(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// ASCII letters only: other characters must match exactly, as in the file.
char16_t LowerAscii(char16_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c;
}

std::u16string NameKey(std::string_view name) {
    std::u16string key;
    for (const char c : name.substr(0, name.find('\0'))) {
        key.push_back(LowerAscii(UnitFromAnsi(static_cast<unsigned char>(c))));
    }
    return key;
}

// The name between '[' and the last ']'; none when the line has no ']', which Windows does not
// take for a section header.
std::optional<std::u16string_view> SectionName(std::u16string_view header) {
    header.remove_prefix(1);
    const std::size_t close = header.rfind(']');
    if (close == std::u16string_view::npos) {
        return std::nullopt;
    }
    return UpToZero(TrimBlanks(header.substr(0, close)));
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(static_cast<unsigned char>(x)) ==
                      LowerAscii(static_cast<unsigned char>(y));
           });
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Closes a directory the lookup opened, on every way out.
struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// The smallest name in `directory` equal to `wanted` but for ASCII letter case, so that the choice
// between several does not depend on the order the system lists them in.
std::optional<std::string> SmallestNameIgnoringCase(const std::string& directory,
                                                    std::string_view wanted) {
    const std::unique_ptr<DIR, DirectoryCloser> listing(
        opendir(directory.empty() ? "." : directory.c_str()));
    if (listing == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> match;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && EqualIgnoringAsciiCase(name, wanted) &&
            (!match || name < *match)) {
            match = std::string(name);
        }
    }
    return match;
}

// Finds each component as spelled, or else the directory entry that differs only in letter
// case, as a case-insensitive file system would. The system's own calls are used, not the
// library's directory iterator: they fail rather than throw, and memory that runs out here
// throws from this code, where the callers catch it.
std::optional<std::string> ResolvePathIgnoringCase(const char* path) {
    const std::string requested = NativePath(path);
    std::string resolved = !requested.empty() && requested.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < requested.size()) {
        std::size_t end = requested.find('/', start);
        if (end == std::string::npos) {
            end = requested.size();
        }
        const std::string_view component(requested.data() + start, end - start);
        start = end + 1;
        if (component.empty()) {
            continue;
        }
        const std::string directory = resolved;
        if (!resolved.empty() && resolved.back() != '/') {
            resolved += '/';
        }
        if (component == "." || component == "..") {
            resolved += component;
            continue;
        }
        const std::string exact = resolved + std::string(component);
        if (PathExists(exact)) {
            resolved = exact;
            continue;
        }
        const std::optional<std::string> match = SmallestNameIgnoringCase(directory, component);
        if (!match) {
            return std::nullopt;
        }
        resolved += *match;
    }
    if (requested.size() > 1 && requested.back() == '/' && resolved.back() != '/') {
        resolved += '/';  // a folder, never the file of that name
    }
    return resolved;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(file.tellg()), '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// Appends the code point `value` as one or two UTF-16 units.
void AppendCodePoint(std::u16string& text, char32_t value) {
    if (value < 0x10000) {
        text.push_back(static_cast<char16_t>(value));
        return;
    }
    value -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// UTF-8 as the system decodes it: a malformed sequence becomes one U+FFFD for its lead byte,
// for the lead and a second byte that cannot follow it, or for the bytes before a missing one.
std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (length == 0 || i + 1 >= bytes.size() ||
            !IsContinuation(static_cast<unsigned char>(bytes[i + 1]))) {
            text.push_back(0xFFFD);
            ++i;
            continue;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) {
            text.push_back(0xFFFD);
            i += 2;
            continue;
        }
        char32_t value = lead & (0xFF >> (length + 1));
        std::size_t used = 0;
        while (used < length && i + used < bytes.size() &&
               (used == 0 || IsContinuation(static_cast<unsigned char>(bytes[i + used])))) {
            if (used > 0) {
                value = (value << 6) | (static_cast<unsigned char>(bytes[i + used]) & 0x3F);
            }
            ++used;
        }
        if (used < length) {
            text.push_back(0xFFFD);
        } else {
            AppendCodePoint(text, value);
        }
        i += used;
    }
    return text;
}

// UTF-16 in either byte order. An odd last byte is read with a zero beside it, as the system
// does when the memory after the file's bytes happens to hold a zero (it reads past the end).
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
    }
    if (bytes.size() % 2 != 0) {
        const auto last = static_cast<unsigned char>(bytes.back());
        text.push_back(static_cast<char16_t>(bigEndian ? last << 8 : last));
    }
    return text;
}

}  // namespace

std::u16string DecodeIniText(std::string_view bytes, unsigned codePage) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return DecodeUtf8(bytes.substr(3));
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        return DecodeUtf16(bytes.substr(2), false);
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        return DecodeUtf16(bytes.substr(2), true);
    }
    return UnitsFromCodePage(bytes, codePage);
}

std::u16string_view NextIniLine(std::u16string_view& text) {
    const std::size_t end = text.find_first_of(u"\r\n");
    const std::u16string_view line = text.substr(0, end);
    std::size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
    if (end != std::u16string_view::npos && text[end] == '\r' && next < text.size() &&
        text[next] == '\n') {
        ++next;
    }
    text.remove_prefix(next);
    return line;
}

IniLine ParseIniLine(std::u16string_view line) {
    line = TrimBlanks(line);
    IniLine parsed;
    if (line.empty() || line.front() == ';') {
        return parsed;
    }
    if (line.front() == '[') {
        if (const std::optional<std::u16string_view> name = SectionName(line)) {
            parsed.kind = IniLine::Kind::Section;
            parsed.name = *name;
        }
        return parsed;
    }
    parsed.kind = IniLine::Kind::Key;
    const std::size_t equals = line.find('=');
    parsed.name = UpToZero(TrimBlanks(line.substr(0, equals)));
    if (equals != std::u16string_view::npos) {
        parsed.value = TrimBlanks(line.substr(equals + 1));
    }
    return parsed;
}

std::u16string IniNameKey(std::u16string_view name) {
    std::u16string key(name);
    std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
    return key;
}

std::u16string_view CopiedIniUnits(std::u16string_view value, std::size_t size) {
    value = UpToZero(value);
    // One quote is dropped from the front when the value ends in the same quote; the one at the
    // end goes as the buffer's last character once the value fits, so a value that fills the
    // buffer exactly loses its last real character instead.
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::size_t length = std::min(value.size(), size - 1);
    if (quoted && size >= value.size() && length > 0) {
        --length;
    }
    return value.substr(0, length);
}

std::size_t CopyIniValue(std::u16string_view value, char* buffer, std::size_t size,
                         unsigned codePage) {
    // Whole characters only: where the code page pairs bytes, a pair that does not fit in the
    // size - 1 bytes is left out.
    const std::string bytes = BytesFromUnits(CopiedIniUnits(value, size), codePage, size - 1);
    std::copy(bytes.begin(), bytes.end(), buffer);
    const std::size_t length = bytes.size();
    buffer[length] = '\0';
    return length;
}

namespace {

void CopyCut(std::string_view text, char* buffer, std::size_t size) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

IniFile::IniFile(std::string_view fileText, unsigned codePage)
    : codePage_(codePage), utf16Marked_(StartsWithUtf16Mark(fileText)) {
    const std::u16string text = DecodeIniText(fileText, codePage);
    std::u16string_view rest = text;
    Keys* current = nullptr;  // null before the first section and in a repeated one
    while (!rest.empty()) {
        const IniLine line = ParseIniLine(NextIniLine(rest));
        if (line.kind == IniLine::Kind::Section) {
            const auto [section, isNew] = sections_.try_emplace(IniNameKey(line.name));
            current = isNew ? &section->second : nullptr;
        } else if (line.kind == IniLine::Kind::Key && current != nullptr) {
            if (line.value) {
                current->try_emplace(IniNameKey(line.name), std::u16string(*line.value));
            } else {
                current->try_emplace(IniNameKey(line.name));
            }
        }
    }
}

const std::u16string* IniFile::FindValue(std::string_view section, std::string_view key) const {
    const auto foundSection = sections_.find(NameKey(section));
    if (foundSection == sections_.end()) {
        return nullptr;
    }
    const auto foundKey = foundSection->second.find(NameKey(key));
    if (foundKey == foundSection->second.end() || !foundKey->second) {
        return nullptr;
    }
    return &*foundKey->second;
}

bool IniFile::CopyValue(std::string_view section, std::string_view key, char* buffer,
                        std::size_t size) const {
    const std::u16string* value = FindValue(section, key);
    if (value == nullptr) {
        return false;
    }
    CopyIniValue(*value, buffer, size, codePage_);
    return true;
}

bool IniFile::CopyValueAsUtf8(std::string_view section, std::string_view key, char* buffer,
                              std::size_t size) const {
    const std::u16string* value = FindValue(section, key);
    if (value == nullptr) {
        return false;
    }
    CopyUtf8Cut(CopiedIniUnits(*value, size), buffer, size);
    return true;
}

std::optional<IniFile> ReadIniFile(const char* path, unsigned codePage) {
    if (path == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> resolved = ResolvePathIgnoringCase(path);
    if (!resolved) {
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadWholeFile(*resolved);
    if (!text) {
        return std::nullopt;
    }
    return IniFile(*text, codePage);
}

std::optional<std::string> FindIniValue(std::string_view fileText, std::string_view section,
                                        std::string_view key) {
    const IniFile file(fileText);
    std::string buffer(fileText.size() + 2, '\0');
    if (!file.CopyValue(section, key, buffer.data(), buffer.size())) {
        return std::nullopt;
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

void ReadIniString(const IniFile* file, const char* section, const char* key, const char* fallback,
                   char* buffer, std::size_t size) noexcept {
    if (buffer == nullptr || size == 0) {
        return;
    }
    const std::string_view fallbackText = fallback != nullptr ? fallback : "";
    try {
        if (file == nullptr || section == nullptr || key == nullptr ||
            !(file->Utf16Marked() ? file->CopyValueAsUtf8(section, key, buffer, size)
                                  : file->CopyValue(section, key, buffer, size))) {
            CopyCut(fallbackText, buffer, size);
        }
    } catch (...) {
        CopyCut(fallbackText, buffer, size);
    }
}

void ReadIniString(const char* section, const char* key, const char* fallback, char* buffer,
                   std::size_t size, const char* path) noexcept {
    if (buffer == nullptr || size == 0) {
        return;
    }
    try {
        const std::optional<IniFile> file = ReadIniFile(path);
        ReadIniString(file ? &*file : nullptr, section, key, fallback, buffer, size);
    } catch (...) {
        CopyCut(fallback != nullptr ? fallback : "", buffer, size);
    }
}

}  // namespace platform
