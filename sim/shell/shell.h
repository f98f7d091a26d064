#pragma once
// The parts of the Windows shell the plugin meets: the documents folder and the message box.
// POSIX: the simulation plays the shell; the plugin's platform layer finds the exported functions
// behind these by name. Windows: the plugin calls the real shell, and the simulation watches.

#include <string>
#include <vector>

namespace sim {

class PluginModule;

struct MessageBoxCall {
    void* owner;
    std::string text;
    std::string caption;
    unsigned type;
};

// The folder the simulated shell reports as the user's documents; empty makes the lookup fail.
// Windows: ignored, the real shell answers.
void SetDocumentsFolder(const std::string& path);

// The documents folder the plugin is given: the one set above, or on Windows the real shell's
// answer. Empty when there is none.
std::string DocumentsFolder();

// Lets MessageBoxesShown see the plugin's message boxes. Windows: the plugin's import of
// MessageBoxA is pointed at a recorder that passes each call on to the real one. POSIX: nothing
// to do, the simulated shell records them.
void WatchMessageBoxes(const PluginModule& plugin);

// Every message box shown since the process started (each returns OK at once).
const std::vector<MessageBoxCall>& MessageBoxesShown();

}  // namespace sim
