/*
 * Gives each game runtime its name, its version numbers and the path of its plugin build.
 * ParseRuntime compares against RuntimeName for each known runtime, so it accepts exactly the
 * names that function gives, and PluginModulePath uses the same names for its folders.
 */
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
// The executables that host the simulation sit in the build folder, beside the runtime folders.
std::filesystem::path BuildFolder() {
    char path[MAX_PATH] = {};
    // A null module asks for the running executable's own path.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::string(path, length)).parent_path();
}
#else
std::filesystem::path BuildFolder() {
    return ZEPHYRLENS_BUILD_DIR;
}
#endif

}  // namespace

std::string PluginModulePath(Runtime runtime) {
    return (BuildFolder() / ("runtime-" + std::string(RuntimeName(runtime))) /
            ("Zephyrlens" ZEPHYRLENS_MODULE_SUFFIX))
        .string();
}

std::string InstalledPluginPath() {
#ifdef _WIN32
    return "Data\\F4SE\\Plugins\\Zephyrlens.dll";
#else
    return "Data/F4SE/Plugins/Zephyrlens" ZEPHYRLENS_MODULE_SUFFIX;
#endif
}

}  // namespace sim
