/*
 * Loads a plugin by path with the system loader, looks up its exports by name and runs the startup
 * calls on it. One pair of helpers per system wraps the loader, and the code after them is common
 * to both. Open has to succeed first, since Query and Load call straight through the pointers it
 * stored. StartPlugin then makes both calls between the extender's begin and end of loading.
 */
#include "image/plugin_loader.h"

#ifdef _WIN32
#include <windows.h>

#include "image/windows_error.h"
#else
#include <dlfcn.h>
#endif

namespace sim {
namespace {

#ifdef _WIN32
void* OpenModule(const std::string& path, std::string* error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        *error = path + ": " + WindowsErrorText(GetLastError());
    }
    return module;
}

void* FindExport(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
#else
void* OpenModule(const std::string& path, std::string* error) {
    // RTLD_NOW makes an unresolved function fail here, with a text from dlerror, instead of at its
    // first call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        *error = dlerror();
    }
    return module;
}

void* FindExport(void* module, const char* name) {
    return dlsym(module, name);
}
#endif

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::string& path, std::string* error) {
    void* handle = OpenModule(path, error);
    if (handle == nullptr) {
        return nullptr;
    }
    // The constructor is private, so make_unique could not reach it.
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->handle_ = handle;
    module->query_ =
        reinterpret_cast<host::extender::QueryExport>(FindExport(handle, "F4SEPlugin_Query"));
    module->load_ =
        reinterpret_cast<host::extender::LoadExport>(FindExport(handle, "F4SEPlugin_Load"));
    module->versionRecord_ =
        static_cast<const host::extender::VersionRecord*>(FindExport(handle, "F4SEPlugin_Version"));
    // A missing version record is no error: the pointer stays null and VersionRecord() hands that
    // on.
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

StartupResult StartPlugin(const PluginModule& plugin, ScriptExtender& extender) {
    StartupResult result;
    extender.BeginLoadingPlugins();
    result.queried = plugin.Query(extender.InterfaceRecord(), &result.info);
    if (result.queried) {
        result.loaded = plugin.Load(extender.InterfaceRecord());
    }
    // Reached after a refused query too, so the extender's loading phase is closed on both paths.
    extender.EndLoadingPlugins();
    return result;
}

}  // namespace sim
