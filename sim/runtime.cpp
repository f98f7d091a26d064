/*
 * Maps each supported runtime to its name, version numbers, offset tables and plugin module path.
 */
#include "runtime.h"

namespace sim {

std::string_view RuntimeName(Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? "1.10.26" : "1.9.4";
}

// Needs an exact match; on failure *runtime keeps its old value.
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
    // Major and minor take one byte each and the build the next twelve bits: 0x01, 0x0A, 0x01A
    // reads 1.10.26.
    return runtime == Runtime::V1_10_26 ? 0x010A01A0 : 0x01090040;
}

std::uint32_t PluginVersion(Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? 0x01010000 : 0x01000010;
}

const host::HostOffsetColumn& OffsetColumn(Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? host::kRuntime_1_10_26_Column
                                        : host::kRuntime_1_9_4_Column;
}

std::span<const host::HostEntry> HostEntries(Runtime runtime) {
    if (runtime == Runtime::V1_10_26) {
        return host::kRuntime_1_10_26_Entries;
    }
    return host::kRuntime_1_9_4_Entries;
}

std::string PluginModulePath(Runtime runtime) {
    // For V1_9_4 this gives the build directory, then "/runtime-1.9.4/Zephyrlens" and the suffix.
    return std::string(ZEPHYRLENS_BUILD_DIR) + "/runtime-" + std::string(RuntimeName(runtime)) +
           "/Zephyrlens" + ZEPHYRLENS_MODULE_SUFFIX;
}

}  // namespace sim
