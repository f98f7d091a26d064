/*
 * Gives a test a temporary folder tree, makes its game folder the working directory and prepares
 * the settings the simulated game is built from. SetUp must run first, because the folder paths
 * all hang off root_. StartPlugin starts the game itself when the test has not done so. TearDown
 * undoes the directory change and deletes the tree.
 */
#include "game_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

namespace testing_support {
namespace {

// Lives outside the fixture, so that a second fixture object in the same process is still caught
// by StartGame.
bool g_gameStartedInThisProcess = false;

}  // namespace

void GameFixture::SetUp() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/zephyrlens-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(GameFolder());
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(GameFolder());

    settings_ = sim::DefaultGameSettings(GetRuntime());
    settings_.documentsFolder = DocumentsFolder().string();
}

void GameFixture::TearDown() {
    // The working directory moves out before the tree is removed. The error code overload keeps a
    // failed removal from throwing.
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

sim::Game& GameFixture::StartGame() {
    if (g_gameStartedInThisProcess) {
        ADD_FAILURE() << "one simulated game per process: run the tests through ctest";
        std::abort();
    }
    g_gameStartedInThisProcess = true;
    game_ = std::make_unique<sim::Game>(settings_);
    return *game_;
}

void GameFixture::StartPlugin() {
    if (game_ == nullptr) {
        StartGame();
    }
    std::string error;
    ASSERT_TRUE(game_->StartPlugin(&startup_, &error)) << error;
}

std::filesystem::path GameFixture::LogFolder() const {
    return DocumentsFolder() / "My Games" / "Fallout4" / "F4SE";
}

std::filesystem::path GameFixture::LogPath(const std::string& suffix) const {
    return LogFolder() / ("Zephyrlens.log" + suffix);
}

void GameFixture::WriteTranslationFile(const std::string& text) {
    const auto folder = GameFolder() / "Data" / "F4SE" / "Plugins";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Zephyrlens_Translation.ini", std::ios::binary) << text;
}

std::vector<std::string> GameFixture::LogLines(const std::string& suffix) const {
    std::ifstream file(LogPath(suffix), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testing_support
