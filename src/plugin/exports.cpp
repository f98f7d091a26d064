// What the script extender looks up by name in the plugin module: the query and the load, and
// the version record that later extenders read instead.

#include <cstddef>

#include "host/calling_convention.h"
#include "host/layouts/extender.h"
#include "plugin/build_variant.h"
#include "plugin/startup.h"

#if defined(_WIN32)
#define ZL_EXPORT __declspec(dllexport)
#else
#define ZL_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The plugin, its version and the one runtime its offsets belong to, with no independence flags:
// an extender of a later runtime then reports it as incompatible with the game's version in its
// own dialog instead of skipping it without a word.
constexpr host::extender::VersionRecord MakeVersionRecord() {
    host::extender::VersionRecord record{};
    record.dataVersion = host::extender::kVersionRecordDataVersion;
    record.pluginVersion = plugin::kPluginVersion;
    for (std::size_t i = 0; plugin::kPluginName[i] != '\0'; ++i) {
        record.name[i] = plugin::kPluginName[i];
    }
    record.compatibleRuntimes[0] = plugin::kRequiredRuntimeVersion;
    return record;
}

}  // namespace

extern "C" ZL_EXPORT constinit const host::extender::VersionRecord F4SEPlugin_Version =
    MakeVersionRecord();

extern "C" {

ZL_EXPORT bool HOSTCALL F4SEPlugin_Query(const host::extender::Interface* extender,
                                         host::extender::PluginInfo* info) noexcept {
    return plugin::Query(extender, info);
}

ZL_EXPORT bool HOSTCALL F4SEPlugin_Load(const host::extender::Interface* extender) noexcept {
    return plugin::Load(extender);
}

}  // extern "C"
