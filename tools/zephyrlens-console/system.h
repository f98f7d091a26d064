#pragma once
// What the console preview asks of the operating system: a throwaway folder, silence on standard
// output while the plugin runs, standard streams that pass bytes unchanged, and a lock on the
// documents folder's log. One implementation per system (system_posix, system_windows).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image/runtime.h"

namespace preview {

// How a line of a text file written on this system ends: the plugin writes its log as text.
extern const std::string_view kTextLineEnd;

// The code page the system's profile reader uses, where the system has one (Windows); none where
// the simulation plays the system and takes any of the game's languages' code pages.
std::optional<unsigned> SystemCodePage();

// A new empty folder; empty when none can be made.
std::filesystem::path MakeTemporaryFolder();

// The path the game loads the plugin module for `runtime` by. Windows: relative to the game's
// folder, where InstallPlugin copies it, as the game loads it. POSIX: where the build put it, so
// that the sanitizers can still read it when the process ends and the throwaway folder is gone.
std::string PluginLoadPath(sim::Runtime runtime);

// Puts the build's plugin module where PluginLoadPath says, in the game folder `gameFolder`;
// false, with `error` set, when it cannot.
bool InstallPlugin(sim::Runtime runtime, const std::filesystem::path& gameFolder,
                   std::string* error);

// Lets the game folder `gameFolder` be removed once the game is gone. Windows: a loaded DLL cannot
// be deleted, so the installed plugin is unloaded. POSIX: nothing to do.
void UninstallPlugin(const std::filesystem::path& gameFolder);

// Standard output and error carry the bytes written to them, with no line-end translation.
void UseBinaryStandardStreams();

// While it lives, what is written to standard output goes nowhere.
class QuietStandardOutput {
public:
    QuietStandardOutput();
    ~QuietStandardOutput();
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    int saved_ = -1;
};

// Keeps every other run on this system away from the documents folder until this process ends.
// On Windows the plugin writes its log to the user's real documents folder, which every run
// shares, and keeps the log open until its process exits; so the hold ends only with the process,
// after the log is closed. Natively each run simulates a documents folder of its own.
void HoldDocumentsFolderUntilExit();

}  // namespace preview
