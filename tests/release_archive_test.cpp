// The release archives and the DLLs they carry, read from the Windows build: run
// scripts/make-release first (scripts/test-all does), or these tests skip. The installer archive
// is read as a mod manager reads it: each choice on its page must install what the player archive
// of that runtime holds.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fomod_installer.h"
#include "pe_sections.h"
#include "pe_version.h"
#include "xml_document.h"

#if !defined(ZEPHYRLENS_WINDOWS_BUILD_DIR) || !defined(ZEPHYRLENS_RELEASE_DIR) || \
    !defined(ZEPHYRLENS_DIST_DIR) || !defined(ZEPHYRLENS_CMAKE)
#error "Build with the Windows build, release, dist folders and the cmake program defined"
#endif

namespace fs = std::filesystem;
using testing_support::CoffSymbolCount;
using testing_support::DebugLinkCrc;
using testing_support::FomodChoice;
using testing_support::FomodChoices;
using testing_support::FomodInstalledFiles;
using testing_support::FomodInstalls;
using testing_support::FomodNamedPaths;
using testing_support::FomodPath;
using testing_support::FomodPluginType;
using testing_support::PeSection;
using testing_support::ReadDebugLink;
using testing_support::ReadModuleVersion;
using testing_support::ReadPeSections;
using testing_support::ReadXml;
using testing_support::XmlElement;

namespace {

struct Release {
    const char* runtime;
    const char* version;
    std::array<std::uint16_t, 4> numbers;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it, the
// struct would be shown as raw bytes, pointers included.
void PrintTo(const Release& release, std::ostream* out) {
    *out << "runtime " << release.runtime;
}

// The order matters: the first row is the main build, whose version names the installer archive
// and stands in its info.xml, and the installer must hold the build folders in this order.
const Release kReleases[] = {
    {"1.10.26", "1.1.0.0", {1, 1, 0, 0}},
    {"1.9.4", "1.0.1.0", {1, 0, 1, 0}},
};

// Starts with a semicolon because it is appended to a message that already names the file; a
// mismatch message adds " anew" after it.
const char* const kHowToBuild = "; run scripts/make-release to build it";

// A file that cannot be opened reads as an empty vector, not as an error, so a caller that must
// tell missing from empty checks for existence first.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

// Written as a subtraction because `at + size` could wrap around; the first test keeps the
// subtraction from going below zero. With 10 bytes, `at` 8 and `size` 4, only 2 bytes remain and
// it throws.
void Need(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size) {
    if (at > b.size() || size > b.size() - at) {
        throw std::runtime_error("zip: read past the end");
    }
}

// Reads a little-endian number of at most 4 bytes by shifting in the highest byte first: the bytes
// 50 4B 05 06 give 0x06054B50. Throws when the bytes are not all there.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    Need(b, at, size);
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | b[at + i];
    }
    return value;
}

// Entry names in the zip's central directory, in order.
std::vector<std::string> ZipEntryNames(const std::vector<std::uint8_t>& zip) {
    // Size of the end of central directory record when no archive comment follows it.
    constexpr std::size_t kEndSize = 22;
    if (zip.size() < kEndSize) {
        throw std::runtime_error("zip: too short");
    }
    // The record is found from the back, since an archive comment of unknown length may follow it.
    // The scan starts at the last place where a whole record fits.
    std::size_t end = zip.size() - kEndSize;
    while (Le(zip, end, 4) != 0x06054B50) {
        // A comment is at most 0xFFFF bytes long, so a record further from the end cannot be
        // valid. The test for 0 comes before the decrement, which would otherwise wrap.
        if (end == 0 || zip.size() - end > kEndSize + 0xFFFF) {
            throw std::runtime_error("zip: no end of central directory");
        }
        --end;
    }
    // Offset 10 of the end record holds the total number of entries and offset 16 the position of
    // the first central directory entry.
    const std::uint32_t count = Le(zip, end + 10, 2);
    std::size_t at = Le(zip, end + 16, 4);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Le(zip, at, 4) != 0x02014B50) {
            throw std::runtime_error("zip: bad central directory entry");
        }
        // An entry has 46 fixed bytes, then the name, the extra field and the comment, with their
        // lengths at 28, 30 and 32. An entry for "fomod/info.xml" (14 characters) with neither
        // extra field nor comment is 60 bytes long, so the next one starts 60 bytes on.
        const std::size_t name_size = Le(zip, at + 28, 2);
        // The iterators below are not bounds-checked, so the name's range has to be checked here.
        Need(zip, at + 46, name_size);
        names.emplace_back(zip.begin() + at + 46, zip.begin() + at + 46 + name_size);
        at += 46 + name_size + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    }
    return names;
}

