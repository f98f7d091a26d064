#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "shell/shell.h"

namespace sim {
namespace {

// E_FAIL: what the shell answers when it cannot give the folder.
constexpr long kShellFailure = static_cast<long>(0x80004005u) - 0x100000000L;
constexpr int kFolderNumberMask = 0x00FF;
constexpr int kCreateFlag = 0x8000;
constexpr int kDocumentsFolder = 0x0005;

std::string g_documentsFolder;
std::vector<MessageBoxCall> g_messageBoxes;

}  // namespace

void SetDocumentsFolder(const std::string& path) {
    g_documentsFolder = path;
}

std::string DocumentsFolder() {
    return g_documentsFolder;
}

void WatchMessageBoxes(const PluginModule&) {}

const std::vector<MessageBoxCall>& MessageBoxesShown() {
    return g_messageBoxes;
}

}  // namespace sim

extern "C" __attribute__((visibility("default"))) long HostShellFolderPath(int folder, char* path) {
    using namespace sim;
    if ((folder & kFolderNumberMask) != kDocumentsFolder || g_documentsFolder.empty() ||
        g_documentsFolder.size() >= 260) {
        errno = ENOENT;
        return kShellFailure;
    }
    if ((folder & kCreateFlag) != 0) {
        mkdir(g_documentsFolder.c_str(), 0755);
    }
    std::snprintf(path, 260, "%s", g_documentsFolder.c_str());
    return 0;
}

extern "C" __attribute__((visibility("default"))) int HostShellMessageBox(void* owner,
                                                                          const char* text,
                                                                          const char* caption,
                                                                          unsigned type) {
    sim::g_messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return 1;  // OK
}
