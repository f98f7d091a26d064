/*
 * Meets the preview's system interface with POSIX calls: mkdtemp makes the folder and descriptor
 * copies silence standard output, while the install, unload, stream-mode and lock functions have
 * nothing to do here.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "system.h"

namespace preview {

const std::string_view kTextLineEnd = "\n";

std::optional<unsigned> SystemCodePage() {
    return std::nullopt;
}

std::filesystem::path MakeTemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zephyrlens-console-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

std::string PluginLoadPath(sim::Runtime runtime) {
    return sim::PluginModulePath(runtime).string();
}

bool InstallPlugin(sim::Runtime, const std::filesystem::path&, std::string*) {
    return true;
}

void UninstallPlugin(const std::filesystem::path&) {}

void UseBinaryStandardStreams() {}

QuietStandardOutput::QuietStandardOutput() {
    // Text still buffered belongs to the real output, so it must leave before the descriptor
    // changes.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    if (sink >= 0) {
        dup2(sink, STDOUT_FILENO);
        close(sink);
    }
}

QuietStandardOutput::~QuietStandardOutput() {
    // Text buffered during the silence has to drain into the sink before the old descriptor comes
    // back.
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
}

void HoldDocumentsFolderUntilExit() {}

}  // namespace preview