// Unpacks archives with CMake, each into a folder of its own, removed with the unpacker.
class Unpacker {
public:
    Unpacker() = default;
    // Not copyable, because each copy would remove the same folders on destruction, the first one
    // while the other still hands out paths into them.
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;
    ~Unpacker() {
        for (const fs::path& folder : folders_) {
            fs::remove_all(folder);
        }
    }

    // Makes a new folder on each call, even for an archive unpacked before. The returned path is
    // good only as long as this unpacker lives.
    fs::path Extract(const fs::path& archive) {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string; afterwards it holds the real folder name.
        std::string folder = (fs::temp_directory_path() / "zephyrlens-release-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        // Recorded before unpacking, so that the folder is removed even when the command below
        // fails and this function throws.
        folders_.push_back(folder);
        // `tar xf` unpacks into the current directory, hence the `chdir` into the new folder
        // first. A relative archive path would then be looked up from that folder, so the path
        // must be absolute. The quotes keep paths with spaces whole.
        const std::string command = "\"" ZEPHYRLENS_CMAKE "\" -E chdir \"" + folder +
                                    "\" \"" ZEPHYRLENS_CMAKE "\" -E tar xf \"" + archive.string() +
                                    "\"";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("failed: " + command);
        }
        return folder;
    }

private:
    std::vector<fs::path> folders_;
};

// Data-relative path -> contents of every file under `folder`, as the player archive installs.
std::map<std::string, std::vector<std::uint8_t>> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // The generic form uses forward slashes, as zip entries do. The map sorts by path, so
            // two trees can be compared whatever order the directory walk took.
            files[fs::relative(entry.path(), folder).generic_string()] = ReadBytes(entry.path());
        }
    }
    return files;
}

// The one archive for mod managers, named after the main build.
fs::path InstallerArchive() {
    return fs::path(ZEPHYRLENS_RELEASE_DIR) /
           ("Zephyrlens-" + std::string(kReleases[0].version) + "-installer.zip");
}

XmlElement ReadXmlFile(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return ReadXml(std::string(bytes.begin(), bytes.end()));
}

// The choice on the installer's page that names `runtime`; null unless exactly one does.
const XmlElement* ChoiceFor(const std::vector<FomodChoice>& choices, const std::string& runtime) {
    const XmlElement* found = nullptr;
    for (const FomodChoice& choice : choices) {
        const std::string* name = choice.plugin->Attribute("name");
        // The space after the runtime ends the number, so that "1.9.4" does not match a name with
        // "runtime 1.9.40 ". It also means that a name ending right after the runtime is not
        // found.
        if (name != nullptr && name->find("runtime " + runtime + " ") != std::string::npos) {
            // A second match makes the choice ambiguous, which callers see as the same null as no
            // match at all.
            if (found != nullptr) {
                return nullptr;
            }
            found = choice.plugin;
        }
    }
    return found;
}

