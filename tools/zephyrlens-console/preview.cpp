#include "preview.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game.h"
#include "shell/shell.h"
#include "system.h"
#include "world/scenario.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

// The game's folder (the working directory, holding Data) and, where the shell is simulated, the
// user's documents folder.
class Workspace {
public:
    Workspace() : root_(MakeTemporaryFolder()) {
        std::error_code error;
        if (!root_.empty() && !fs::create_directories(Plugins(), error)) {
            root_.clear();
        }
    }
    // After the game: its plugin is then no longer in use.
    ~Workspace() {
        std::error_code ignored;
        if (!root_.empty()) {
            UninstallPlugin(Game());
            fs::remove_all(root_, ignored);
        }
    }

    bool Ready() const { return !root_.empty(); }
    fs::path Game() const { return root_ / "game"; }
    fs::path Plugins() const { return Game() / "Data" / "F4SE" / "Plugins"; }
    fs::path Documents() const { return root_ / "documents"; }

private:
    fs::path root_;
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

// Where the plugin writes its log: under the documents folder the shell gives it (none without).
fs::path LogPath() {
    const std::string documents = sim::DocumentsFolder();
    if (documents.empty()) {
        return {};
    }
    return fs::path(documents) / "My Games" / "Fallout4" / "F4SE" / "Zephyrlens.log";
}

// The log's lines, without their text line ends; the bytes between are kept as written.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(kTextLineEnd, start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + kTextLineEnd.size();
    }
    return lines;
}

// None when the plugin left the result slot as the game passed it.
std::optional<sim::UiTree> Answer(sim::UiTree tree) {
    if (sim::LeftAsPassed(tree)) {
        return std::nullopt;
    }
    return tree;
}

// The console scrolls once (the argument is the game's, passed through), then the game's code at
// the name call site runs for the selected reference.
Hooks UseHooks(sim::Game& game) {
    sim::Menus& menus = game.GetMenus();
    Hooks hooks;
    const std::size_t callsBefore = menus.ScrollMethodCalls().size();
    int scrollArgument = 0;
    menus.CallConsoleScrollMethod(&scrollArgument);
    hooks.scrollMethodRan = menus.ScrollMethodCalls().size() > callsBefore;
    if (host::Reference* selected = game.GetWorld().SelectedReference()) {
        if (const char* name = game.RunNameCallSite(selected)) {
            hooks.nameCallSite = name;
        }
    }
    return hooks;
}

}  // namespace

Outcome Run(const Options& options, Answers* answers, std::string* error) {
    if (const std::optional<unsigned> system = SystemCodePage();
        system && *system != options.codePage) {
        *error = "this system's code page is " + std::to_string(*system) +
                 ": the Windows preview reads the translation with the system's own reader, so "
                 "it shows only what that code page does (leave out --code-page, or run it on a "
                 "system with code page " +
                 std::to_string(options.codePage) + ")";
        return Outcome::BadInput;
    }
    Workspace workspace;
    if (!workspace.Ready()) {
        *error = "cannot create a temporary folder";
        return Outcome::BadInput;
    }
    if (!options.translationFile.empty()) {
        // Read once: installed where the plugin looks for it, and checked for what would show
        // other than written.
        const std::optional<std::string> bytes = ReadTranslationFile(options.translationFile);
        if (!bytes) {
            *error = options.translationFile + ": cannot read the translation file";
            return Outcome::BadInput;
        }
        std::ofstream installed(workspace.Plugins() / "Zephyrlens_Translation.ini",
                                std::ios::binary);
        installed << *bytes;
        installed.close();
        if (!installed) {
            *error = options.translationFile + ": cannot install the translation file";
            return Outcome::BadInput;
        }
        answers->misreadTranslation = MisreadTranslationValues(*bytes, options.codePage);
    }

    sim::GameSettings settings = sim::DefaultGameSettings(options.runtime);
    settings.documentsFolder = workspace.Documents().string();
    settings.pluginPath = PluginLoadPath(options.runtime);
    settings.ansiCodePage = options.codePage;
    sim::Game game(settings);
    sim::ScenarioConsole console;
    const bool loaded =
        options.scenarioFile.empty()
            ? sim::LoadScenario(sim::DefaultScenarioJson(), game.GetWorld(), error, &console)
            : sim::LoadScenarioFile(options.scenarioFile, game.GetWorld(), error, &console);
    if (!loaded) {
        return Outcome::BadInput;
    }
    game.GetMenus().SetScrollAnswer(console.canScrollMouse);
    if (!InstallPlugin(options.runtime, workspace.Game(), error)) {
        return Outcome::PluginFailure;
    }

    HoldDocumentsFolderUntilExit();
    const fs::path log = LogPath();
    std::error_code ignored;
    fs::remove(log, ignored);  // an earlier run's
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
            const sim::PluginMovie movie = game.OpenMenu(sim::Menus::kConsole);
            answers->baseData = Answer(game.CallNative(movie, "GetBaseData"));
            answers->extraData = Answer(game.CallNative(movie, "GetExtraData"));
            answers->hooks = UseHooks(game);
            answers->brokenTexts = game.Ui().Audit().brokenTexts;
        }
    }

    answers->log = ReadLines(log);
    if (!startup.loaded) {
        *error = "the plugin refused to start; its log says why";
        return Outcome::PluginFailure;
    }
    return Outcome::Answered;
}

}  // namespace preview
