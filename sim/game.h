#pragma once
// The simulated game process: its image, its script extender and the plugin it loads.

#include <memory>
#include <string>

#include "host_image.h"
#include "plugin_loader.h"
#include "script_extender.h"

namespace sim {

struct GameSettings {
    Runtime runtime = Runtime::V1_10_26;
    ScriptExtenderSettings extender = DefaultSettings(Runtime::V1_10_26);
    std::string documentsFolder;  // where the shell says the user's documents are
    std::string pluginPath;       // empty: the build's module for `runtime`
};

GameSettings DefaultGameSettings(Runtime runtime);

class Game {
public:
    explicit Game(const GameSettings& settings);

    // Loads the plugin module and runs its query, then its load if the query agreed. False, with
    // `error` set, when the module cannot be loaded.
    bool StartPlugin(StartupResult* result, std::string* error);

    HostImage& Image() { return image_; }
    ScriptExtender& Extender() { return extender_; }

private:
    GameSettings settings_;
    HostImage image_;  // before the plugin: its start-up takes the image's address
    ScriptExtender extender_;
    std::unique_ptr<PluginModule> plugin_;
};

}  // namespace sim