// Runs each test once per row of kReleases. The path helpers derive everything from the parameter:
// the build folder from the runtime alone, the archive names from version and runtime together.
class ReleaseTest : public ::testing::TestWithParam<Release> {
protected:
    // The DLL the wine suite loads: the simulation finds it in the runtime folder of the build.
    fs::path Dll() const {
        return fs::path(ZEPHYRLENS_WINDOWS_BUILD_DIR) /
               ("runtime-" + std::string(GetParam().runtime)) / "Zephyrlens.dll";
    }
    // The suffix is appended to the whole name, giving "Zephyrlens.dll.debug"; replacing the
    // extension would lose the ".dll" that the debug link also names.
    fs::path SymbolsBesideDll() const { return Dll().string() + ".debug"; }
    std::string ArchiveStem() const {
        return "Zephyrlens-" + std::string(GetParam().version) + "-runtime-" + GetParam().runtime;
    }
    fs::path Archive() const { return fs::path(ZEPHYRLENS_RELEASE_DIR) / (ArchiveStem() + ".zip"); }
    fs::path SymbolsArchive() const {
        return fs::path(ZEPHYRLENS_RELEASE_DIR) / (ArchiveStem() + "-symbols.zip");
    }

    // Unpacks `archive` into a folder of its own, removed after the test.
    fs::path Extract(const fs::path& archive) { return unpacker_.Extract(archive); }

    // The shipped DLL and its symbols file, as the two archives hold them.
    std::vector<std::uint8_t> ArchivedDll() {
        return ReadBytes(Extract(Archive()) / kPlugins / "Zephyrlens.dll");
    }
    std::vector<std::uint8_t> ArchivedSymbols() {
        const fs::path file = Extract(SymbolsArchive()) / kPlugins / "Zephyrlens.dll.debug";
        // Without this check a missing file would read as empty bytes, and the tests would report
        // a wrong checksum or bad image instead of the real cause.
        if (!fs::exists(file)) {
            throw std::runtime_error(SymbolsArchive().string() + " holds no " +
                                     (fs::path(kPlugins) / "Zephyrlens.dll.debug").string());
        }
        return ReadBytes(file);
    }

    static constexpr const char* kPlugins = "F4SE/Plugins";

private:
    Unpacker unpacker_;
};

// Searching backwards from position 0 matches only at the start of the name. ".gnu_debuglink"
// therefore does not count as a debug section, and the shipped DLL may carry it.
bool IsDebugSection(const std::string& name) {
    return name.rfind(".debug_", 0) == 0;
}

// Keeps the order of the section table. Whatever ReadPeSections throws on a bad image passes
// through to the caller.
std::vector<std::string> SectionNames(const std::vector<std::uint8_t>& image) {
    std::vector<std::string> names;
    for (const PeSection& section : ReadPeSections(image)) {
        names.push_back(section.name);
    }
    return names;
}

// A macro because GTEST_SKIP returns from the function it stands in: in a helper function it would
// leave only the helper and the test would run on. The do-while makes it one statement that takes
// a semicolon.
#define SKIP_UNLESS_EXISTS(path)                                     \
    do {                                                             \
        if (!fs::exists(path)) {                                     \
            GTEST_SKIP() << "No " << (path).string() << kHowToBuild; \
        }                                                            \
    } while (false)

TEST_P(ReleaseTest, ArchiveHoldsTheDllAndTheTranslationTemplateUnderTheDataFolder) {
    SKIP_UNLESS_EXISTS(Archive());
    // Compares the whole list, so an extra entry, such as one for a folder, fails the test just as
    // a missing one or another order does.
    EXPECT_EQ(ZipEntryNames(ReadBytes(Archive())),
              (std::vector<std::string>{"F4SE/Plugins/Zephyrlens.dll",
                                        "F4SE/Plugins/Zephyrlens_Translation.ini"}));
}

