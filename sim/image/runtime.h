#pragma once
// The game runtime the simulated game plays, which decides the offsets column and the version
// numbers the script extender reports.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "image/game_addresses.h"

namespace sim {

enum class Runtime { V1_10_26, V1_9_4 };

inline constexpr Runtime kRuntimes[] = {Runtime::V1_10_26, Runtime::V1_9_4};

std::string_view RuntimeName(Runtime runtime);               // "1.10.26"
bool ParseRuntime(std::string_view name, Runtime* runtime);  // from "1.10.26" or "1.9.4"
std::uint32_t RuntimeVersion(Runtime runtime);               // packed, as the extender reports
std::uint32_t PluginVersion(Runtime runtime);                // the version the plugin reports
// The game's places in this runtime (game_addresses.cpp).
const AddressColumn& OffsetColumn(Runtime runtime);
std::span<const ImageEntry> HostEntries(Runtime runtime);

// Where the build put the plugin module for this runtime. On Windows: in the runtime folder beside
// the running executable.
std::filesystem::path PluginModulePath(Runtime runtime);
// Where the game loads a plugin from: relative to its folder, the working directory.
std::string InstalledPluginPath();

}  // namespace sim
