// The Windows calls the plugin makes, as they are.

#include <direct.h>
#include <share.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/profile_file.h"
#include "platform/wide_profile_value.h"

namespace platform {

std::uintptr_t HostModuleBase() {
    // A null name asks for the module that started the process, the game's executable, not the DLL
    // this code sits in.
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
}

// `previous` is written only on success, so after a false return it holds nothing to restore.
bool MakeWritableExecutable(void* address, std::size_t size, Protection* previous) {
    DWORD old = 0;
    if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old)) {
        return false;
    }
    previous->value = old;
    return true;
}

bool RestoreProtection(void* address, std::size_t size, Protection previous) {
    // VirtualProtect fails when it has nowhere to store the old protection, so a variable is
    // passed even though its value is dropped.
    DWORD ignored = 0;
    return VirtualProtect(address, size, previous.value, &ignored) != 0;
}

long GetFolderPath(int folder, char (&path)[kMaxPath]) {
    // The ANSI call takes no buffer size and expects room for MAX_PATH characters, which the array
    // reference in the signature guarantees.
    return SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
}

std::uint32_t LastErrorCode() {
    // The value belongs to the calling thread and later system calls may overwrite it, so read it
    // straight after the failure.
    return GetLastError();
}

int ShowMessageBox(void* owner, const char* text, const char* caption, unsigned type) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}

void ReadProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       std::size_t size, const char* path) {
    GetPrivateProfileStringA(section, key, fallback, buffer, static_cast<DWORD>(size), path);
}

namespace {

// Closes a file handle on every path out.
class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : handle_(handle) {}
    ~HandleGuard() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Whether the file at `path` begins with a UTF-16 mark; a file that cannot be read does not.
bool FileStartsWithUtf16Mark(const char* path) {
    const HandleGuard file(CreateFileA(path, GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return false;
    }
    char mark[2] = {};
    DWORD read = 0;
    return ReadFile(file.get(), mark, sizeof mark, &read, nullptr) && read == sizeof mark &&
           StartsWithUtf16Mark(std::string_view(mark, sizeof mark));
}

std::wstring Wide(const std::u16string& units) {
    return std::wstring(units.begin(), units.end());
}

// A path in the system's code page, widened as the narrow reader widens it.
std::wstring WidePath(const std::string& path) {
    const int units = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(units > 0 ? static_cast<std::size_t>(units) : 1, L'\0');
    if (units > 0) {
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), units);
    }
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

// Only the path and the file's form: the system reads the file at each lookup.
struct ProfileFile::Contents {
    std::string path;
    // A file with a UTF-16 mark is read with the wide reader, by its path widened once: the
    // narrow one would hand its values over in the system's code page, which the console's movie
    // does not read.
    bool wide = false;
    std::wstring widePath;
};

ProfileFile::ProfileFile(const char* path) : contents_(std::make_unique<Contents>()) {
    contents_->path = path != nullptr ? path : "";
    contents_->wide = path != nullptr && FileStartsWithUtf16Mark(path);
    if (contents_->wide) {
        contents_->widePath = WidePath(contents_->path);
    }
}

ProfileFile::~ProfileFile() = default;

void ProfileFile::ReadString(const char* section, const char* key, const char* fallback,
                             char* buffer, std::size_t size) const {
    if (!contents_->wide) {
        ReadProfileString(section, key, fallback, buffer, size, contents_->path.c_str());
        return;
    }
    if (size == 0) {
        return;
    }
    // A value of size - 1 units or more is longer than size - 1 bytes of UTF-8 anyway.
    std::wstring value(size, L'\0');
    const DWORD length = GetPrivateProfileStringW(
        Wide(Utf16FromUtf8(section)).c_str(), Wide(Utf16FromUtf8(key)).c_str(),
        Wide(Utf16FromUtf8(fallback != nullptr ? fallback : "")).c_str(), value.data(),
        static_cast<DWORD>(size), contents_->widePath.c_str());
    const std::u16string units(value.begin(),
                               value.begin() + std::min<std::size_t>(length, size - 1));
    CopyUtf8Cut(units, buffer, size);
}

std::uint32_t CurrentThreadId() {
    return GetCurrentThreadId();
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

void CreateDirectoryIgnoringErrors(const char* path) {
    // A path that starts with a separator, cut there by the log's directory walk, arrives here
    // empty.
    if (path[0] != '\0') {
        _mkdir(path);
    }
}

std::FILE* OpenDenyWrite(const char* path) {
    // Null when another handle has the file open for writing, which sends the log on to its next
    // numbered name.
    return _fsopen(path, "w", _SH_DENYWR);
}

}  // namespace platform
