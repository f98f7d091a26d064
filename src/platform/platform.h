#pragma once
// The operating-system calls the plugin makes. On Windows these are the real API; elsewhere they
// are stand-ins that let the same plugin code run inside the simulated game (see platform_posix).

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// Load address of the game executable (the process's main image).
std::uintptr_t HostModuleBase();

// Memory protection of a range; the previous protection is kept opaque so it can be restored.
struct Protection {
    std::uint32_t value = 0;
};
bool MakeWritableExecutable(void* address, std::size_t size, Protection* previous);
bool RestoreProtection(void* address, std::size_t size, Protection previous);

// A shell folder by number (the documents folder is kDocumentsFolderId), with no access token,
// as the current path. Returns the shell's result code: non-negative is success, and then `path`
// holds a NUL-terminated path.
constexpr int kDocumentsFolderId = 0x0005;  // the user's personal (documents) folder
constexpr int kFolderFlagCreate = 0x8000;   // create the folder if it does not exist
constexpr std::size_t kMaxPath = 260;
long GetFolderPath(int folder, char (&path)[kMaxPath]);
std::uint32_t LastErrorCode();

// A modal message box; `owner` null means no owner window. Returns the button chosen.
constexpr unsigned kMessageBoxOk = 0x0;  // an OK button, no icon
int ShowMessageBox(void* owner, const char* text, const char* caption, unsigned type);

// Reads `key` of `section` from an INI file into `buffer` (at most size - 1 characters and a
// terminating zero). A missing file, section or key yields `fallback`, cut the same way.
void ReadProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       std::size_t size, const char* path);

std::uint32_t CurrentThreadId();
void SleepMilliseconds(std::uint32_t milliseconds);

// Creates one directory; failure (it exists, no right, ...) is not reported.
void CreateDirectoryIgnoringErrors(const char* path);

// Opens `path` for writing in text mode, truncating it, shared so that others may read it but
// not write it. Returns null if the file cannot be opened, or if another handle denies writing.
std::FILE* OpenDenyWrite(const char* path);

}  // namespace platform
