#pragma once
// The simulated game process: its image, UI runtime and world, its script extender and the
// plugin it loads.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "extender/later_extender.h"
#include "extender/script_extender.h"
#include "image/host_image.h"
#include "image/plugin_loader.h"
#include "menus/menus.h"
#include "ui/ui_movie_setup.h"
#include "ui/ui_runtime.h"
#include "world/world.h"

namespace sim {

struct GameSettings {
    Runtime runtime = Runtime::V1_10_26;
    ScriptExtenderSettings extender = DefaultSettings(Runtime::V1_10_26);
    std::string documentsFolder;  // where the simulated shell says the documents are (not Windows)
    std::string pluginPath;       // empty: the build's module for `runtime`
    // The system's ANSI code page, which the profile reader uses (not Windows: there the
    // system's own holds).
    unsigned ansiCodePage = 1252;
    // Called with the module's handle once it is loaded, before the script extender queries it.
    std::function<void(void* moduleHandle)> pluginOpened;
};

GameSettings DefaultGameSettings(Runtime runtime);

// What CallNative puts in the result slot before the call: a plain uint no answer of the
// plugin's is, so that a result left as passed is seen, not assumed.
inline constexpr std::uint32_t kResultMarker = 0x7E57F00D;

// Whether the function left the result slot as CallNative passed it.
inline bool LeftAsPassed(const UiTree& result) {
    return result.kind == UiKind::UInt && result.uint32 == kResultMarker;
}

// A movie set up for the plugins: the view and the object their functions were installed on.
// The game holds the object's reference for its own life.
struct PluginMovie {
    GFxMovieView* view = nullptr;
    GFxValue pluginObject{};
};

class Game {
public:
    explicit Game(const GameSettings& settings);
    ~Game();

    // Loads the plugin module and runs its query, then its load if the query agreed. False, with
    // `error` set, when the module cannot be loaded.
    bool StartPlugin(StartupResult* result, std::string* error);
    // The same with the loader of the extenders of runtime 1.10.980 and after, which reads the
    // module's version record and never calls its query.
    bool StartPluginAsLaterExtender(const LaterExtender& later, LaterLoadResult* result,
                                    std::string* error);
    // The loaded module's version record; null when it exports none or nothing is loaded.
    const host::extender::VersionRecord* PluginVersionRecord() const {
        return plugin_ != nullptr ? plugin_->VersionRecord() : nullptr;
    }

    // Creates a movie and has the script extender set it up, as when a menu opens first.
    PluginMovie SetUpMovie(const std::string& name,
                           PluginObjectKind kind = PluginObjectKind::Object);

    // Calls a native function the plugin installed on the movie, as the movie does, with
    // kResultMarker in the result slot. The result is read out and the test's reference on it
    // given back. During "GetExtraData" the world's held inventory lists are let go (see
    // World::HoldInventoryLock).
    UiTree CallNative(const PluginMovie& movie, const char* function,
                      std::span<const GFxValue> args = {});

    // Opens a menu as the game does: its movie comes into being and the script extender sets it
    // up for the plugins, the menu takes its place in the menu table, and the opening event goes
    // to the menu open/close sinks. Returns the movie.
    PluginMovie OpenMenu(const std::string& name);
    // Sends the closing event, then empties the menu's table entry.
    void CloseMenu(const std::string& name);

    // Runs the game's code around the name call site for `reference`, as the game does, and
    // gives what that code returns.
    const char* RunNameCallSite(host::Reference* reference);

    // Replaces the world with a new, empty one at the same addresses every time; the menus and
    // the plugin stay. Nothing of the old world may be in use (no console call running).
    World& ResetWorld();

    // The system's handle of the loaded plugin module; null before StartPlugin loaded it.
    void* PluginHandle() const { return plugin_ != nullptr ? plugin_->Handle() : nullptr; }

    HostImage& Image() { return image_; }
    ScriptExtender& Extender() { return extender_; }
    UiRuntime& Ui() { return ui_; }
    World& GetWorld() { return *world_; }
    Menus& GetMenus() { return *menus_; }

private:
    GameSettings settings_;
    HostImage image_;  // before the plugin: its start-up takes the image's address
    UiRuntime ui_;
    WorldArena arena_;  // the world's and the menus' host objects
    // From the first reset on, each world lies in this part of the arena, the menus beside it.
    std::unique_ptr<WorldArena> worldPart_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Menus> menus_;  // lives in the world's arena
    // Loads the module as the extender does and watches what it asks of the system.
    bool OpenPlugin(std::string* error);

    ScriptExtender extender_;
    std::unique_ptr<PluginModule> plugin_;
    std::vector<PluginMovie> movies_;
};

}  // namespace sim
