#pragma once
// A fresh simulated game for one test: its own folder with the game's Data folder (the working
// directory, as in the game) and a documents folder. One plugin per process, as in the game, so
// each test runs in a process of its own (ctest does that).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "runtime_printer.h"

namespace testing_support {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    virtual sim::Runtime GetRuntime() const = 0;

    // Settings for the game about to start; change them before StartGame.
    sim::GameSettings& Settings() { return settings_; }

    sim::Game& StartGame();
    // Starts the game and the plugin; the startup result is kept in Startup().
    void StartPlugin();
    const sim::StartupResult& Startup() const { return startup_; }
    sim::Game& GetGame() { return *game_; }

    std::filesystem::path GameFolder() const { return root_ / "game"; }
    std::filesystem::path DocumentsFolder() const { return root_ / "documents"; }
    std::filesystem::path LogFolder() const;
    std::filesystem::path LogPath(const std::string& suffix = "") const;

    // Writes the translation file where the plugin looks for it, relative to the game folder.
    void WriteTranslationFile(const std::string& text);

    // The log's lines as written to the file (line breaks removed).
    std::vector<std::string> LogLines(const std::string& suffix = "") const;

private:
    std::filesystem::path root_;
    std::filesystem::path previousFolder_;
    sim::GameSettings settings_;
    std::unique_ptr<sim::Game> game_;
    sim::StartupResult startup_;
};

// A game for each runtime: TEST_P cases of a fixture derived from this run once per runtime.
class RuntimeFixture : public GameFixture, public ::testing::WithParamInterface<sim::Runtime> {
protected:
    sim::Runtime GetRuntime() const override { return GetParam(); }
};

#define ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(Fixture)                                    \
    INSTANTIATE_TEST_SUITE_P(Runtimes, Fixture, ::testing::ValuesIn(sim::kRuntimes), \
                             ::testing_support::RuntimeTestName)

}  // namespace testing_support