TEST_P(ReleaseTest, ArchivedFilesAreTheBuiltDllAndTheTemplate) {
    SKIP_UNLESS_EXISTS(Archive());
    SKIP_UNLESS_EXISTS(Dll());
    const fs::path plugins = Extract(Archive()) / kPlugins;
    // The wine suite loads Dll(): it must be the very DLL that ships.
    EXPECT_TRUE(ReadBytes(plugins / "Zephyrlens.dll") == ReadBytes(Dll()))
        << Archive() << " holds another DLL than " << Dll() << kHowToBuild << " anew";
    EXPECT_TRUE(ReadBytes(plugins / "Zephyrlens_Translation.ini") ==
                ReadBytes(ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"));
}

TEST_P(ReleaseTest, SymbolsArchiveHoldsTheSymbolsFileBesideTheBuiltDll) {
    SKIP_UNLESS_EXISTS(SymbolsArchive());
    EXPECT_EQ(ZipEntryNames(ReadBytes(SymbolsArchive())),
              std::vector<std::string>{"F4SE/Plugins/Zephyrlens.dll.debug"});
    // This skip comes after the check of the entry names, which needs only the archive and so
    // still runs when the build folder has no symbols file.
    SKIP_UNLESS_EXISTS(SymbolsBesideDll());
    EXPECT_TRUE(ArchivedSymbols() == ReadBytes(SymbolsBesideDll()))
        << SymbolsArchive() << " holds another symbols file than " << SymbolsBesideDll()
        << kHowToBuild << " anew";
}

// Debug sections and COFF symbols in the symbols file only; the DLL that ships carries neither.
TEST_P(ReleaseTest, DebugSectionsAndSymbolsAreInTheSymbolsFileOnly) {
    SKIP_UNLESS_EXISTS(Archive());
    SKIP_UNLESS_EXISTS(SymbolsArchive());
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        bool debuggable;
    } cases[] = {
        {"shipped DLL", ArchivedDll(), false},
        {"symbols file", ArchivedSymbols(), true},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.what);
        const std::vector<std::string> names = SectionNames(file.image);
        // An equality and not a plain check, so one line demands debug sections in the symbols
        // file and forbids them in the shipped DLL.
        EXPECT_EQ(std::any_of(names.begin(), names.end(), IsDebugSection), file.debuggable)
            << testing::PrintToString(names);
        EXPECT_EQ(CoffSymbolCount(file.image) > 0, file.debuggable);
        if (file.debuggable) {
            // What a debugger and addr2line need to turn an address into a function and a line.
            for (const char* needed : {".debug_info", ".debug_abbrev", ".debug_line"}) {
                EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
            }
        }
    }
}

TEST_P(ReleaseTest, ShippedDllLinksToTheArchivedSymbolsFileByNameAndChecksum) {
    SKIP_UNLESS_EXISTS(Archive());
    SKIP_UNLESS_EXISTS(SymbolsArchive());
    const auto link = ReadDebugLink(ArchivedDll());
    EXPECT_EQ(link.file_name, "Zephyrlens.dll.debug");
    // The checksum covers the whole symbols file. A debugger compares it before using the file, so
    // any change to the symbols after linking breaks the pairing.
    EXPECT_EQ(link.crc, DebugLinkCrc(ArchivedSymbols()));
}

TEST_P(ReleaseTest, DllVersionResourceGivesThePluginVersionAndTheRuntime) {
    SKIP_UNLESS_EXISTS(Dll());
    const Release& release = GetParam();
    const auto version = ReadModuleVersion(ReadBytes(Dll()));

    EXPECT_EQ(version.file_version, release.numbers);
    EXPECT_EQ(version.product_version, release.numbers);
    EXPECT_EQ(version.file_type, 2u);  // VFT_DLL
    const std::map<std::string, std::string> strings = {
        {"FileDescription",
         std::string("Zephyrlens console plugin for Fallout 4 runtime ") + release.runtime},
        {"FileVersion", release.version},
        {"InternalName", "Zephyrlens"},
        {"OriginalFilename", "Zephyrlens.dll"},
        {"ProductName", "Zephyrlens"},
        {"ProductVersion", release.version},
    };
    // The whole map is compared, so a further table or string fails too. The table key puts the
    // language first, while the translation value below has it in the low word: 040904B0 and
    // 0x04B00409 are the same pair.
    EXPECT_EQ(version.string_tables,
              (std::map<std::string, std::map<std::string, std::string>>{{"040904B0", strings}}));
    EXPECT_EQ(version.translations, std::vector<std::uint32_t>{0x04B00409});  // English, UTF-16
}

