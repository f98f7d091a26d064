/*
 * Runs the plugin's two-step start. The query opens the log, describes the plugin, refuses an
 * unsuitable host and keeps the handle and two interfaces in a shared state. The load takes no
 * data from its own argument: it works from that state, so the query has to come first. Both entry
 * points catch every exception, since they are noexcept and one that escaped would end the
 * process.
 */
#include "plugin/startup.h"

#include "labels/translations.h"
#include "platform/platform.h"
#include "plugin/build_variant.h"
#include "plugin/log.h"
#include "plugin/message_listener.h"
#include "ui/console_hooks.h"
#include "ui/scaleform_registration.h"

namespace plugin {
namespace {

// Written once by the query, read later by the load.
struct StartupState {
    std::uint32_t pluginHandle = host::extender::kInvalidPluginHandle;
    host::extender::ScaleformInterface* scaleform = nullptr;
    host::extender::MessagingInterface* messaging = nullptr;
};

StartupState g_state;

constexpr const char* kExtenderSender = "F4SE";

bool CheckedQuery(const host::extender::Interface* extender, host::extender::PluginInfo* info) {
    OpenLogFile();
    LogMessage("%s: %08X", kPluginName, kPluginVersion);

    // Filled in before the checks, so the caller gets name and version even when the query then
    // refuses.
    info->infoVersion = host::extender::kPluginInfoVersion;
    info->name = kPluginName;
    info->version = kPluginVersion;

    g_state.pluginHandle = extender->GetPluginHandle();

    // The offsets belong to one game build; any other runtime must not get as far as the load.
    if (extender->runtimeVersion != kRequiredRuntimeVersion) {
        platform::ShowMessageBox(nullptr, kUnsupportedVersionText, kPluginName,
                                 platform::kMessageBoxOk);
        return false;
    }
    if (extender->isEditor != 0) {
        LogMessage("loaded in editor, marking as incompatible");
        return false;
    }

    g_state.scaleform = static_cast<host::extender::ScaleformInterface*>(
        extender->QueryInterface(host::extender::kScaleformInterfaceId));
    if (g_state.scaleform == nullptr) {
        LogMessage("couldn't get scaleform interface");
        return false;
    }
    g_state.messaging = static_cast<host::extender::MessagingInterface*>(
        extender->QueryInterface(host::extender::kMessagingInterfaceId));
    if (g_state.messaging == nullptr) {
        LogMessage("couldn't get messaging interface");
        return false;
    }
    return true;
}

void CheckedLoad() {
    // The two pointers are tested separately because a query that stops at the messaging interface
    // has already stored the scaleform one.
    if (g_state.messaging != nullptr) {
        g_state.messaging->RegisterListener(g_state.pluginHandle, kExtenderSender, OnF4SEMessage);
    }
    if (g_state.scaleform != nullptr) {
        g_state.scaleform->Register(kPluginName, ui::RegisterScaleformFunctions);
    }
    // An exception here skips the console hooks, while the registrations above stay in effect.
    labels::LoadTranslations();
    ui::InstallConsoleHooks();
}

}  // namespace

bool Query(const host::extender::Interface* extender, host::extender::PluginInfo* info) noexcept {
    try {
        return CheckedQuery(extender, info);
    } catch (...) {
        LogMessage("query failed unexpectedly");
        // An unexpected failure counts as a refusal, the same answer as a failed check.
        return false;
    }
}

bool Load(const host::extender::Interface*) noexcept {
    try {
        CheckedLoad();
    } catch (...) {
        LogMessage("load failed unexpectedly");
    }
    // True even after a caught exception, so a partly finished load is still reported as loaded;
    // only the log tells the difference.
    return true;
}

}  // namespace plugin
