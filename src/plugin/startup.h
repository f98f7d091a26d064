#pragma once
// The plugin's query and load, as the script extender calls them.

#include "host/layouts/extender.h"

namespace plugin {

bool Query(const host::extender::Interface* extender, host::extender::PluginInfo* info) noexcept;
bool Load(const host::extender::Interface* extender) noexcept;

}  // namespace plugin
