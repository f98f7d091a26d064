#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "system.h"

namespace preview {
namespace {

// Named in the session: every preview run on the system (under wine, in the prefix) shares it.
constexpr const char* kDocumentsLockName = "Local\\ZephyrlensConsoleDocuments";

}  // namespace

const std::string_view kTextLineEnd = "\r\n";

std::optional<unsigned> SystemCodePage() {
    return GetACP();
}

std::filesystem::path MakeTemporaryFolder() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) {
        return {};
    }
    const std::string prefix = "zephyrlens-console-" + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder = temporary / (prefix + std::to_string(attempt));
        if (std::filesystem::create_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

std::string PluginLoadPath(sim::Runtime) {
    return sim::InstalledPluginPath();
}

bool InstallPlugin(sim::Runtime runtime, const std::filesystem::path& gameFolder,
                   std::string* error) {
    const std::filesystem::path module = sim::PluginModulePath(runtime);
    std::error_code copyError;
    std::filesystem::copy_file(module, gameFolder / sim::InstalledPluginPath(), copyError);
    if (copyError) {
        *error = module.string() + ": " + copyError.message();
        return false;
    }
    return true;
}

void UninstallPlugin(const std::filesystem::path& gameFolder) {
    const std::filesystem::path installed = gameFolder / sim::InstalledPluginPath();
    // In UTF-16: the temporary folder lies under the user's profile, whose name the code page
    // may lack.
    if (HMODULE module = GetModuleHandleW(installed.c_str())) {
        FreeLibrary(module);
    }
}

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

QuietStandardOutput::QuietStandardOutput() {
    std::fflush(stdout);
    saved_ = _dup(_fileno(stdout));
    const int sink = _open("NUL", _O_WRONLY);
    if (sink >= 0) {
        _dup2(sink, _fileno(stdout));
        _close(sink);
    }
}

QuietStandardOutput::~QuietStandardOutput() {
    std::fflush(stdout);
    if (saved_ >= 0) {
        _dup2(saved_, _fileno(stdout));
        _close(saved_);
    }
}

void HoldDocumentsFolderUntilExit() {
    // Never released: the system lets the next waiter in once this process has ended, by then
    // with its log file closed. A holder that died counts as gone too.
    static const HANDLE lock = CreateMutexA(nullptr, FALSE, kDocumentsLockName);
    static const bool held = lock != nullptr && WaitForSingleObject(lock, INFINITE) != WAIT_FAILED;
    (void)held;
}

}  // namespace preview