TEST_P(ReleaseTest, VersionReaderRejectsTheDllCutShort) {
    SKIP_UNLESS_EXISTS(Dll());
    std::vector<std::uint8_t> bytes = ReadBytes(Dll());
    // Keeps the start of a real module and drops the rest; the reader must throw rather than read
    // past the end or return half a version.
    bytes.resize(4096);
    EXPECT_THROW(ReadModuleVersion(bytes), std::runtime_error);
}

TEST_P(ReleaseTest, InstallerOffersThisBuildUnderItsRuntimeAndTellsHowToSeeOnesOwn) {
    SKIP_UNLESS_EXISTS(InstallerArchive());
    const Release& release = GetParam();
    const XmlElement config = ReadXmlFile(Extract(InstallerArchive()) / "fomod/ModuleConfig.xml");
    const XmlElement* choice = ChoiceFor(FomodChoices(config), release.runtime);
    ASSERT_NE(choice, nullptr) << "no one choice names runtime " << release.runtime;
    EXPECT_NE(choice->Attribute("name")->find(release.version), std::string::npos)
        << *choice->Attribute("name");
    // Fallout4.exe's file version, as its properties show it.
    const std::string& description = choice->Only("description").text;
    for (const std::string& told :
         {std::string(release.version), release.runtime + std::string(".0")}) {
        EXPECT_NE(description.find(told), std::string::npos) << told << " in " << description;
    }
}

TEST_P(ReleaseTest, InstallerChoiceInstallsExactlyThePlayerArchive) {
    SKIP_UNLESS_EXISTS(InstallerArchive());
    SKIP_UNLESS_EXISTS(Archive());
    const fs::path installer = Extract(InstallerArchive());
    const XmlElement config = ReadXmlFile(installer / "fomod/ModuleConfig.xml");
    // `config` stays in a local variable because `choice` is used after the temporary list of
    // choices is gone.
    const XmlElement* choice = ChoiceFor(FomodChoices(config), GetParam().runtime);
    ASSERT_NE(choice, nullptr) << "no one choice names runtime " << GetParam().runtime;

    // Both maps go from installed path to contents, one built by following the choice's install
    // instructions, the other by walking the unpacked player archive.
    const auto installed = FomodInstalledFiles(FomodInstalls(config, *choice), installer);
    const auto expected = FilesUnder(Extract(Archive()));
    std::vector<std::string> installed_paths;
    std::vector<std::string> expected_paths;
    for (const auto& [path, bytes] : installed) {
        installed_paths.push_back(path);
    }
    for (const auto& [path, bytes] : expected) {
        expected_paths.push_back(path);
    }
    // The paths are compared first, so that a failure lists names only. It has to be an ASSERT:
    // `at` in the loop below would throw for a path that was not installed.
    ASSERT_EQ(installed_paths, expected_paths);
    for (const auto& [path, bytes] : expected) {
        EXPECT_TRUE(installed.at(path) == bytes) << path << " differs from " << Archive();
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ReleaseTest, ::testing::ValuesIn(kReleases),
                         [](const ::testing::TestParamInfo<Release>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "1.10.26" becomes "runtime_1_10_26".
                             std::string name = std::string("runtime_") + info.param.runtime;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Tests of the installer archive as a whole, which serves both runtimes and so needs no parameter.
// Each test gets a freshly unpacked copy, removed with the fixture.
class ReleaseInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(InstallerArchive())) {
            // A skip in SetUp also keeps the test body from running, so the tests can rely on
            // `unpacked_` being filled.
            GTEST_SKIP() << "No " << InstallerArchive().string() << kHowToBuild;
        }
        unpacked_ = unpacker_.Extract(InstallerArchive());
    }

    // Parses the file anew on each call and returns the tree by value; a test that keeps pointers
    // to its choices holds the result in a local variable.
    XmlElement Config() const { return ReadXmlFile(unpacked_ / "fomod/ModuleConfig.xml"); }

    Unpacker unpacker_;
    fs::path unpacked_;
};

