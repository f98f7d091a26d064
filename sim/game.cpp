#include "game.h"

#include "shell.h"

namespace sim {

GameSettings DefaultGameSettings(Runtime runtime) {
    GameSettings settings;
    settings.runtime = runtime;
    settings.extender = DefaultSettings(runtime);
    return settings;
}

Game::Game(const GameSettings& settings)
    : settings_(settings), image_(settings.runtime), extender_(settings.extender) {
    SetDocumentsFolder(settings.documentsFolder);
}

bool Game::StartPlugin(StartupResult* result, std::string* error) {
    const std::string path =
        settings_.pluginPath.empty() ? PluginModulePath(settings_.runtime) : settings_.pluginPath;
    plugin_ = PluginModule::Open(path, error);
    if (plugin_ == nullptr) {
        return false;
    }
    *result = sim::StartPlugin(*plugin_, extender_.InterfaceRecord());
    return true;
}

}  // namespace sim
