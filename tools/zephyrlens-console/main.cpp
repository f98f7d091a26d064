// The console preview: starts the plugin in the simulated game the way the script extender does,
// with an optional translation file, and prints what the plugin wrote to its log.

#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;

// A throwaway game folder (the working directory, holding Data) and documents folder.
struct Workspace {
    fs::path root;
    fs::path game() const { return root / "game"; }
    fs::path documents() const { return root / "documents"; }
    fs::path log() const {
        return documents() / "My Games" / "Fallout4" / "F4SE" / "Zephyrlens.log";
    }
};

bool MakeWorkspace(Workspace* workspace, const std::string& translationFile) {
    char pattern[] = "/tmp/zephyrlens-console-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::cerr << "zephyrlens-console: cannot create a temporary folder\n";
        return false;
    }
    workspace->root = pattern;
    const fs::path plugins = workspace->game() / "Data" / "F4SE" / "Plugins";
    fs::create_directories(plugins);
    if (!translationFile.empty()) {
        std::error_code error;
        fs::copy_file(translationFile, plugins / "Zephyrlens_Translation.ini", error);
        if (error) {
            std::cerr << "zephyrlens-console: cannot read translation file " << translationFile
                      << ": " << error.message() << "\n";
            return false;
        }
    }
    return true;
}

// The plugin echoes its log to standard output; the preview prints the log file instead.
class QuietStandardOutput {
public:
    QuietStandardOutput() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        std::freopen("/dev/null", "w", stdout);
    }
    ~QuietStandardOutput() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Starts the Zephyrlens plugin in the simulated game, as the script extender does, and "
        "prints its log: the version line, then one KEY=text line per translation key."};
    std::string runtimeName = "1.10.26";
    std::string translationFile;
    app.add_option("--runtime", runtimeName, "Game runtime to simulate: 1.10.26 or 1.9.4")
        ->check(CLI::IsMember({"1.10.26", "1.9.4"}));
    app.add_option("--translation", translationFile,
                   "Translation file to install as Data/F4SE/Plugins/Zephyrlens_Translation.ini")
        ->check(CLI::ExistingFile);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : kUsageError;
    }

    sim::Runtime runtime = sim::Runtime::V1_10_26;
    sim::ParseRuntime(runtimeName, &runtime);
    Workspace workspace;
    if (!MakeWorkspace(&workspace, translationFile)) {
        return kUsageError;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(workspace.game());

    sim::GameSettings settings = sim::DefaultGameSettings(runtime);
    settings.documentsFolder = workspace.documents().string();
    sim::Game game(settings);
    sim::StartupResult startup;
    std::string error;
    bool started = false;
    {
        QuietStandardOutput quiet;
        started = game.StartPlugin(&startup, &error);
        if (started && startup.loaded) {
            game.Extender().SendExtenderMessage(10, reinterpret_cast<void*>(1), 1);
        }
    }
    fs::current_path(previous);

    int status = 0;
    if (!started) {
        std::cerr << "zephyrlens-console: " << error << "\n";
        status = 1;
    } else {
        std::cout << "runtime " << runtimeName << ": query " << (startup.queried ? "true" : "false")
                  << ", load " << (startup.loaded ? "true" : "false") << "\n";
        std::ifstream log(workspace.log(), std::ios::binary);
        std::cout << log.rdbuf();
    }
    std::error_code ignored;
    fs::remove_all(workspace.root, ignored);
    return status;
}
