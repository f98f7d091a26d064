/*
 * Works out what a parsed installer configuration would do. It lists the choices and paths the
 * configuration names, finds the paths one choice installs and the type a choice gets, and carries
 * installs out into a map of file contents. Paths enter through AppendFileList, which normalizes
 * them, and FomodInstalledFiles turns them into files. Conditions are decided by DependenciesHold,
 * which FomodInstalls calls with flags but no version and FomodPluginType with a version but no
 * flags. An element a file list or condition does not model throws std::runtime_error instead of
 * being skipped.
 */
#include "fomod_installer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

using Flags = std::map<std::string, std::string>;
using Version = std::vector<unsigned long>;

// The managers take either separator; the archive's own names use '/'.
std::string Normalized(std::string path) {
    // Backslashes are converted first so that the loop below also trims a trailing one: `a\b\`
    // becomes a/b. A path of nothing but separators ends up empty.
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Appends in document order and leaves what `out` already holds, so callers gather several lists
// into one vector. A missing destination and an empty one both arrive as an empty string.
void AppendFileList(const XmlElement& list, std::vector<FomodPath>& out) {
    for (const XmlElement& entry : list.children) {
        if (entry.name != "file" && entry.name != "folder") {
            throw std::runtime_error("<" + entry.name + "> in a file list");
        }
        const std::string* source = entry.Attribute("source");
        if (source == nullptr) {
            throw std::runtime_error("<" + entry.name + "> without a source");
        }
        const std::string* destination = entry.Attribute("destination");
        out.push_back({entry.name == "folder", Normalized(*source),
                       destination ? Normalized(*destination) : std::string()});
    }
}

Version ParseVersion(const std::string& text) {
    Version version;
    std::size_t at = 0;
    while (true) {
        const std::size_t dot = text.find('.', at);
        // For the last part `dot` is npos, so the count is far larger than the text and substr
        // stops at its end.
        const std::string part = text.substr(at, dot - at);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) {
            throw std::runtime_error("not a version: '" + text + "'");
        }
        version.push_back(std::stoul(part));
        if (dot == std::string::npos) {
            return version;
        }
        // After a trailing dot this equals the text's length, where substr still returns an empty
        // string, and the check above then reports it.
        at = dot + 1;
    }
}

// The managers compare numerically, part by part, a missing part counting as 0.
bool AtLeast(Version game, Version required) {
    // Vectors compare element by element and a shorter one ranks below a longer one with the same
    // start, so without the padding 1.10 would fail a requirement of 1.10.0.
    const std::size_t size = std::max(game.size(), required.size());
    game.resize(size);
    required.resize(size);
    return game >= required;
}

// Evaluates one list of conditions, going into nested lists with the same flags and version. A
// missing operator counts as "And". An empty list holds under "And" and fails under "Or", which
// follows from the starting values of the two results.
bool DependenciesHold(const XmlElement& dependencies, const Flags& flags,
                      const std::optional<Version>& game) {
    const std::string* op = dependencies.Attribute("operator");
    const bool all = op == nullptr || *op == "And";
    if (!all && *op != "Or") {
        throw std::runtime_error("dependency operator '" + *op + "'");
    }
    bool any_held = false;
    bool all_held = true;
    // There is no early exit: a malformed or unknown condition throws even when the outcome is
    // already settled.
    for (const XmlElement& dependency : dependencies.children) {
        bool held = false;
        if (dependency.name == "flagDependency") {
            const std::string* flag = dependency.Attribute("flag");
            const std::string* value = dependency.Attribute("value");
            if (flag == nullptr || value == nullptr) {
                throw std::runtime_error("<flagDependency> without flag or value");
            }
            const auto set = flags.find(*flag);
            // A flag that was never set reads as empty text, so a condition asking for an empty
            // value holds for it.
            held = (set == flags.end() ? std::string() : set->second) == *value;
        } else if (dependency.name == "gameDependency") {
            const std::string* version = dependency.Attribute("version");
            if (version == nullptr) {
                throw std::runtime_error("<gameDependency> without a version");
            }
            // "At least this version" is the only game condition the managers know; a manager
            // that cannot read the game's version holds none, whatever version it names.
            held = game.has_value() && AtLeast(*game, ParseVersion(*version));
        } else if (dependency.name == "dependencies") {
            held = DependenciesHold(dependency, flags, game);
        } else {
            throw std::runtime_error("<" + dependency.name + "> is not modelled");
        }
        any_held = any_held || held;
        all_held = all_held && held;
    }
    return all ? all_held : any_held;
}

// Binary mode keeps line endings untouched on Windows, so the contents are the file's exact bytes.
// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

// An empty folder means the root, and skipping the slash then keeps the key relative: "a.esp", not
// "/a.esp".
std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Searches the whole tree but does not descend into a file list once found. Conditions are not
// looked at, and a path named twice is listed twice.
void CollectNamedPaths(const XmlElement& element, std::vector<FomodPath>& out) {
    if (element.name == "requiredInstallFiles" || element.name == "files") {
        AppendFileList(element, out);
        return;
    }
    for (const XmlElement& child : element.children) {
        CollectNamedPaths(child, out);
    }
}

}  // namespace

