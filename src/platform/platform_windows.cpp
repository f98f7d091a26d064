// The Windows calls the plugin makes, as they are.

#include <direct.h>
#include <share.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/profile_file.h"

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

// Only the path: the system reads the file at each lookup.
struct ProfileFile::Contents {
    std::string path;
};

// A null path becomes an empty one, because a std::string must not be built from null.
ProfileFile::ProfileFile(const char* path)
    : contents_(std::make_unique<Contents>(Contents{path != nullptr ? path : ""})) {}

ProfileFile::~ProfileFile() = default;

void ProfileFile::ReadString(const char* section, const char* key, const char* fallback,
                             char* buffer, std::size_t size) const {
    ReadProfileString(section, key, fallback, buffer, size, contents_->path.c_str());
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
