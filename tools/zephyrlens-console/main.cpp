// The console preview: the plugin in the simulated game, answering the console movie's calls for
// the reference a scenario selects.

#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "output.h"
#include "platform/code_page.h"
#include "preview.h"
#include "system.h"
#include "translation_check.h"

namespace {

// Shares its value with the status for findings under --check-translation, so a script has to know
// which mode it asked for before it can tell what 1 means.
constexpr int kPluginFailure = 1;
// Covers a command line the parser rejects as well as a scenario or translation file that Run
// turns down.
constexpr int kBadInput = 2;

}  // namespace

// Parsing fills the local variables bound to the options, and then control takes one of two ways:
// the translation check, whose result becomes the exit status directly, or a full run whose
// outcome is mapped to a status here. Answers go to standard output and failures of a run to
// standard error, so a failed run leaves standard output empty.
int main(int argc, char** argv) {
    // Has to come before the first output, which may already be the parser's own help or version
    // text.
    preview::UseBinaryStandardStreams();
    CLI::App app{
        "Starts the Zephyrlens plugin in the simulated game as the script extender does, opens "
        "the console, selects the scenario's reference and prints what \"GetBaseData\" and "
        "\"GetExtraData\" answer, as the console movie would receive it; then calls the game's "
        "console method that the plugin gates on \"canScrollMouse\" and the game code whose call "
        "the plugin patches, and prints whether the method ran and what the code gave."};
    // The parser keeps references to these variables and writes to them in parse, so they must
    // outlive that call. What they hold now is the default for an option that is not given.
    preview::Options options;
    std::string runtimeName = "1.10.26";
    std::string format = "tree";
    bool withLog = false;
    std::string checkedTranslation;
    app.add_option("--scenario", options.scenarioFile,
                   "World to describe, as a JSON scenario (default: the built-in scenario)");
    app.add_option("--translation", options.translationFile,
                   "Translation file, installed as Data/F4SE/Plugins/Zephyrlens_Translation.ini");
    app.add_option("--runtime", runtimeName, "Game runtime to simulate")
        ->check(CLI::IsMember({"1.10.26", "1.9.4"}));
    // Not among the options the check excludes, because both modes read it. The accepted values
    // come from kGameCodePages, while the help text lists them by hand and must be kept in step.
    app.add_option("--code-page", options.codePage,
                   "The player's system's code page: 1252 (Western, the default), 1250 (Central "
                   "European), 1251 (Cyrillic), 932 (Japanese) or 950 (Traditional Chinese). The "
                   "game's reader passes a translation file without a UTF-16 byte-order mark "
                   "through it, so this shows what a player on that system sees, and the check "
                   "reports what it changes as findings. The Windows preview reads with the "
                   "system's own reader and takes only its own code page (the check takes any)")
        ->check(CLI::IsMember(std::vector<unsigned>(platform::kGameCodePages.begin(),
                                                    platform::kGameCodePages.end())));
    app.add_option("--format", format,
                   "tree (for people, texts as the console shows them, then a warning line if "
                   "any would show broken) or json (for tools: UTF-8, with the exact bytes of "
                   "each text that is not UTF-8 under \"invalidUtf8\")")
        ->check(CLI::IsMember({"tree", "json"}));
    app.add_flag("--log", withLog, "Also print the plugin's log");
    app.set_version_flag("--version", ZEPHYRLENS_CONSOLE_VERSION,
                         "Print the preview's version and the plugin builds it loads, and exit");
    // The names passed to excludes are looked up at once, so those options must be registered
    // above. The pointer is kept to tie the next flag to this option and to ask later whether it
    // was given.
    CLI::Option* check =
        app.add_option(
               "--check-translation", checkedTranslation,
               "Only check a translation file as the plugin reads it and the console shows it: "
               "one line per finding, FILE:LINE: message (FILE: message for the file as a "
               "whole), then FILE: note: lines for what systems whose code page pairs bytes "
               "(932, 950) change, then, for a file that translates only some keys, one line "
               "saying how many (not a finding: the others keep their built-in texts); nothing "
               "for a file that is clean everywhere and translates every key. Save translations "
               "as UTF-8 without a byte-order mark for Western, Central European and Cyrillic "
               "systems, or as UTF-16 with its byte-order mark for every system. The game is not "
               "started")
            ->type_name("FILE")
            ->excludes("--scenario", "--translation", "--runtime", "--format", "--log");
    preview::TranslationCheckOptions checkOptions;
    app.add_flag(preview::kListMissingOption, checkOptions.listMissing,
                 "With --check-translation: after that line, each key that keeps its built-in "
                 "text, one per line as KEY=built-in text, in the plugin's key order")
        ->needs(check);
    app.footer(
        "Exit status: 0 answered (and for --help and --version), 1 the plugin could not be loaded "
        "or refused to start, 2 bad arguments, scenario or translation file. With "
        "--check-translation: 0 the file is clean (notes and the count of untranslated keys do "
        "not count), 1 it has findings, 2 it cannot be read.");
    // Help and version requests arrive as a ParseError too; app.exit prints their text and returns
    // 0 for them.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // The library has its own number for each kind of error. For example, --format xml fails
        // the membership check with a nonzero code, which becomes 2 here.
        return status == 0 ? 0 : kBadInput;
    }
    // Asks whether the option was given, not whether its text is empty.
    if (check->count() > 0) {
        checkOptions.codePage = options.codePage;
        return preview::RunTranslationCheck(checkedTranslation, std::cout, std::cerr, checkOptions);
    }
    // The membership check has already limited the name to the two listed, so the result is not
    // looked at. A runtime added to that list must be known to ParseRuntime too.
    sim::ParseRuntime(runtimeName, &options.runtime);

    preview::Answers answers;
    std::string error;
    switch (preview::Run(options, &answers, &error)) {
        case preview::Outcome::BadInput:
            std::cerr << "zephyrlens-console: " << error << "\n";
            return kBadInput;
        case preview::Outcome::PluginFailure:
            std::cerr << "zephyrlens-console: " << error << "\n";
            // Holds lines only when the plugin ran and refused to start. Run returns before
            // reading the log when installing or starting fails, and then nothing is printed here.
            for (const std::string& line : answers.log) {
                std::cerr << "  " << line << "\n";
            }
            return kPluginFailure;
        case preview::Outcome::Answered:
            break;
    }
    // Reached only with Outcome::Answered. Texts that would show broken do not change the exit
    // status, which stays 0.
    std::cout << (format == "json" ? preview::RenderJson(answers, withLog)
                                   : preview::RenderTree(answers, withLog));
    return 0;
}