// The choices hold pointers rather than copies, so the parsed document must outlive them. A group
// without a type gives an empty group_type.
std::vector<FomodChoice> FomodChoices(const XmlElement& config) {
    std::vector<FomodChoice> choices;
    for (const XmlElement* steps : config.Children("installSteps")) {
        for (const XmlElement* step : steps->Children("installStep")) {
            for (const XmlElement* groups : step->Children("optionalFileGroups")) {
                for (const XmlElement* group : groups->Children("group")) {
                    const std::string* type = group->Attribute("type");
                    for (const XmlElement* plugin : group->Only("plugins").Children("plugin")) {
                        choices.push_back({plugin, type ? *type : std::string()});
                    }
                }
            }
        }
    }
    return choices;
}

std::vector<FomodPath> FomodNamedPaths(const XmlElement& config) {
    std::vector<FomodPath> paths;
    CollectNamedPaths(config, paths);
    return paths;
}

// The flags must be complete before the conditional patterns are tested against them. Every
// pattern that holds adds its files, unlike in FomodPluginType, where the first one wins.
std::vector<FomodPath> FomodInstalls(const XmlElement& config, const XmlElement& chosen) {
    std::vector<FomodPath> installs;
    for (const XmlElement* required : config.Children("requiredInstallFiles")) {
        AppendFileList(*required, installs);
    }
    for (const XmlElement* files : chosen.Children("files")) {
        AppendFileList(*files, installs);
    }
    Flags flags;
    for (const XmlElement* list : chosen.Children("conditionFlags")) {
        for (const XmlElement* flag : list->Children("flag")) {
            const std::string* name = flag->Attribute("name");
            if (name == nullptr) {
                throw std::runtime_error("<flag> without a name");
            }
            // A flag named twice keeps the later text.
            flags[*name] = flag->text;
        }
    }
    for (const XmlElement* conditional : config.Children("conditionalFileInstalls")) {
        for (const XmlElement* pattern : conditional->Only("patterns").Children("pattern")) {
            if (DependenciesHold(pattern->Only("dependencies"), flags, std::nullopt)) {
                AppendFileList(pattern->Only("files"), installs);
            }
        }
    }
    return installs;
}

std::string FomodPluginType(const XmlElement& plugin,
                            const std::optional<std::string>& game_version) {
    const XmlElement& descriptor = plugin.Only("typeDescriptor");
    auto type_name = [](const XmlElement& type) {
        const std::string* name = type.Attribute("name");
        if (name == nullptr) {
            throw std::runtime_error("<" + type.name + "> without a name");
        }
        return *name;
    };
    // A single direct <type> settles the answer, and the game's version is then not even parsed.
    if (descriptor.Children("type").size() == 1) {
        return type_name(descriptor.Only("type"));
    }
    std::optional<Version> game;
    if (game_version) {
        game = ParseVersion(*game_version);
    }
    // The first pattern whose dependencies hold gives the type.
    const XmlElement& by_dependencies = descriptor.Only("dependencyType");
    for (const XmlElement* pattern : by_dependencies.Only("patterns").Children("pattern")) {
        // With no flags passed, a flag condition sees every flag as unset, so the type never
        // depends on other choices. Without a game version, patterns that need one fall through to
        // the default.
        if (DependenciesHold(pattern->Only("dependencies"), {}, game)) {
            return type_name(pattern->Only("type"));
        }
    }
    return type_name(by_dependencies.Only("defaultType"));
}

std::map<std::string, std::vector<std::uint8_t>> FomodInstalledFiles(
    const std::vector<FomodPath>& installs, const fs::path& unpacked) {
    std::map<std::string, std::vector<std::uint8_t>> installed;
    auto put = [&](const std::string& destination, const fs::path& source) {
        // emplace leaves an existing entry alone and returns false, which is how a second install
        // to the same destination is noticed.
        if (!installed.emplace(destination, ReadFile(source)).second) {
            throw std::runtime_error("two installs write " + destination);
        }
    };
    for (const FomodPath& install : installs) {
        const fs::path source = unpacked / install.source;
        if (!install.folder) {
            if (!fs::is_regular_file(source)) {
                throw std::runtime_error("no file " + install.source + " in the archive");
            }
            // A file's destination names the file itself.
            put(install.destination.empty() ? source.filename().string() : install.destination,
                source);
            continue;
        }
        if (!fs::is_directory(source)) {
            throw std::runtime_error("no folder " + install.source + " in the archive");
        }
        // Files keep their place below the folder: with source "opt" and destination "meshes",
        // opt/a/b.nif is stored as meshes/a/b.nif. Only regular files count, so an empty folder
        // installs nothing.
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            if (entry.is_regular_file()) {
                put(Joined(install.destination,
                           fs::relative(entry.path(), source).generic_string()),
                    entry.path());
            }
        }
    }
    return installed;
}

}  // namespace testing_support
