#pragma once
// One run of the console preview: a throwaway game folder, the simulated game with a scenario,
// the plugin started as the script extender starts it, the console set up, and the console
// movie's two calls.

#include <optional>
#include <string>
#include <vector>

#include "image/runtime.h"
#include "ui/ui_tree.h"

namespace preview {

struct Options {
    sim::Runtime runtime = sim::Runtime::V1_10_26;
    std::string scenarioFile;     // empty: the built-in scenario
    std::string translationFile;  // empty: no translation file
};

struct Answers {
    std::optional<sim::UiTree> baseData;   // none when the plugin left the result unset
    std::optional<sim::UiTree> extraData;  // likewise
    std::vector<std::string> log;          // the lines of the plugin's log file
};

enum class Outcome {
    Answered,
    BadInput,       // the scenario or the translation file: `error` says what
    PluginFailure,  // the plugin could not be loaded or refused to start
};

Outcome Run(const Options& options, Answers* answers, std::string* error);

}  // namespace preview