TEST_F(ReleaseInstallerTest, ArchiveHoldsTheInstallerFilesTheTemplateOnceAndEachBuildInItsFolder) {
    // The template is the same for both runtimes, so it is expected once under "common", while
    // each DLL has a folder of its own. The order of the entries counts as well.
    std::vector<std::string> expected = {"fomod/info.xml", "fomod/ModuleConfig.xml",
                                         "common/F4SE/Plugins/Zephyrlens_Translation.ini"};
    for (const Release& release : kReleases) {
        expected.push_back("runtime-" + std::string(release.runtime) +
                           "/F4SE/Plugins/Zephyrlens.dll");
    }
    EXPECT_EQ(ZipEntryNames(ReadBytes(InstallerArchive())), expected);
}

TEST_F(ReleaseInstallerTest, XmlFilesAreWellFormedAndFilledIn) {
    const struct {
        const char* file;
        const char* root;
    } cases[] = {{"fomod/info.xml", "fomod"}, {"fomod/ModuleConfig.xml", "config"}};
    for (const auto& xml : cases) {
        SCOPED_TRACE(xml.file);
        const std::vector<std::uint8_t> bytes = ReadBytes(unpacked_ / xml.file);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find('@'), std::string::npos) << "a template variable left unfilled";
        // A parse error is turned into a failure here, so the loop still goes on to the other file
        // and the trace names the one that is malformed.
        try {
            EXPECT_EQ(ReadXml(text).name, xml.root);
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << error.what();
        }
    }
    const XmlElement info = ReadXmlFile(unpacked_ / "fomod/info.xml");
    EXPECT_EQ(info.Only("Name").text, "Zephyrlens");
    EXPECT_EQ(info.Only("Version").text, kReleases[0].version);
    EXPECT_EQ(Config().Only("moduleName").text, "Zephyrlens");
}

TEST_F(ReleaseInstallerTest, EveryFileAndFolderItNamesIsInTheArchive) {
    const std::vector<FomodPath> named = FomodNamedPaths(Config());
    // With an empty list the loop below would pass without having checked anything.
    EXPECT_FALSE(named.empty());
    for (const FomodPath& path : named) {
        const fs::path source = unpacked_ / path.source;
        if (path.folder) {
            // The order of the two tests matters: `is_empty` throws for a path that does not
            // exist, and `is_directory` has ruled that out.
            EXPECT_TRUE(fs::is_directory(source) && !fs::is_empty(source))
                << "no folder, or an empty one: " << path.source;
        } else {
            EXPECT_TRUE(fs::is_regular_file(source)) << "no file " << path.source;
        }
    }
}

TEST_F(ReleaseInstallerTest, PageOffersOneBuildPerRuntimeToPickExactlyOneOf) {
    const XmlElement config = Config();
    const std::vector<FomodChoice> choices = FomodChoices(config);
    // Together with the loop over kReleases this leaves no room for extra choices: there are as
    // many choices as releases, and each release is named by exactly one.
    EXPECT_EQ(choices.size(), std::size(kReleases));
    for (const FomodChoice& choice : choices) {
        EXPECT_EQ(choice.group_type, "SelectExactlyOne") << *choice.plugin->Attribute("name");
    }
    for (const Release& release : kReleases) {
        EXPECT_NE(ChoiceFor(choices, release.runtime), nullptr) << release.runtime;
    }
}

