#include "preview.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game.h"
#include "scenario.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

// The game's folder (the working directory, holding Data) and the user's documents folder.
class Workspace {
public:
    Workspace() {
        char pattern[] = "/tmp/zephyrlens-console-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            root_ = pattern;
            fs::create_directories(Plugins());
        }
    }
    ~Workspace() {
        std::error_code ignored;
        if (!root_.empty()) {
            fs::remove_all(root_, ignored);
        }
    }

    bool Ready() const { return !root_.empty(); }
    fs::path Game() const { return root_ / "game"; }
    fs::path Plugins() const { return Game() / "Data" / "F4SE" / "Plugins"; }
    fs::path Documents() const { return root_ / "documents"; }
    fs::path Log() const {
        return Documents() / "My Games" / "Fallout4" / "F4SE" / "Zephyrlens.log";
    }

private:
    fs::path root_;
};

// While the plugin runs, its echo of the log goes nowhere: the preview prints the log file.
class QuietStandardOutput {
public:
    QuietStandardOutput() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        if (std::FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), STDOUT_FILENO);
            std::fclose(sink);
        }
    }
    ~QuietStandardOutput() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// Back to the folder the preview was started in, whatever happens.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }

private:
    fs::path previous_;
};

std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::optional<sim::UiTree> Answer(sim::UiTree tree) {
    if (tree.kind == sim::UiKind::Undefined) {
        return std::nullopt;
    }
    return tree;
}

}  // namespace

Outcome Run(const Options& options, Answers* answers, std::string* error) {
    Workspace workspace;
    if (!workspace.Ready()) {
        *error = "cannot create a temporary folder";
        return Outcome::BadInput;
    }
    if (!options.translationFile.empty()) {
        std::error_code copyError;
        fs::copy_file(options.translationFile, workspace.Plugins() / "Zephyrlens_Translation.ini",
                      copyError);
        if (copyError) {
            *error = options.translationFile + ": " + copyError.message();
            return Outcome::BadInput;
        }
    }

    sim::GameSettings settings = sim::DefaultGameSettings(options.runtime);
    settings.documentsFolder = workspace.Documents().string();
    sim::Game game(settings);
    const bool loaded = options.scenarioFile.empty()
                            ? sim::LoadScenario(sim::DefaultScenarioJson(), game.GetWorld(), error)
                            : sim::LoadScenarioFile(options.scenarioFile, game.GetWorld(), error);
    if (!loaded) {
        return Outcome::BadInput;
    }

    const WorkingDirectory inGameFolder(workspace.Game());
    sim::StartupResult startup;
    {
        const QuietStandardOutput quiet;
        if (!game.StartPlugin(&startup, error)) {
            return Outcome::PluginFailure;
        }
        if (startup.loaded) {
            // The script extender's notice that the game's data is ready, as in the game.
            game.Extender().SendExtenderMessage(10, reinterpret_cast<void*>(1), 1);
            const sim::PluginMovie console = game.SetUpMovie("Console");
            answers->baseData = Answer(game.CallNative(console, "GetBaseData"));
            answers->extraData = Answer(game.CallNative(console, "GetExtraData"));
        }
    }
    answers->log = ReadLines(workspace.Log());
    if (!startup.loaded) {
        *error = "the plugin refused to start; its log says why";
        return Outcome::PluginFailure;
    }
    return Outcome::Answered;
}

}  // namespace preview
