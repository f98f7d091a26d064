/*
 * Records the message boxes and folder lookups a plugin makes through its import table, while the
 * real Windows functions still run. WatchMessageBoxes swaps both imports for recorders. Each
 * recorder appends to a file-wide list and then calls the function pointer saved by Watch, so a
 * recorder depends on that pointer having been set. The lists only grow, and the accessors return
 * references to them.
 */
#include <shlobj.h>
#include <windows.h>

#include "image/import_table_windows.h"
#include "image/plugin_loader.h"
#include "shell/shell.h"

namespace sim {
namespace {

using MessageBoxFunction = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
using FolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// The folder number sits in the low byte of the folder argument, the flags above it.
constexpr int kFolderNumberMask = 0x00FF;

MessageBoxFunction g_realMessageBox = nullptr;
FolderPathFunction g_realFolderPath = nullptr;
std::vector<MessageBoxCall> g_messageBoxes;
std::vector<FolderRequest> g_folderRequests;

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A null text or caption is recorded as "", while the real function still gets the pointers as
    // passed.
    g_messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return g_realMessageBox(owner, text, caption, type);
}

HRESULT WINAPI RecordFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
    // For example 0x8005 is recorded as folder 5 with flags 0x8000.
    g_folderRequests.push_back({folder & kFolderNumberMask, folder & ~kFolderNumberMask});
    return g_realFolderPath(owner, folder, token, flags, path);
}

// Points the plugin's import at `recorder` and keeps the real function it held.
template <typename Function>
void Watch(const PluginModule& plugin, const char* dll, const char* name, Function recorder,
           Function* real) {
    void* replacement = reinterpret_cast<void*>(recorder);
    void* original = ReplaceImport(static_cast<HMODULE>(plugin.Handle()), dll, name, replacement);
    // Watching a plugin twice finds the recorder already in place; saving that as the real
    // function would make the recorder call itself without end.
    if (original != nullptr && original != replacement) {
        *real = reinterpret_cast<Function>(original);
    }
}

}  // namespace

void SetDocumentsFolder(const std::string&) {}

void SetAnsiCodePage(unsigned) {}

std::string DocumentsFolder() {
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return path;
}

void WatchMessageBoxes(const PluginModule& plugin) {
    Watch<MessageBoxFunction>(plugin, "user32.dll", "MessageBoxA", &RecordMessageBox,
                              &g_realMessageBox);
    Watch<FolderPathFunction>(plugin, "shell32.dll", "SHGetFolderPathA", &RecordFolderPath,
                              &g_realFolderPath);
}

const std::vector<MessageBoxCall>& MessageBoxesShown() {
    return g_messageBoxes;
}

const std::vector<FolderRequest>& FolderRequests() {
    return g_folderRequests;
}

}  // namespace sim
