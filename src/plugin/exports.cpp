// The two functions the script extender looks up by name in the plugin module.

#include "host/calling_convention.h"
#include "host/layouts/extender.h"
#include "plugin/startup.h"

#if defined(_WIN32)
#define ZL_EXPORT __declspec(dllexport)
#else
#define ZL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

ZL_EXPORT bool HOSTCALL F4SEPlugin_Query(const host::extender::Interface* extender,
                                         host::extender::PluginInfo* info) noexcept {
    return plugin::Query(extender, info);
}

ZL_EXPORT bool HOSTCALL F4SEPlugin_Load(const host::extender::Interface* extender) noexcept {
    return plugin::Load(extender);
}

}  // extern "C"
