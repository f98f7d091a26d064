// POSIX stand-ins for the Windows calls the plugin makes. The process that loads the plugin plays
// the part of the game and of the Windows shell: it may publish these C functions, which are found
// by name in the process:
//   void* HostGameImage(void)                          the game executable's image
//   long HostShellFolderPath(int folder, char* path)   a shell folder, path of 260 bytes
//   int HostShellMessageBox(void* owner, const char* text, const char* caption, unsigned type)
//   unsigned HostAnsiCodePage(void)                    the system's ANSI code page
// Without them the stand-ins use the home folder's Documents, standard error and code page 1252.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/ini_reader.h"
#include "platform/native_path.h"
#include "platform/platform.h"
#include "platform/posix_mappings.h"
#include "platform/profile_file.h"

namespace platform {
namespace {

template <typename Function>
Function FindHostFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

std::uintptr_t PageStart(std::uintptr_t address) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return address & ~(pageSize - 1);
}

bool Protect(void* address, std::size_t size, int protection) {
    const auto start = PageStart(reinterpret_cast<std::uintptr_t>(address));
    const auto end = reinterpret_cast<std::uintptr_t>(address) + size;
    return mprotect(reinterpret_cast<void*>(start), end - start, protection) == 0;
}

}  // namespace

std::uintptr_t HostModuleBase() {
    using ImageFunction = void* (*)();
    const auto image = FindHostFunction<ImageFunction>("HostGameImage");
    return image ? reinterpret_cast<std::uintptr_t>(image()) : 0;
}

bool MakeWritableExecutable(void* address, std::size_t size, Protection* previous) {
    int protection = 0;
    if (!MappingProtection(reinterpret_cast<std::uintptr_t>(address), &protection)) {
        return false;
    }
    previous->value = static_cast<std::uint32_t>(protection);
    return Protect(address, size, PROT_READ | PROT_WRITE | PROT_EXEC);
}

bool RestoreProtection(void* address, std::size_t size, Protection previous) {
    return Protect(address, size, static_cast<int>(previous.value));
}

long GetFolderPath(int folder, char (&path)[kMaxPath]) {
    using FolderFunction = long (*)(int, char*);
    if (const auto shell = FindHostFunction<FolderFunction>("HostShellFolderPath")) {
        return shell(folder, path);
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        errno = ENOENT;
        return -1;
    }
    const int length = std::snprintf(path, kMaxPath, "%s/Documents", home);
    if (length < 0 || static_cast<std::size_t>(length) >= kMaxPath) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if ((folder & kFolderFlagCreate) != 0) {
        mkdir(path, 0755);
    }
    return 0;
}

std::uint32_t LastErrorCode() {
    return static_cast<std::uint32_t>(errno);
}

int ShowMessageBox(void* owner, const char* text, const char* caption, unsigned type) {
    using BoxFunction = int (*)(void*, const char*, const char*, unsigned);
    if (const auto shell = FindHostFunction<BoxFunction>("HostShellMessageBox")) {
        return shell(owner, text, caption, type);
    }
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    return 1;  // OK
}

void ReadProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                       std::size_t size, const char* path) {
    ReadIniString(section, key, fallback, buffer, size, path);
}

// The file as parsed when opened; nothing when it could not be read.
struct ProfileFile::Contents {
    std::optional<IniFile> file;
};

ProfileFile::ProfileFile(const char* path) : contents_(std::make_unique<Contents>()) {
    using CodePageFunction = unsigned (*)();
    const auto codePage = FindHostFunction<CodePageFunction>("HostAnsiCodePage");
    try {
        contents_->file = ReadIniFile(path, codePage ? codePage() : kWesternCodePage);
    } catch (...) {
        contents_->file.reset();  // as a missing file: every key keeps its fallback
    }
}

ProfileFile::~ProfileFile() = default;

void ProfileFile::ReadString(const char* section, const char* key, const char* fallback,
                             char* buffer, std::size_t size) const {
    ReadIniString(contents_->file ? &*contents_->file : nullptr, section, key, fallback, buffer,
                  size);
}

std::uint32_t CurrentThreadId() {
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

void SleepMilliseconds(std::uint32_t milliseconds) {
    timespec duration{static_cast<time_t>(milliseconds / 1000),
                      static_cast<long>(milliseconds % 1000) * 1000000L};
    nanosleep(&duration, nullptr);
}

// These stand in for calls of the system, which fail rather than throw: out of memory here is a
// failed call.
void CreateDirectoryIgnoringErrors(const char* path) {
    try {
        const std::string native = NativePath(path);
        if (!native.empty()) {
            mkdir(native.c_str(), 0755);
        }
    } catch (...) {
    }
}

// Deny-write sharing is an open-file-description write lock on the whole file, taken by every
// writer that opens through here: a second such open fails while the first is open, as a
// sharing violation would on Windows. Readers take no lock and are never refused.
std::FILE* OpenDenyWrite(const char* path) {
    std::string native;
    try {
        native = NativePath(path);
    } catch (...) {
        return nullptr;
    }
    const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0 || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

}  // namespace platform
