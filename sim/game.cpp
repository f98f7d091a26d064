/*
 * Ties the simulated process together: it owns the image, UI, world, menus and extender, opens the
 * plugin module into them, and then drives it through movies, native calls and menu events. Both
 * ways of starting the plugin share OpenPlugin and differ only in the loader they hand the module
 * to. Movies set up here stay registered until the game ends, while the world can be replaced in
 * between.
 */
#include "game.h"

#include <optional>
#include <string_view>
#include <type_traits>

#include "image/name_call_site.h"
#include "shell/shell.h"
#include "ui/ui_values.h"

namespace sim {
namespace {

// The memory a replaced world may take; the rest of the arena is the menus'.
constexpr std::size_t kReplacedWorldSize = 48 << 20;

}  // namespace

GameSettings DefaultGameSettings(Runtime runtime) {
    GameSettings settings;
    settings.runtime = runtime;
    settings.extender = DefaultSettings(runtime);
    return settings;
}

// Members are built in the order the class declares them, so arena_, though not listed here,
// exists before the world and the menus that take it.
Game::Game(const GameSettings& settings)
    : settings_(settings),
      image_(settings.runtime),
      ui_(image_),
      world_(std::make_unique<World>(image_, arena_)),
      menus_(std::make_unique<Menus>(image_, ui_, arena_)),
      extender_(settings.extender) {
    SetDocumentsFolder(settings.documentsFolder);
    SetAnsiCodePage(settings.ansiCodePage);
}

// Runs before any member is destroyed, so the UI runtime is still there to take the references
// back.
Game::~Game() {
    for (PluginMovie& movie : movies_) {
        ui_.Release(&movie.pluginObject);
    }
}

World& Game::ResetWorld() {
    // The old world must be gone before its memory is cleared; assigning the new one alone would
    // destroy the old one too late.
    world_.reset();
    // The part is taken from the arena once and then reused, so repeated resets don't use up more
    // of it.
    if (worldPart_ == nullptr) {
        worldPart_ = std::make_unique<WorldArena>(arena_, kReplacedWorldSize);
    }
    worldPart_->Clear();
    world_ = std::make_unique<World>(image_, *worldPart_);
    return *world_;
}

bool Game::OpenPlugin(std::string* error) {
    const std::string path = settings_.pluginPath.empty()
                                 ? PluginModulePath(settings_.runtime).string()
                                 : settings_.pluginPath;
    plugin_ = PluginModule::Open(path, error);
    if (plugin_ == nullptr) {
        return false;
    }
    // Both hooks are in place before the caller's own callback and before the extender runs the
    // plugin's query or load.
    WatchMessageBoxes(*plugin_);
    EnforceProtectionDenials(*plugin_);
    if (settings_.pluginOpened) {
        settings_.pluginOpened(plugin_->Handle());
    }
    return true;
}

// On failure only `error` is set and `result` keeps what it held.
bool Game::StartPlugin(StartupResult* result, std::string* error) {
    if (!OpenPlugin(error)) {
        return false;
    }
    *result = sim::StartPlugin(*plugin_, extender_);
    return true;
}

bool Game::StartPluginAsLaterExtender(const LaterExtender& later, LaterLoadResult* result,
                                      std::string* error) {
    if (!OpenPlugin(error)) {
        return false;
    }
    *result = sim::StartPluginAsLaterExtender(*plugin_, extender_, later);
    return true;
}

PluginMovie Game::SetUpMovie(const std::string& name, PluginObjectKind kind) {
    PluginMovie movie;
    movie.view = ui_.CreateMovie(name);
    movie.pluginObject = SetUpMovieForPlugins(ui_, extender_, movie.view, kind);
    // This entry is the one the destructor releases, so a caller must not release the object in
    // the copy it gets.
    movies_.push_back(movie);
    return movie;
}

UiTree Game::CallNative(const PluginMovie& movie, const char* function,
                        std::span<const GFxValue> args) {
    // "GetExtraData" describes what the actor carries: the game's threads that hold inventory
    // lists let go during it, so that the plugin meets their holds, and are done when it returns.
    std::optional<World::InventoryHoldsLetGo> inventoryHolds;
    if (std::string_view(function) == "GetExtraData") {
        inventoryHolds.emplace(*world_);
    }
    // A function that writes no answer leaves the marker, which then reads back as a uint that
    // LeftAsPassed recognises.
    GFxValue result = UiUInt(kResultMarker);
    ui_.CallFunction(movie.pluginObject, function, args, &result);
    // Read before the release, which may end the value's life; the holds, if let go, last until
    // this method returns.
    UiTree tree = ui_.Read(result);
    ui_.Release(&result);
    return tree;
}

PluginMovie Game::OpenMenu(const std::string& name) {
    const PluginMovie movie = SetUpMovie(name);
    // The table entry is made before the opening event and removed after the closing one, so it is
    // there during both.
    menus_->PlaceOpenMenu(name, movie.view);
    menus_->SendMenuOpenCloseEvent(name, true);
    return movie;
}

void Game::CloseMenu(const std::string& name) {
    menus_->SendMenuOpenCloseEvent(name, false);
    menus_->RemoveOpenMenu(name);
}

const char* Game::RunNameCallSite(host::Reference* reference) {
    // The column gives the address of the call inside the routine; stepping back by the lead
    // reaches the routine's start, where it can be entered as a function.
    const auto routine = image_.At<std::remove_pointer_t<NameRoutine>>(
        image_.Column().NameCallSite - kNameRoutineLead);
    return routine(reference);
}

}  // namespace sim