// Where the manager reads the game's version, it preselects the build of that runtime and bars
// the other; otherwise the player picks from the page.
TEST_F(ReleaseInstallerTest, DefaultFollowsTheGameVersionTheManagerReads) {
    // Each row gives the version the manager reports and the type expected for each build. Only
    // the exact version of a runtime prefers one build and bars the other; any other version in
    // the table leaves both optional.
    const struct {
        std::optional<std::string> game;
        const char* for_1_10_26;
        const char* for_1_9_4;
    } cases[] = {
        {"1.10.26.0", "Recommended", "NotUsable"},
        {"1.9.4.0", "NotUsable", "Recommended"},
        {std::nullopt, "Optional", "Optional"},  // the manager cannot tell
        {"1.10.163.0", "Optional", "Optional"},  // a later runtime: neither build loads
        {"1.10.27.0", "Optional", "Optional"},
        {"1.9.5.0", "Optional", "Optional"},  // between the two
        {"1.8.7.0", "Optional", "Optional"},  // before both
    };
    const XmlElement config = Config();
    const std::vector<FomodChoice> choices = FomodChoices(config);
    const XmlElement* main_build = ChoiceFor(choices, "1.10.26");
    const XmlElement* older_build = ChoiceFor(choices, "1.9.4");
    ASSERT_NE(main_build, nullptr);
    ASSERT_NE(older_build, nullptr);
    for (const auto& game : cases) {
        SCOPED_TRACE(game.game.value_or("unknown"));
        EXPECT_EQ(FomodPluginType(*main_build, game.game), game.for_1_10_26);
        EXPECT_EQ(FomodPluginType(*older_build, game.game), game.for_1_9_4);
    }
}

TEST(ModuleVersionReader, RejectsWhatIsNotAModule) {
    // 64 bytes are just a DOS header, whose field at 0x3C gives the position of the PE header.
    // 0xF0 is 240, far past the end, so a reader that trusts the field would read outside the
    // buffer.
    const std::vector<std::uint8_t> mz_pointing_past_the_end = [] {
        std::vector<std::uint8_t> bytes(64, 0);
        bytes[0] = 'M';
        bytes[1] = 'Z';
        bytes[0x3C] = 0xF0;
        return bytes;
    }();
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        ReadBytes(ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"),
        mz_pointing_past_the_end,
    };
    for (const auto& bytes : cases) {
        EXPECT_THROW(ReadModuleVersion(bytes), std::runtime_error) << bytes.size() << " bytes";
    }
}

// A module of section headers alone, as a linker lays them out: section data after the table,
// then the COFF string table (no symbols) that long names "/N" point into.
std::vector<std::uint8_t> FakeModule(
    const std::vector<std::pair<std::string, std::string>>& sections, const std::string& strings) {
    // The PE signature stands at 0x40 and takes 4 bytes, so the COFF header starts at 0x44. It is
    // 20 bytes long and its optional header size stays 0, so the section table follows directly at
    // 0x58.
    constexpr std::size_t kCoff = 0x44;
    const std::size_t table = kCoff + 20;
    std::vector<std::uint8_t> image(table + 40 * sections.size(), 0);
    // Writes little-endian into bytes that must already exist; it does not grow the image.
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            image[at + i] = static_cast<std::uint8_t>(value >> 8 * i);
        }
    };
    image[0] = 'M';
    image[1] = 'Z';
    put(0x3C, 0x40, 4);
    put(0x40, 0x00004550, 4);
    put(kCoff, 0x8664, 2);
    put(kCoff + 2, static_cast<std::uint32_t>(sections.size()), 2);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto& [name, data] = sections[i];
        const std::size_t header = table + 40 * i;
        // The name field has 8 bytes and the rest stays zero. A longer name is cut here, so tests
        // give such a name as "/N" and put its text into `strings`.
        std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 8),
                  image.begin() + header);
        put(header + 16, static_cast<std::uint32_t>(data.size()), 4);
        // Has to come before the insert: the current end of the image is where this section's data
        // will start. With three sections the first data starts at 88 + 120 = 208.
        put(header + 20, static_cast<std::uint32_t>(image.size()), 4);
        image.insert(image.end(), data.begin(), data.end());
    }
    // The symbol table position. The symbol count after it stays 0, so the string table, which
    // follows the symbols, begins at this same place.
    put(kCoff + 8, static_cast<std::uint32_t>(image.size()), 4);
    const std::size_t at = image.size();
    image.resize(at + 4);
    // The size field counts its own 4 bytes, which is why the first string has offset 4 and not 0.
    put(at, static_cast<std::uint32_t>(strings.size() + 4), 4);
    image.insert(image.end(), strings.begin(), strings.end());
    return image;
}

