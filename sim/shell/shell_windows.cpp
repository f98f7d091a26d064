#include <shlobj.h>
#include <windows.h>

#include "image/import_table_windows.h"
#include "image/plugin_loader.h"
#include "shell/shell.h"

namespace sim {
namespace {

using MessageBoxFunction = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);

MessageBoxFunction g_realMessageBox = nullptr;
std::vector<MessageBoxCall> g_messageBoxes;

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    g_messageBoxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return g_realMessageBox(owner, text, caption, type);
}

}  // namespace

void SetDocumentsFolder(const std::string&) {}

std::string DocumentsFolder() {
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return path;
}

void WatchMessageBoxes(const PluginModule& plugin) {
    auto* recorder = reinterpret_cast<void*>(&RecordMessageBox);
    void* original =
        ReplaceImport(static_cast<HMODULE>(plugin.Handle()), "user32.dll", "MessageBoxA", recorder);
    if (original != nullptr && original != recorder) {
        g_realMessageBox = reinterpret_cast<MessageBoxFunction>(original);
    }
}

const std::vector<MessageBoxCall>& MessageBoxesShown() {
    return g_messageBoxes;
}

}  // namespace sim
