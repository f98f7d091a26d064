#pragma once
// The plugin's query and load, as the script extender calls them.

#include <cstdint>

#include "host/layouts/extender.h"

namespace plugin {

// Written once by the query, read later by the load and the message listener.
struct StartupState {
    std::uint32_t pluginHandle = host::extender::kInvalidPluginHandle;
    host::extender::ScaleformInterface* scaleform = nullptr;
    host::extender::MessagingInterface* messaging = nullptr;
};

const StartupState& GetStartupState();

bool Query(const host::extender::Interface* extender, host::extender::PluginInfo* info) noexcept;
bool Load(const host::extender::Interface* extender) noexcept;

}  // namespace plugin
