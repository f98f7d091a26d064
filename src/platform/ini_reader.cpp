#include "platform/ini_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/native_path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII letters only: other bytes must match exactly, as in the file.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string_view StripMatchingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Splits off the next line, dropping its LF or CR LF ending.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// The name between '[' and the last ']'; none when the line has no ']', which Windows does not
// take for a section header.
std::optional<std::string_view> SectionName(std::string_view header) {
    header.remove_prefix(1);
    const std::size_t close = header.rfind(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(header.substr(0, close));
}

// Finds each component as spelled, or else the directory entry that differs only in letter
// case, as a case-insensitive file system would.
std::optional<fs::path> ResolvePathIgnoringCase(const char* path) {
    const fs::path requested(NativePath(path));
    fs::path resolved = requested.root_path();
    std::error_code error;
    for (const fs::path& component : requested.relative_path()) {
        if (component.empty() || component == "." || component == "..") {
            resolved /= component;
            continue;
        }
        const fs::path exact = resolved / component;
        if (fs::exists(exact, error)) {
            resolved = exact;
            continue;
        }
        const fs::path directory = resolved.empty() ? fs::path(".") : resolved;
        const std::string wanted = component.string();
        std::optional<std::string> match;
        for (fs::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            std::string name = it->path().filename().string();
            // The smallest name, so that the choice between several does not depend on order.
            if (EqualIgnoringCase(name, wanted) && (!match || name < *match)) {
                match = std::move(name);
            }
        }
        if (!match) {
            return std::nullopt;
        }
        resolved /= *match;
    }
    return resolved;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::string> LookUpInFile(const char* section, const char* key, const char* path) {
    if (section == nullptr || key == nullptr || path == nullptr) {
        return std::nullopt;
    }
    const std::optional<fs::path> resolved = ResolvePathIgnoringCase(path);
    if (!resolved) {
        return std::nullopt;
    }
    const std::optional<std::string> text = ReadWholeFile(*resolved);
    if (!text) {
        return std::nullopt;
    }
    return FindIniValue(*text, section, key);
}

void CopyCut(std::string_view text, char* buffer, std::size_t size) {
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view fileText, std::string_view section,
                                        std::string_view key) {
    if (fileText.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        fileText.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // Only the first section of that name is searched, as Windows does.
    enum class Place { Before, Inside, After } place = Place::Before;
    while (!fileText.empty() && place != Place::After) {
        const std::string_view line = TrimBlanks(NextLine(fileText));
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (const std::optional<std::string_view> name = SectionName(line)) {
                if (place == Place::Inside) {
                    place = Place::After;
                } else if (EqualIgnoringCase(*name, section)) {
                    place = Place::Inside;
                }
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (place != Place::Inside || equals == std::string_view::npos) {
            continue;
        }
        if (EqualIgnoringCase(TrimBlanks(line.substr(0, equals)), key)) {
            return std::string(StripMatchingQuotes(TrimBlanks(line.substr(equals + 1))));
        }
    }
    return std::nullopt;
}

void ReadIniString(const char* section, const char* key, const char* fallback, char* buffer,
                   std::size_t size, const char* path) noexcept {
    if (buffer == nullptr || size == 0) {
        return;
    }
    const std::string_view fallbackText = fallback != nullptr ? fallback : "";
    try {
        const std::optional<std::string> value = LookUpInFile(section, key, path);
        CopyCut(value ? std::string_view(*value) : fallbackText, buffer, size);
    } catch (...) {
        CopyCut(fallbackText, buffer, size);
    }
}

}  // namespace platform
