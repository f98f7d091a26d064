#pragma once
// The parts of the Windows shell the plugin meets: the documents folder and the message box. The
// plugin's POSIX platform layer finds the exported functions behind these by name.

#include <string>
#include <vector>

namespace sim {

struct MessageBoxCall {
    void* owner;
    std::string text;
    std::string caption;
    unsigned type;
};

// The folder the shell reports as the user's documents; empty makes the lookup fail.
void SetDocumentsFolder(const std::string& path);

// Every message box shown since the process started (each returns OK at once).
const std::vector<MessageBoxCall>& MessageBoxesShown();

}  // namespace sim
