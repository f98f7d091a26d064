#pragma once
// Loads the plugin module with the system loader and calls its two exports, as the script
// extender does.

#include <memory>
#include <string>

#include "extender/script_extender.h"
#include "host/layouts/extender.h"

namespace sim {

class PluginModule {
public:
    // Null, with `error` set, when the module or one of its exports cannot be found.
    static std::unique_ptr<PluginModule> Open(const std::string& path, std::string* error);

    bool Query(const host::extender::Interface* extender, host::extender::PluginInfo* info) const;
    bool Load(const host::extender::Interface* extender) const;
    // The exported version record the later extenders read, or null when there is none.
    const host::extender::VersionRecord* VersionRecord() const { return versionRecord_; }

    // The system's handle of the loaded module (an HMODULE on Windows).
    void* Handle() const { return handle_; }

private:
    PluginModule() = default;

    // The module stays loaded until the process ends, as in the game: there is no unload.
    void* handle_ = nullptr;
    host::extender::QueryExport query_ = nullptr;
    host::extender::LoadExport load_ = nullptr;
    const host::extender::VersionRecord* versionRecord_ = nullptr;
};

struct StartupResult {
    bool queried = false;  // what the query answered
    bool loaded = false;   // what the load answered; false when it was not called
    host::extender::PluginInfo info{};
};

// Query, then load only when the query answered true, both while the extender is loading
// plugins and with its interface record.
StartupResult StartPlugin(const PluginModule& plugin, ScriptExtender& extender);

}  // namespace sim
