#pragma once
// What a mod manager makes of a FOMOD installer's fomod/ModuleConfig.xml, for the parts the
// release's installer archive uses: which files a choice on the page installs, and which type (and
// so which default) each choice gets for the game version the manager reads.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "xml_document.h"

namespace testing_support {

// A <file> or <folder> of the installer: `source` in the archive, `destination` under Data.
struct FomodPath {
    bool folder = false;
    std::string source;
    std::string destination;
};

// Every <plugin> of every group on every page, with the type of its group.
struct FomodChoice {
    const XmlElement* plugin = nullptr;
    std::string group_type;
};
std::vector<FomodChoice> FomodChoices(const XmlElement& config);

// Every file and folder the installer names, wherever it names them.
std::vector<FomodPath> FomodNamedPaths(const XmlElement& config);

// The files and folders installed when `chosen` alone is picked: the required ones, the plugin's
// own and the conditional ones that the flags it sets select.
std::vector<FomodPath> FomodInstalls(const XmlElement& config, const XmlElement& chosen);

// "Required", "Recommended", "Optional", "CouldBeUsable" or "NotUsable" for `plugin` when the
// game's version is `game_version` ("1.10.26.0"), or when the manager cannot tell (nullopt).
std::string FomodPluginType(const XmlElement& plugin,
                            const std::optional<std::string>& game_version);

// Data-relative path -> contents, of `installs` carried out from the archive unpacked into
// `unpacked`. Throws std::runtime_error when a source is missing or two installs write one file.
std::map<std::string, std::vector<std::uint8_t>> FomodInstalledFiles(
    const std::vector<FomodPath>& installs, const std::filesystem::path& unpacked);

}  // namespace testing_support