// Appends the checksum low byte first, so 0x12345678 becomes 78 56 34 12. The caller pads the name
// with NULs to a multiple of 4, where a debug link keeps its checksum.
std::string WithCrc(std::string name_and_padding, std::uint32_t crc) {
    for (int i = 0; i < 4; ++i) {
        name_and_padding += static_cast<char>(crc >> 8 * i);
    }
    return name_and_padding;
}

TEST(PeSectionReader, ResolvesLongNamesThroughTheStringTable) {
    // ".debug_info" and its NUL take 12 bytes from offset 4, so the next name starts at 16. The
    // length 27 is given because the string would otherwise end at the first NUL.
    const auto image = FakeModule({{".text", ""}, {"/4", ""}, {"/16", ""}},
                                  std::string(".debug_info\0.gnu_debuglink\0", 27));
    EXPECT_EQ(SectionNames(image),
              (std::vector<std::string>{".text", ".debug_info", ".gnu_debuglink"}));
}

TEST(PeSectionReader, RejectsLongNamesItCannotResolve) {
    const std::string terminated(".debug_info\0", 12);
    // The table is 4 + 12 = 16 bytes long, so offsets 4 to 15 lie within its strings and "/16" is
    // the first one past them.
    const struct {
        const char* name;
        std::string strings;
    } cases[] = {
        {"/3", terminated},     // inside the table's own size field
        {"/16", terminated},    // past the table's end
        {"/", terminated},      // no offset
        {"/4x", terminated},    // not a number
        {"/4", ".debug_info"},  // no NUL before the table ends
    };
    for (const auto& long_name : cases) {
        EXPECT_THROW(ReadPeSections(FakeModule({{long_name.name, ""}}, long_name.strings)),
                     std::runtime_error)
            << long_name.name;
    }
}

TEST(PeSectionReader, ReadsTheDebugLinkAfterTheNamesPadding) {
    // The first name with its NUL fills 8 bytes and needs no padding; the second takes 9 and is
    // padded to 12. The third has 500 zero bytes after the checksum, so taking the section's last
    // 4 bytes would give 0.
    const struct {
        std::string data;
        const char* file_name;
    } cases[] = {
        {WithCrc(std::string("a.debug\0", 8), 0x12345678), "a.debug"},
        {WithCrc(std::string("ab.debug\0\0\0\0", 12), 0x12345678), "ab.debug"},
        {WithCrc(std::string("abc.dbg\0", 8), 0x12345678) + std::string(500, '\0'), "abc.dbg"},
    };
    for (const auto& link : cases) {
        const auto read = ReadDebugLink(
            FakeModule({{".text", ""}, {"/4", link.data}}, std::string(".gnu_debuglink\0", 15)));
        EXPECT_EQ(read.file_name, link.file_name);
        EXPECT_EQ(read.crc, 0x12345678u) << link.file_name;
    }
}

TEST(PeSectionReader, RejectsAMissingOrCutDebugLink) {
    const std::string strings(".gnu_debuglink\0", 15);
    // In order: no debug link section at all, a checksum of 2 bytes instead of 4, and a name that
    // runs to the end of the section without a NUL.
    const std::vector<std::uint8_t> cases[] = {
        FakeModule({{".text", ""}}, strings),
        FakeModule({{"/4", std::string("a.debug\0\x01\x02", 10)}}, strings),
        FakeModule({{"/4", "a.debug"}}, strings),
    };
    for (const auto& image : cases) {
        EXPECT_THROW(ReadDebugLink(image), std::runtime_error);
    }
}

TEST(PeSectionReader, DebugLinkCrcIsTheZipCrc) {
    const std::string check = "123456789";
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits. For empty input the
    // inversions at the start and the end cancel out, which leaves 0.
    EXPECT_EQ(
        DebugLinkCrc(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
        0xCBF43926u);
    EXPECT_EQ(DebugLinkCrc({}), 0u);
}

}  // namespace
