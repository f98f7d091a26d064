#include "image/runtime.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace sim {

std::string_view RuntimeName(Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? "1.10.26" : "1.9.4";
}

bool ParseRuntime(std::string_view name, Runtime* runtime) {
    for (Runtime candidate : kRuntimes) {
        if (RuntimeName(candidate) == name) {
            *runtime = candidate;
            return true;
        }
    }
    return false;
}

std::uint32_t RuntimeVersion(Runtime runtime) {
    // Packed as major, minor, build and a last hex digit: 0x010A01A0 is 0x01, 0x0A, 0x01A, 0, thus
    // 1.10.26.
    return runtime == Runtime::V1_10_26 ? 0x010A01A0 : 0x01090040;
}

std::uint32_t PluginVersion(Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? 0x01010000 : 0x01000010;
}

namespace {

#ifdef _WIN32
// The executables that host the simulation sit in the build folder, beside the runtime folders,
// wherever that folder was copied to. Its name is asked for in UTF-16 and kept as a path: narrow
// text would lose the characters that the code page lacks, and std::filesystem does not read
// its own narrow strings back in the code page.
std::filesystem::path BuildFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}
#else
std::filesystem::path BuildFolder() {
    return ZEPHYRLENS_BUILD_DIR;
}
#endif

}  // namespace

std::filesystem::path PluginModulePath(Runtime runtime) {
    return BuildFolder() / ("runtime-" + std::string(RuntimeName(runtime))) /
           ("Zephyrlens" ZEPHYRLENS_MODULE_SUFFIX);
}

std::string InstalledPluginPath() {
#ifdef _WIN32
    return "Data\\F4SE\\Plugins\\Zephyrlens.dll";
#else
    return "Data/F4SE/Plugins/Zephyrlens" ZEPHYRLENS_MODULE_SUFFIX;
#endif
}

}  // namespace sim
