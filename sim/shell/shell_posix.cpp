#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/shell.h"

namespace sim {
namespace {

// Result codes as the shell gives them, negative as a 32-bit HRESULT is.
constexpr long HResult(unsigned long code) {
    return static_cast<long>(code) - 0x100000000L;
}
// E_FAIL: the shell has no such folder to give.
constexpr long kShellFailure = HResult(0x80004005u);
// The folder has a place but does not exist, and the caller did not ask for it to be made
// (the Win32 file-not-found error as a result code).
constexpr long kFolderMissing = HResult(0x80070002u);
constexpr int kFolderNumberMask = 0x00FF;
constexpr int kCreateFlag = 0x8000;
constexpr int kDocumentsFolder = 0x0005;
constexpr std::size_t kPathSize = 260;

std::string g_documentsFolder;
unsigned g_ansiCodePage = 1252;
std::vector<MessageBoxCall> g_messageBoxes;
std::vector<FolderRequest> g_folderRequests;

[[noreturn]] void Stop(const char* why, int folder) {
    std::fprintf(stderr, "simulated shell: %s (folder argument 0x%04X)\n", why,
                 static_cast<unsigned>(folder));
    std::abort();
}

// The documents folder exists afterwards, made on request as the shell makes it.
bool EnsureFolder(const std::string& path, bool create) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    if (!create) {
        return false;
    }
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace

void SetDocumentsFolder(const std::string& path) {
    g_documentsFolder = path;
}

void SetAnsiCodePage(unsigned codePage) {
    g_ansiCodePage = codePage;
}

std::string DocumentsFolder() {
    return g_documentsFolder;
}

void WatchMessageBoxes(const PluginModule&) {}

const std::vector<MessageBoxCall>& MessageBoxesShown() {
    return g_messageBoxes;
}

const std::vector<FolderRequest>& FolderRequests() {
    return g_folderRequests;
}

}  // namespace sim

extern "C" __attribute__((visibility("default"))) long HostShellFolderPath(int folder, char* path) {
    using namespace sim;
    const int number = folder & kFolderNumberMask;
    const int flags = folder & ~kFolderNumberMask;
    g_folderRequests.push_back({number, flags});
    if (number != kDocumentsFolder) {
        Stop("the plugin asked for a folder other than the documents folder", folder);
    }
    if ((flags & ~kCreateFlag) != 0) {
        Stop("the plugin passed folder flags other than create", folder);
    }
    if (g_documentsFolder.empty() || g_documentsFolder.size() >= kPathSize) {
        errno = ENOENT;
        return kShellFailure;
    }
    if (!EnsureFolder(g_documentsFolder, (flags & kCreateFlag) != 0)) {
        errno = ENOENT;
        return kFolderMissing;
    }
    std::snprintf(path, kPathSize, "%s", g_documentsFolder.c_str());
    return 0;
}

extern "C" __attribute__((visibility("default"))) int HostShellMessageBox(void* owner,
                                                                          const char* text,
                                                                          const char* caption,
                                                                          unsigned type) {
    sim::g_messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return 1;  // OK
}

extern "C" __attribute__((visibility("default"))) unsigned HostAnsiCodePage() {
    return sim::g_ansiCodePage;
}
