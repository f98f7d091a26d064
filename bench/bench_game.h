#pragma once
// The simulated game the benchmarks run in: a game folder and a documents folder of its own, the
// plugin started as the script extender starts it, the console's movie set up, and the parts
// module loaded beside the plugin.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game.h"
#include "plugin_parts.h"

namespace bench {

class BenchGame {
public:
    // Starts the game of runtime 1.10.26 with the plugin; the process ends with a message when
    // it cannot.
    BenchGame();
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Replaces the world with the scenario's; the process ends with a message on a mistake.
    void LoadWorld(std::string_view scenarioJson);

    // Calls a native function as the console movie does and gives the answer back at once,
    // without reading it.
    void Call(const char* function);
    // The same, reading the answer.
    sim::UiTree CallAndRead(const char* function);

    const PluginParts& Parts() const { return *parts_; }
    sim::Game& Game() { return *game_; }
    GFxMovieView* Movie() const { return console_.view; }
    host::Reference* Selected() { return game_->GetWorld().SelectedReference(); }

    // The plugin module and the parts module, for telling their code from the game's.
    void* PluginHandle() const { return pluginHandle_; }
    void* PartsHandle() const { return partsHandle_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previousFolder_;
    std::unique_ptr<sim::Game> game_;
    sim::PluginMovie console_;
    void* pluginHandle_ = nullptr;
    void* partsHandle_ = nullptr;
    const PluginParts* parts_ = nullptr;
};

}  // namespace bench
