/*
 * Opens a plugin's shared library, finds its two exports and runs them in order, query before
 * load.
 */
#include "plugin_loader.h"

#include <dlfcn.h>

namespace sim {

std::unique_ptr<PluginModule> PluginModule::Open(const std::string& path, std::string* error) {
    // RTLD_NOW binds every function symbol here, so an unresolved one fails the open instead of a
    // later call. RTLD_LOCAL keeps the module's symbols out of later libraries' lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *error = dlerror();
        return nullptr;
    }
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->handle_ = handle;
    module->query_ =
        reinterpret_cast<host::extender::QueryExport>(dlsym(handle, "F4SEPlugin_Query"));
    module->load_ = reinterpret_cast<host::extender::LoadExport>(dlsym(handle, "F4SEPlugin_Load"));
    // Both exports are required, so Query and Load can call their pointers without a check.
    if (module->query_ == nullptr || module->load_ == nullptr) {
        *error = path + ": the plugin's query or load export is missing";
        return nullptr;
    }
    return module;
}

bool PluginModule::Query(const host::extender::Interface* extender,
                         host::extender::PluginInfo* info) const {
    return query_(extender, info);
}

bool PluginModule::Load(const host::extender::Interface* extender) const {
    return load_(extender);
}

// A plugin whose query returns false is not loaded.
StartupResult StartPlugin(const PluginModule& plugin, const host::extender::Interface* extender) {
    StartupResult result;
    result.queried = plugin.Query(extender, &result.info);
    if (result.queried) {
        result.loaded = plugin.Load(extender);
    }
    return result;
}

}  // namespace sim
