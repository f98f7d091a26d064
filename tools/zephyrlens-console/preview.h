#pragma once
// One run of the console preview: a throwaway game folder, the simulated game with a scenario,
// the plugin started as the script extender starts it, the console opened, the console movie's
// two calls, then the console scrolled once and the name call site run.

#include <optional>
#include <string>
#include <vector>

#include "image/runtime.h"
#include "translation_check.h"
#include "ui/ui_audit.h"
#include "ui/ui_tree.h"

namespace preview {

struct Options {
    sim::Runtime runtime = sim::Runtime::V1_10_26;
    std::string scenarioFile;     // empty: the built-in scenario
    std::string translationFile;  // empty: no translation file
    // The system's code page, which the game's profile reader passes the file through. Windows:
    // must be the system's own.
    unsigned codePage = 1252;
};

// What became of the two places the plugin hooks when the game then used them.
struct Hooks {
    bool scrollMethodRan = false;  // the game's scroll method ran when the console scrolled
    // What the game's code at the name call site gave for the selected reference; none when
    // nothing is selected or it gave nothing.
    std::optional<std::string> nameCallSite;
};

struct Answers {
    std::optional<sim::UiTree> baseData;   // none when the plugin left the result unset
    std::optional<sim::UiTree> extraData;  // likewise
    Hooks hooks;
    std::vector<std::string> log;  // the lines of the plugin's log file
    // What the console cannot show as the plugin meant it: the texts the plugin handed the
    // movie that are not UTF-8, and the translation file's values that reach it other than
    // they are written.
    std::vector<sim::UiBrokenText> brokenTexts;
    std::vector<MisreadValue> misreadTranslation;
};

enum class Outcome {
    Answered,
    BadInput,       // the scenario or the translation file: `error` says what
    PluginFailure,  // the plugin could not be loaded or refused to start
};

Outcome Run(const Options& options, Answers* answers, std::string* error);

}  // namespace preview
