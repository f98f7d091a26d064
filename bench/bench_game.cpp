#include "bench_game.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include "quiet_output.h"
#include "ui/ui_values.h"
#include "world/scenario.h"

#ifndef ZEPHYRLENS_BENCH_PARTS_PATH
#error "Build with the path of the parts module defined"
#endif
#ifndef ZEPHYRLENS_DIST_DIR
#error "Build with the dist folder defined"
#endif

namespace bench {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zephyrlens-benchmarks: %s\n", what.c_str());
    std::exit(2);
}

}  // namespace

BenchGame::BenchGame() {
    char pattern[] = "/tmp/zephyrlens-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        Fail("cannot make a temporary folder");
    }
    root_ = pattern;
    const fs::path game = root_ / "game";
    const fs::path plugins = game / "Data" / "F4SE" / "Plugins";
    fs::create_directories(plugins);
    // The full translation file: every key the plugin reads.
    fs::copy_file(fs::path(ZEPHYRLENS_DIST_DIR) / "Zephyrlens_Translation.ini",
                  plugins / "Zephyrlens_Translation.ini");
    previousFolder_ = fs::current_path();
    fs::current_path(game);

    sim::GameSettings settings = sim::DefaultGameSettings(sim::Runtime::V1_10_26);
    settings.documentsFolder = (root_ / "documents").string();
    game_ = std::make_unique<sim::Game>(settings);
    sim::StartupResult startup;
    std::string error;
    bool started = false;
    {
        const QuietStandardOutput quiet;  // the plugin's log of its start
        started = game_->StartPlugin(&startup, &error);
    }
    if (!started) {
        Fail("the plugin did not load: " + error);
    }
    console_ = game_->SetUpMovie("Console");
    // A run makes millions of values: the runtime keeps no records of its calls and its dead
    // values, which would slow each case by those of the cases before it.
    game_->Ui().KeepRecords(false);

    partsHandle_ = dlopen(ZEPHYRLENS_BENCH_PARTS_PATH, RTLD_NOW | RTLD_LOCAL);
    if (partsHandle_ == nullptr) {
        Fail(std::string("the parts module did not load: ") + dlerror());
    }
    const auto parts =
        reinterpret_cast<PluginPartsFunction>(dlsym(partsHandle_, kPluginPartsSymbol));
    if (parts == nullptr) {
        Fail("the parts module exports no parts");
    }
    parts_ = parts();
    // The plugin module is the one loaded from the runtime's build folder.
    pluginHandle_ =
        dlopen(sim::PluginModulePath(sim::Runtime::V1_10_26).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (pluginHandle_ == nullptr) {
        Fail("the plugin module is not loaded");
    }
}

BenchGame::~BenchGame() {
    std::error_code ignored;
    fs::current_path(previousFolder_, ignored);
    fs::remove_all(root_, ignored);
}

void BenchGame::LoadWorld(std::string_view scenarioJson) {
    std::string error;
    if (!sim::LoadScenario(scenarioJson, game_->ResetWorld(), &error)) {
        Fail("the scenario was refused: " + error);
    }
}

void BenchGame::Call(const char* function) {
    GFxValue result = sim::UiUndefined();
    game_->Ui().CallFunction(console_.pluginObject, function, {}, &result);
    game_->Ui().Release(&result);
}

sim::UiTree BenchGame::CallAndRead(const char* function) {
    return game_->CallNative(console_, function);
}

}  // namespace bench
