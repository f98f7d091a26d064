#pragma once
// The parts of Windows the plugin meets: the documents folder, the message box and the code page.
// POSIX: the simulation plays the shell; the plugin's platform layer finds the exported functions
// behind these by name. Windows: the plugin calls the real shell, and the simulation watches.

#include <string>
#include <vector>

namespace sim {

class PluginModule;

// One documents-folder lookup as the plugin asked for it: the folder number and the flag bits
// beside it (the create flag 0x8000).
struct FolderRequest {
    int folder;
    int flags;
};

struct MessageBoxCall {
    void* owner;
    std::string text;
    std::string caption;
    unsigned type;
};

// The folder the simulated shell reports as the user's documents; empty makes the lookup fail.
// As the real shell does, a lookup with the create flag creates it when it does not exist yet,
// and one without fails. Any other folder or flag stops the simulation: the plugin has no
// business asking for it. Windows: ignored, the real shell answers.
void SetDocumentsFolder(const std::string& path);

// The documents folder the plugin is given: the one set above, or on Windows the real shell's
// answer. Empty when there is none.
std::string DocumentsFolder();

// The system's ANSI code page, through which the profile reader passes a file without a UTF-16
// mark: 1252 unless set to another of the game's languages' code pages. Windows: ignored, the
// system's own code page holds.
void SetAnsiCodePage(unsigned codePage);

// Lets MessageBoxesShown and FolderRequests see the plugin's shell calls. Windows: the plugin's
// imports of MessageBoxA and SHGetFolderPathA are pointed at recorders that pass each call on to
// the real ones. POSIX: nothing to do, the simulated shell records them.
void WatchMessageBoxes(const PluginModule& plugin);

// Every documents-folder lookup since the process started, in order.
const std::vector<FolderRequest>& FolderRequests();

// Every message box shown since the process started (each returns OK at once).
const std::vector<MessageBoxCall>& MessageBoxesShown();

}  // namespace sim
