// The release archives and the DLLs they carry, read from the Windows build: run
// scripts/make-release first (scripts/test-all does), or these tests skip. The installer archive
// is read as a mod manager reads it: each choice on its page must install what the player archive
// of that runtime holds.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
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
#include "pdb_info.h"
#include "pe_debug_directory.h"
#include "pe_imports.h"
#include "pe_sections.h"
#include "pe_version.h"
#include "xml_document.h"

#if !defined(ZEPHYRLENS_WINDOWS_BUILD_DIR) || !defined(ZEPHYRLENS_RELEASE_DIR) || \
    !defined(ZEPHYRLENS_DIST_DIR) || !defined(ZEPHYRLENS_SCENARIOS_DIR) ||        \
    !defined(ZEPHYRLENS_CMAKE)
#error \
    "Build with the Windows build, release, dist, scenarios folders and the cmake program defined"
#endif

namespace fs = std::filesystem;
using testing_support::CodeViewPdbLink;
using testing_support::CoffSymbolCount;
using testing_support::FomodChoice;
using testing_support::FomodChoices;
using testing_support::FomodInstalledFiles;
using testing_support::FomodInstalls;
using testing_support::FomodNamedPaths;
using testing_support::FomodPath;
using testing_support::FomodPluginType;
using testing_support::kDebugTypeCodeView;
using testing_support::kDebugTypeRepro;
using testing_support::kPdbVersionVc70;
using testing_support::PdbInfo;
using testing_support::PeDebugEntry;
using testing_support::PeSection;
using testing_support::ReadCodeViewPdbLink;
using testing_support::ReadModuleVersion;
using testing_support::ReadPdbInfo;
using testing_support::ReadPeDebugDirectory;
using testing_support::ReadPeImportedDlls;
using testing_support::ReadPeSections;
using testing_support::ReadXml;
using testing_support::XmlElement;

namespace {

// Compares the packed release files with the build that made them, reading zip directories, module
// headers, PDB streams and the installer's XML straight from their bytes. The entries of kReleases
// drive nearly everything: ReleaseTest runs once per entry, and the expected file names, folders
// and versions of the other fixtures are built from the same table. Fixtures unpack archives
// through Unpacker into temporary folders that last as long as the test, and a test whose archive
// or DLL was not built skips instead of failing. The last part needs hardly any built files: it
// assembles small modules and PDBs in memory, some of them broken, and checks that the readers
// follow or refuse them.
struct Release {
    // Used as a folder name, as part of an archive name and as the text looked for in the
    // installer and the readme, so it must be spelled the same in all of those places.
    const char* runtime;
    const char* version;
    std::array<std::uint16_t, 4> numbers;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a test's parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Release& release, std::ostream* out) {
    *out << "runtime " << release.runtime;
}

// The order matters. The first entry gives its version to the installer and the translators' kit,
// and archive listings are compared in this order, so a new entry belongs where the packing puts
// its files. DefaultFollowsTheGameVersionTheManagerReads also spells out these two runtimes by
// hand.
const Release kReleases[] = {
    {"1.10.26", "1.1.0.0", {1, 1, 0, 0}},
    {"1.9.4", "1.0.1.0", {1, 0, 1, 0}},
};

// Starts with a semicolon because it is appended to a message that already names the absent or
// differing file.
const char* const kHowToBuild = "; run scripts/make-release to build it";

// A file that cannot be opened gives an empty vector and no error, so a caller that compares two
// files must first make sure that at least one of them exists.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

void Need(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size) {
    // Subtracting from the size, once `at` is known to lie within it, avoids the overflow that `at
    // + size` could have with a huge offset. With 10 bytes, reading 4 at 8 fails because 4 > 2,
    // while reading 0 at 10 passes.
    if (at > b.size() || size > b.size() - at) {
        throw std::runtime_error("zip: read past the end");
    }
}

// Reads a little-endian number of up to four bytes, starting from the highest: 50 4B 05 06 becomes
// 0x06054B50. Need runs first, so an offset taken from a damaged archive throws instead of reading
// outside the vector.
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
    // The length of the end record without its optional comment, and so the shortest possible zip.
    constexpr std::size_t kEndSize = 22;
    if (zip.size() < kEndSize) {
        throw std::runtime_error("zip: too short");
    }
    // The end record may be followed by a comment, so its place is unknown. The search starts at
    // the last position where it could fit and walks back one byte at a time until the signature
    // matches.
    std::size_t end = zip.size() - kEndSize;
    while (Le(zip, end, 4) != 0x06054B50) {
        // Stops at the start of the file, where another decrement would wrap the unsigned offset,
        // or once the distance exceeds the record plus the longest comment its 16-bit length field
        // can describe.
        if (end == 0 || zip.size() - end > kEndSize + 0xFFFF) {
            throw std::runtime_error("zip: no end of central directory");
        }
        --end;
    }
    // Offset 10 of the end record holds the number of entries and offset 16 the position of the
    // central directory, counted from the start of the file.
    const std::uint32_t count = Le(zip, end + 10, 2);
    std::size_t at = Le(zip, end + 16, 4);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Checking the signature at every entry also checks the step made from the one before: a
        // wrong length lands on other bytes and throws instead of yielding a nonsense name.
        if (Le(zip, at, 4) != 0x02014B50) {
            throw std::runtime_error("zip: bad central directory entry");
        }
        const std::size_t name_size = Le(zip, at + 28, 2);
        // The name is copied through iterators, which check no bounds, so the range has to be
        // tested by hand first.
        Need(zip, at + 46, name_size);
        names.emplace_back(zip.begin() + at + 46, zip.begin() + at + 46 + name_size);
        // An entry is 46 fixed bytes followed by its name, its extra field and its comment.
        // "F4SE/Plugins/Zephyrlens.dll" has 27 characters, so with neither of the other two the
        // next entry starts 73 bytes on.
        at += 46 + name_size + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    }
    return names;
}

// Unpacks archives with CMake, each into a folder of its own, removed with the unpacker.
class Unpacker {
public:
    Unpacker() = default;
    // A copy would hold the same folder list, and the first of the two to be destroyed would
    // delete files the other still hands out.
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;
    ~Unpacker() {
        for (const fs::path& folder : folders_) {
            fs::remove_all(folder);
        }
    }

    // Returns the new folder, which is valid only while this object lives. `archive` has to be an
    // absolute path, because the command resolves it after changing into the new folder.
    fs::path Extract(const fs::path& archive) {
        std::string folder = (fs::temp_directory_path() / "zephyrlens-release-XXXXXX").string();
        // mkdtemp replaces the X characters in place with a unique suffix and creates the folder,
        // which is why it gets the string's own writable buffer. Repeated or parallel runs
        // therefore do not share a folder.
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        // Recorded before unpacking, so that a folder left half filled by a failed command is
        // removed too.
        folders_.push_back(folder);
        // CMake's tar unpacks into the current directory. Its chdir command changes that for the
        // child process alone, leaving the relative paths of the test process as they were. The
        // quotes keep paths with spaces together.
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
            // generic_string gives forward slashes, and the map sorts by path, so the listing does
            // not depend on the order in which the file system returns entries. Folders without
            // files leave no trace in the result.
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

// The preview for translators with what it runs on, named after the main build.
fs::path TranslatorsKit() {
    return fs::path(ZEPHYRLENS_RELEASE_DIR) /
           ("Zephyrlens-" + std::string(kReleases[0].version) + "-translators-kit.zip");
}

XmlElement ReadXmlFile(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return ReadXml(std::string(bytes.begin(), bytes.end()));
}

// The choice on the installer's page that names `runtime`; null unless exactly one does.
const XmlElement* ChoiceFor(const std::vector<FomodChoice>& choices, const std::string& runtime) {
    // Two matches count as none, so an installer with a doubled choice fails the same assertion as
    // one lacking it. Callers pass a temporary list and go on using the result, so the pointer
    // must refer to the parsed configuration and not into the list; that configuration has to be
    // kept alive meanwhile.
    const XmlElement* found = nullptr;
    for (const FomodChoice& choice : choices) {
        const std::string* name = choice.plugin->Attribute("name");
        // The space after the runtime ends the match, so that looking for 1.10.2 would not find
        // 1.10.26. A choice's name must therefore have a space right after its runtime.
        if (name != nullptr && name->find("runtime " + runtime + " ") != std::string::npos) {
            if (found != nullptr) {
                return nullptr;
            }
            found = choice.plugin;
        }
    }
    return found;
}

// The folder of one runtime's build in the Windows build: its DLL and the PDB beside it.
fs::path BuiltFolder(const Release& release) {
    return fs::path(ZEPHYRLENS_WINDOWS_BUILD_DIR) / ("runtime-" + std::string(release.runtime));
}

// GoogleTest makes a new fixture object for each test and parameter, so folders unpacked by one
// test are gone before the next and cannot influence it.
class ReleaseTest : public ::testing::TestWithParam<Release> {
protected:
    // The DLL the wine suite loads: the simulation finds it in the runtime folder of the build.
    fs::path Dll() const { return BuiltFolder(GetParam()) / "Zephyrlens.dll"; }
    fs::path Pdb() const { return BuiltFolder(GetParam()) / "Zephyrlens.pdb"; }
    fs::path Archive() const {
        return fs::path(ZEPHYRLENS_RELEASE_DIR) / ("Zephyrlens-" + std::string(GetParam().version) +
                                                   "-runtime-" + GetParam().runtime + ".zip");
    }

    // Unpacks `archive` into a folder of its own, removed after the test.
    fs::path Extract(const fs::path& archive) { return unpacker_.Extract(archive); }

    static constexpr const char* kPlugins = "F4SE/Plugins";

private:
    Unpacker unpacker_;
};

bool IsDebugSection(const std::string& name) {
    // rfind with start position 0 can match only at the beginning, which makes it a prefix test.
    // It relies on ReadPeSections having resolved long names: ".debug_info" exceeds the eight
    // bytes of a section header and is stored there as a reference such as "/4".
    return name.rfind(".debug_", 0) == 0;
}

std::vector<std::string> SectionNames(const std::vector<std::uint8_t>& image) {
    std::vector<std::string> names;
    for (const PeSection& section : ReadPeSections(image)) {
        names.push_back(section.name);
    }
    return names;
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would go on. The path expression is evaluated
// again for the message.
#define SKIP_UNLESS_EXISTS(path)                                     \
    do {                                                             \
        if (!fs::exists(path)) {                                     \
            GTEST_SKIP() << "No " << (path).string() << kHowToBuild; \
        }                                                            \
    } while (false)

TEST_P(ReleaseTest, ArchiveHoldsTheDllItsPdbAndTheTranslationTemplateUnderTheDataFolder) {
    SKIP_UNLESS_EXISTS(Archive());
    // Vectors are compared element by element, so an extra entry, a missing one or a different
    // packing order all fail.
    EXPECT_EQ(
        ZipEntryNames(ReadBytes(Archive())),
        (std::vector<std::string>{"F4SE/Plugins/Zephyrlens.dll", "F4SE/Plugins/Zephyrlens.pdb",
                                  "F4SE/Plugins/Zephyrlens_Translation.ini"}));
}

TEST_P(ReleaseTest, ArchivedFilesAreTheBuiltDllPdbAndTemplate) {
    SKIP_UNLESS_EXISTS(Archive());
    SKIP_UNLESS_EXISTS(Dll());
    const fs::path plugins = Extract(Archive()) / kPlugins;
    // The wine suite loads Dll(): it must be the very DLL that ships, and the PDB the one made
    // with it.
    const struct {
        const char* archived;
        fs::path built;
    } cases[] = {
        {"Zephyrlens.dll", Dll()},
        {"Zephyrlens.pdb", Pdb()},
        {"Zephyrlens_Translation.ini", ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"},
    };
    for (const auto& file : cases) {
        // A missing file reads as empty bytes, so without this check two missing files would
        // compare equal.
        ASSERT_TRUE(fs::exists(file.built)) << file.built;
        // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would try to print the contents
        // of both files on a mismatch.
        EXPECT_TRUE(ReadBytes(plugins / file.archived) == ReadBytes(file.built))
            << Archive() << " holds another " << file.archived << " than " << file.built
            << kHowToBuild << " anew";
    }
}

// Symbols are in the PDB alone: the DLL that ships keeps neither DWARF sections, which MinGW's
// own libraries bring along, nor a COFF symbol table.
TEST_P(ReleaseTest, ShippedDllCarriesNoDebugSectionsAndNoSymbols) {
    SKIP_UNLESS_EXISTS(Dll());
    const std::vector<std::uint8_t> dll = ReadBytes(Dll());
    const std::vector<std::string> names = SectionNames(dll);
    // Finding .text first shows that the section list was really read. An empty list would pass
    // the check for debug sections without proving anything.
    ASSERT_NE(std::find(names.begin(), names.end(), ".text"), names.end())
        << testing::PrintToString(names);
    EXPECT_FALSE(std::any_of(names.begin(), names.end(), IsDebugSection))
        << testing::PrintToString(names);
    EXPECT_EQ(CoffSymbolCount(dll), 0u);
}

// A debugger and a crash logger take the PDB beside the DLL only when its GUID and age are the
// ones the DLL names; a folder in the name would be the build machine's.
TEST_P(ReleaseTest, DllNamesThePdbBesideItByFileNameGuidAndAge) {
    SKIP_UNLESS_EXISTS(Dll());
    SKIP_UNLESS_EXISTS(Pdb());
    const CodeViewPdbLink link = ReadCodeViewPdbLink(ReadBytes(Dll()));
    const PdbInfo pdb = ReadPdbInfo(ReadBytes(Pdb()));
    EXPECT_EQ(link.pdb_path, "Zephyrlens.pdb");
    EXPECT_EQ(pdb.version, kPdbVersionVc70);
    EXPECT_EQ(link.guid, pdb.guid);
    EXPECT_EQ(link.age, pdb.age);
    // The age is checked apart from the comparison above, which would also hold if both files
    // carried zero.
    EXPECT_NE(pdb.age, 0u);
}

// The Repro entry says the same inputs give the same DLL; nothing else is in the directory.
TEST_P(ReleaseTest, DebugDirectoryHoldsTheCodeViewAndReproEntriesOnly) {
    SKIP_UNLESS_EXISTS(Dll());
    const std::vector<std::uint8_t> dll = ReadBytes(Dll());
    std::vector<std::uint32_t> types;
    for (const PeDebugEntry& entry : ReadPeDebugDirectory(dll)) {
        types.push_back(entry.type);
    }
    // Compares order as well as content, so the CodeView entry has to come first.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{kDebugTypeCodeView, kDebugTypeRepro}));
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
    // The key is language 0409 followed by code page 04B0, both in hexadecimal. The whole map is
    // compared, so a second language or one extra string in the resource fails the test.
    EXPECT_EQ(version.string_tables,
              (std::map<std::string, std::map<std::string, std::string>>{{"040904B0", strings}}));
    // The same pair as in the string table's key, but packed into one number with the language in
    // the low half: 0x04B0 << 16 | 0x0409.
    EXPECT_EQ(version.translations, std::vector<std::uint32_t>{0x04B00409});  // English, UTF-16
}

TEST_P(ReleaseTest, VersionReaderRejectsTheDllCutShort) {
    SKIP_UNLESS_EXISTS(Dll());
    std::vector<std::uint8_t> bytes = ReadBytes(Dll());
    // The beginning of a real DLL still has its DOS header, so the reader gets beyond the first
    // check and has to notice that data it is led to is no longer there.
    bytes.resize(4096);
    EXPECT_THROW(ReadModuleVersion(bytes), std::runtime_error);
}

TEST_P(ReleaseTest, InstallerOffersThisBuildUnderItsRuntimeAndTellsHowToSeeOnesOwn) {
    SKIP_UNLESS_EXISTS(InstallerArchive());
    const Release& release = GetParam();
    const XmlElement config = ReadXmlFile(Extract(InstallerArchive()) / "fomod/ModuleConfig.xml");
    const XmlElement* choice = ChoiceFor(FomodChoices(config), release.runtime);
    ASSERT_NE(choice, nullptr) << "no one choice names runtime " << release.runtime;
    // Attribute can be dereferenced here because ChoiceFor returns only choices that have a name,
    // and the assertion above has ruled out null.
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
    const XmlElement* choice = ChoiceFor(FomodChoices(config), GetParam().runtime);
    ASSERT_NE(choice, nullptr) << "no one choice names runtime " << GetParam().runtime;

    // Works out what a manager would put in the Data folder if the player picked this choice, with
    // contents taken from the unpacked installer. The paths are then comparable with those of the
    // player archive.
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
    // Paths are compared before contents: a difference shows up as two readable lists, and the
    // assertion ends the test before `at` below could throw for a path that was not installed.
    ASSERT_EQ(installed_paths, expected_paths);
    for (const auto& [path, bytes] : expected) {
        EXPECT_TRUE(installed.at(path) == bytes) << path << " differs from " << Archive();
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ReleaseTest, ::testing::ValuesIn(kReleases),
                         [](const ::testing::TestParamInfo<Release>& info) {
                             std::string name = std::string("runtime_") + info.param.runtime;
                             // Test names may hold only letters, digits and underscores, so
                             // 1.10.26 becomes runtime_1_10_26.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The outputs of the build statements in a ninja file, with ninja's "$" escapes undone.
std::vector<std::string> NinjaBuildOutputs(const std::string& ninja) {
    std::vector<std::string> outputs;
    std::size_t at = 0;
    // The line break is part of the pattern so that "build " inside a line does not count. The
    // text therefore needs a line break before its first line, which the caller prepends; the step
    // of 7 below is the length of this pattern.
    while ((at = ninja.find("\nbuild ", at)) != std::string::npos) {
        at += 7;
        std::string output;
        for (; at < ninja.size() && ninja[at] != ':' && ninja[at] != '\n'; ++at) {
            // A dollar sign makes the next character literal, so "$ " stays inside a path and "$:"
            // does not end the outputs. For "build a$ b.zip | c: rule" the loop collects "a
            // b.zip", "|" and "c".
            if (ninja[at] == '$' && at + 1 < ninja.size()) {
                output += ninja[++at];
            } else if (ninja[at] != ' ') {
                output += ninja[at];
            } else if (!output.empty()) {
                // exchange hands the finished name over and empties the buffer for the next. Since
                // an empty buffer is not pushed, several spaces in a row add nothing.
                outputs.push_back(std::exchange(output, {}));
            }
        }
        // The last output is usually followed directly by the colon, with no space to store it in
        // the loop.
        if (!output.empty()) {
            outputs.push_back(output);
        }
    }
    // The bar separates explicit from implicit outputs in ninja's syntax. It is dropped while the
    // outputs on both sides of it stay.
    outputs.erase(std::remove(outputs.begin(), outputs.end(), "|"), outputs.end());
    return outputs;
}

// The Windows build's own list of what it packs: a stale archive an older build left in the
// release folder is not on it.
TEST(ReleaseBuild, PacksThePlayerArchivesTheInstallerArchiveAndTheTranslatorsKitOnly) {
    const fs::path build = ZEPHYRLENS_WINDOWS_BUILD_DIR;
    SKIP_UNLESS_EXISTS(build / "build.ninja");
    const std::vector<std::uint8_t> ninja = ReadBytes(build / "build.ninja");
    std::vector<std::string> archives;
    for (const std::string& output :
         NinjaBuildOutputs("\n" + std::string(ninja.begin(), ninja.end()))) {
        // If the output is already absolute, the path operator drops the build folder and keeps
        // the output alone. Normalising works on the text only, so "build/../release" matches the
        // release folder even where nothing exists yet.
        const fs::path path = (build / output).lexically_normal();
        if (path.extension() == ".zip" &&
            path.parent_path() == fs::path(ZEPHYRLENS_RELEASE_DIR).lexically_normal()) {
            archives.push_back(path.filename().string());
        }
    }
    std::vector<std::string> expected = {InstallerArchive().filename().string(),
                                         TranslatorsKit().filename().string()};
    for (const Release& release : kReleases) {
        expected.push_back("Zephyrlens-" + std::string(release.version) + "-runtime-" +
                           release.runtime + ".zip");
    }
    // The order of statements in the ninja file has no meaning here, so both lists are sorted.
    // Duplicates are kept, and an archive listed twice fails.
    std::sort(archives.begin(), archives.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(archives, expected);
}

// Each runtime's DLL names a PDB of its own (the one beside it, by the test of each runtime): a
// debugger given the other runtime's PDB refuses it.
TEST(ReleaseBuild, EachRuntimesDllNamesAPdbGuidOfItsOwn) {
    std::vector<std::array<std::uint8_t, 16>> guids;
    for (const Release& release : kReleases) {
        const fs::path dll = BuiltFolder(release) / "Zephyrlens.dll";
        SKIP_UNLESS_EXISTS(dll);
        guids.push_back(ReadCodeViewPdbLink(ReadBytes(dll)).guid);
    }
    // Sorting puts equal GUIDs next to each other, so one pass over neighbours finds a duplicate
    // among any number of releases.
    std::sort(guids.begin(), guids.end());
    EXPECT_TRUE(std::adjacent_find(guids.begin(), guids.end()) == guids.end())
        << testing::PrintToString(guids);
}

class ReleaseInstallerTest : public ::testing::Test {
protected:
    // Unpacks anew for each test. GTEST_SKIP returns from here, so a missing archive is not handed
    // to Unpacker, and GoogleTest then leaves out the test body as well.
    void SetUp() override {
        if (!fs::exists(InstallerArchive())) {
            GTEST_SKIP() << "No " << InstallerArchive().string() << kHowToBuild;
        }
        unpacked_ = unpacker_.Extract(InstallerArchive());
    }

    // Parses the file on each call and returns a tree of its own. Tests that hold pointers to
    // choices keep the result in a local variable, since those pointers must not outlive it.
    XmlElement Config() const { return ReadXmlFile(unpacked_ / "fomod/ModuleConfig.xml"); }

    Unpacker unpacker_;
    fs::path unpacked_;
};

TEST_F(ReleaseInstallerTest, ArchiveHoldsTheInstallerFilesTheTemplateOnceAndEachBuildInItsFolder) {
    // The expected order is that of the archive: the installer's own files, the shared template,
    // then the DLL and PDB of each release in the order of kReleases.
    std::vector<std::string> expected = {"fomod/info.xml", "fomod/ModuleConfig.xml",
                                         "common/F4SE/Plugins/Zephyrlens_Translation.ini"};
    for (const Release& release : kReleases) {
        for (const char* file : {"Zephyrlens.dll", "Zephyrlens.pdb"}) {
            expected.push_back("runtime-" + std::string(release.runtime) + "/F4SE/Plugins/" + file);
        }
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
        // The at sign encloses the variables of CMake templates. This check takes any such
        // character for a leftover, so the filled-in text may not contain one for another purpose.
        EXPECT_EQ(text.find('@'), std::string::npos) << "a template variable left unfilled";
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
    // With no paths at all the loop below would check nothing and the test would pass.
    EXPECT_FALSE(named.empty());
    for (const FomodPath& path : named) {
        const fs::path source = unpacked_ / path.source;
        if (path.folder) {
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
    // Together with the lookups below this pins the page down: as many choices as releases, and
    // exactly one for each runtime.
    EXPECT_EQ(choices.size(), std::size(kReleases));
    for (const FomodChoice& choice : choices) {
        EXPECT_EQ(choice.group_type, "SelectExactlyOne") << *choice.plugin->Attribute("name");
    }
    for (const Release& release : kReleases) {
        EXPECT_NE(ChoiceFor(choices, release.runtime), nullptr) << release.runtime;
    }
}

// Where the manager reads the game's version, it preselects the build of that runtime and bars
// the other, or bars both under a runtime that is neither build's; where it cannot tell, the
// player picks from the page.
TEST_F(ReleaseInstallerTest, DefaultFollowsTheGameVersionTheManagerReads) {
    const struct {
        std::optional<std::string> game;
        const char* for_1_10_26;
        const char* for_1_9_4;
    } cases[] = {
        {"1.10.26.0", "Recommended", "NotUsable"},
        {"1.9.4.0", "NotUsable", "Recommended"},
        {std::nullopt, "Optional", "Optional"},    // the manager cannot tell
        {"1.10.163.0", "NotUsable", "NotUsable"},  // later runtimes: neither build loads
        {"1.10.27.0", "NotUsable", "NotUsable"},
        {"1.10.980.0", "NotUsable", "NotUsable"},
        {"1.11.137.0", "NotUsable", "NotUsable"},
        {"1.10.25.0", "NotUsable", "NotUsable"},  // between the two
        {"1.9.5.0", "NotUsable", "NotUsable"},
        {"1.9.3.0", "NotUsable", "NotUsable"},  // before both
        {"1.8.7.0", "NotUsable", "NotUsable"},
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

// The paragraphs of a description, as the manager shows it: blank lines separate them.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    std::size_t at = 0;
    // The limit includes the size itself, so an empty text gives one empty paragraph. For "a\n\nb"
    // the first round stores "a" and moves to 3; in the second, find fails, min turns its npos
    // into the length 4, "b" is stored and 6 ends the loop.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find("\n\n", at), text.size());
        paragraphs.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return paragraphs;
}

// Under a runtime that is neither build's, whichever barred choice the player reads tells them
// in one paragraph which runtimes the builds need.
TEST_F(ReleaseInstallerTest, BarredChoicesNameEveryRuntimeTheBuildsNeed) {
    const XmlElement config = Config();
    for (const FomodChoice& choice : FomodChoices(config)) {
        SCOPED_TRACE(*choice.plugin->Attribute("name"));
        // Makes sure the choice really is barred under this runtime, as the description is checked
        // for a player in exactly that situation.
        ASSERT_EQ(FomodPluginType(*choice.plugin, "1.10.163.0"), "NotUsable");
        const std::vector<std::string> paragraphs =
            Paragraphs(choice.plugin->Only("description").text);
        const bool told =
            std::any_of(paragraphs.begin(), paragraphs.end(), [](const std::string& paragraph) {
                return std::all_of(std::begin(kReleases), std::end(kReleases),
                                   [&](const Release& release) {
                                       return paragraph.find(release.runtime) != std::string::npos;
                                   });
            });
        EXPECT_TRUE(told) << testing::PrintToString(paragraphs);
    }
}

// The translator's kit, unpacked: the console preview and check, the DLLs it runs where it looks
// for them (beside itself), the template, its readme and the scenarios it reads.
class TranslatorsKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(TranslatorsKit())) {
            GTEST_SKIP() << "No " << TranslatorsKit().string() << kHowToBuild;
        }
        unpacked_ = unpacker_.Extract(TranslatorsKit());
    }

    static std::vector<std::string> Scenarios() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(ZEPHYRLENS_SCENARIOS_DIR)) {
            if (entry.path().extension() == ".json") {
                names.push_back(entry.path().filename().string());
            }
        }
        // Directory iteration has no defined order, while the kit's entries are compared in
        // sequence, so the names are sorted. This requires the kit to be packed with its scenarios
        // sorted by name.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The programs a translator's system loads from the kit.
    static std::vector<std::string> Programs() {
        std::vector<std::string> programs = {"zephyrlens-console.exe"};
        for (const Release& release : kReleases) {
            programs.push_back("runtime-" + std::string(release.runtime) + "/Zephyrlens.dll");
        }
        return programs;
    }

    Unpacker unpacker_;
    fs::path unpacked_;
};

TEST_F(TranslatorsKitTest, ArchiveHoldsThePreviewItsDllsTheTemplateTheReadmeAndTheScenarios) {
    std::vector<std::string> expected = {"zephyrlens-console.exe", "README.txt",
                                         "Zephyrlens_Translation.ini"};
    for (const Release& release : kReleases) {
        expected.push_back("runtime-" + std::string(release.runtime) + "/Zephyrlens.dll");
    }
    const std::vector<std::string> scenarios = Scenarios();
    // Guards against a wrong or empty scenarios folder, with which the kit would be expected to
    // carry none.
    ASSERT_FALSE(scenarios.empty());
    for (const std::string& scenario : scenarios) {
        expected.push_back("scenarios/" + scenario);
    }
    EXPECT_EQ(ZipEntryNames(ReadBytes(TranslatorsKit())), expected);
}

TEST_F(TranslatorsKitTest, KitFilesAreTheBuiltOnes) {
    const fs::path build = ZEPHYRLENS_WINDOWS_BUILD_DIR;
    std::vector<std::pair<std::string, fs::path>> cases = {
        {"zephyrlens-console.exe", build / "zephyrlens-console.exe"},
        {"README.txt", build / "tools/zephyrlens-console/translators-kit/README.txt"},
        {"Zephyrlens_Translation.ini", ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"},
    };
    for (const Release& release : kReleases) {
        const std::string dll = "runtime-" + std::string(release.runtime) + "/Zephyrlens.dll";
        // The DLL has the same relative path in the kit and in the build folder, so one string
        // serves for both.
        cases.emplace_back(dll, build / dll);
    }
    for (const std::string& scenario : Scenarios()) {
        cases.emplace_back("scenarios/" + scenario, fs::path(ZEPHYRLENS_SCENARIOS_DIR) / scenario);
    }
    for (const auto& [archived, built] : cases) {
        ASSERT_TRUE(fs::exists(built)) << built;
        EXPECT_TRUE(ReadBytes(unpacked_ / archived) == ReadBytes(built))
            << TranslatorsKit() << " holds another " << archived << " than " << built << kHowToBuild
            << " anew";
    }
}

// A translator's machine has only the system's own DLLs: no compiler runtime (libstdc++-6.dll,
// libgcc_s_seh-1.dll, libwinpthread-1.dll) and no later C runtime that older systems lack.
TEST_F(TranslatorsKitTest, ProgramsImportOnlyTheSystemsOwnDlls) {
    // Written in lower case because imported names are lowered before the lookup; Windows ignores
    // case in DLL names, and linkers write them differently.
    const std::vector<std::string> system = {
        "advapi32.dll", "bcrypt.dll",   "comctl32.dll", "comdlg32.dll", "crypt32.dll",
        "dbghelp.dll",  "gdi32.dll",    "kernel32.dll", "msvcrt.dll",   "ntdll.dll",
        "ole32.dll",    "oleaut32.dll", "shell32.dll",  "shlwapi.dll",  "user32.dll",
        "version.dll",  "winmm.dll",    "ws2_32.dll"};
    for (const std::string& program : Programs()) {
        SCOPED_TRACE(program);
        std::vector<std::string> imported = ReadPeImportedDlls(ReadBytes(unpacked_ / program));
        for (std::string& name : imported) {
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        // Shows that the import table was read. An empty list would satisfy the loop below without
        // a single comparison.
        EXPECT_NE(std::find(imported.begin(), imported.end(), "kernel32.dll"), imported.end())
            << testing::PrintToString(imported);
        for (const std::string& name : imported) {
            EXPECT_NE(std::find(system.begin(), system.end(), name), system.end())
                << name << " is not one of the system's own DLLs";
        }
    }
}

// The readme names this kit's version and runtime folders, with the line ends Notepad has always
// read.
TEST_F(TranslatorsKitTest, ReadmeIsFilledInWithCarriageReturnLineFeeds) {
    const std::vector<std::uint8_t> bytes = ReadBytes(unpacked_ / "README.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find('@'), std::string::npos) << "a template variable left unfilled";
    std::vector<std::string> told = {
        "Zephyrlens " + std::string(kReleases[0].version),
        "Zephyrlens-" + std::string(kReleases[0].version) + "-translators-kit"};
    for (const Release& release : kReleases) {
        // Ends in a backslash, so the readme has to show the folders the way Windows writes paths.
        told.push_back("runtime-" + std::string(release.runtime) + "\\");
    }
    for (const std::string& name : told) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    // Needed before back(), which is undefined on an empty string.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        // Testing the position first keeps a line feed at byte 0 from reading before the text.
        // ASSERT stops at the first bare one, where EXPECT would report every line of a file with
        // the wrong line ends.
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a bare LF at byte " << at;
    }
}

TEST(ModuleVersionReader, RejectsWhatIsNotAModule) {
    const std::vector<std::uint8_t> mz_pointing_past_the_end = [] {
        std::vector<std::uint8_t> bytes(64, 0);
        bytes[0] = 'M';
        bytes[1] = 'Z';
        // The field at 0x3C gives the offset of the PE header. 0xF0 is 240, far outside these 64
        // bytes, so the reader has to check the offset before following it.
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

// Writes the low `size` bytes of `value`, lowest first: 0x00004550 in four bytes becomes 50 45 00
// 00, the PE signature. `at` throws if a fake's layout does not leave room, which shows a mistake
// in the builder at once.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> 8 * i);
    }
}

// A module of section headers alone, as a linker lays them out: section data after the table,
// then the COFF string table (no symbols) that long names "/N" point into.
std::vector<std::uint8_t> FakeModule(
    const std::vector<std::pair<std::string, std::string>>& sections, const std::string& strings) {
    // The PE signature takes four bytes at 0x40 and the COFF header follows it. The size of the
    // optional header stays 0, so the section table comes right after the 20 bytes of the COFF
    // header.
    constexpr std::size_t kCoff = 0x44;
    const std::size_t table = kCoff + 20;
    std::vector<std::uint8_t> image(table + 40 * sections.size(), 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put(image, 0x3C, 0x40, 4);
    Put(image, 0x40, 0x00004550, 4);
    Put(image, kCoff, 0x8664, 2);
    Put(image, kCoff + 2, static_cast<std::uint32_t>(sections.size()), 2);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto& [name, data] = sections[i];
        const std::size_t header = table + 40 * i;
        // The name field has eight bytes. Shorter names keep the zeros the image was filled with,
        // and longer ones are cut, so a test passes a reference such as "/16" itself.
        std::copy(name.begin(), name.begin() + std::min<std::size_t>(name.size(), 8),
                  image.begin() + header);
        Put(image, header + 16, static_cast<std::uint32_t>(data.size()), 4);
        // Has to be written before the data is appended, while the image's size is still the
        // offset where that data will start. With two sections the table ends at 88 + 80, so the
        // first section's data begins at 168.
        Put(image, header + 20, static_cast<std::uint32_t>(image.size()), 4);
        image.insert(image.end(), data.begin(), data.end());
    }
    // The header field for the symbol table. The symbol count stays 0, so the string table, which
    // follows the symbols, starts at this very offset.
    Put(image, kCoff + 8, static_cast<std::uint32_t>(image.size()), 4);
    const std::size_t at = image.size();
    image.resize(at + 4);
    // The size field counts its own four bytes, and offsets into the table are measured from that
    // field. The first string is therefore at 4, not at 0.
    Put(image, at, static_cast<std::uint32_t>(strings.size() + 4), 4);
    image.insert(image.end(), strings.begin(), strings.end());
    return image;
}

TEST(PeSectionReader, ResolvesLongNamesThroughTheStringTable) {
    // ".debug_info" with its NUL takes 12 bytes, so the second name starts at 4 + 12 = 16. The
    // length 24 is given explicitly because the string would otherwise end at the first NUL.
    const auto image = FakeModule({{".text", ""}, {"/4", ""}, {"/16", ""}},
                                  std::string(".debug_info\0.debug_line\0", 24));
    EXPECT_EQ(SectionNames(image),
              (std::vector<std::string>{".text", ".debug_info", ".debug_line"}));
}

TEST(PeSectionReader, RejectsLongNamesItCannotResolve) {
    const std::string terminated(".debug_info\0", 12);
    // With this one string the table is 4 + 12 = 16 bytes long, so the valid offsets run from 4 to
    // 15, and 3 and 16 are the nearest wrong ones on either side.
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

// A module whose one section, .rdata at address 0x1000 and file offset 0x200, holds a debug
// directory of `entries`, then each entry's data.
struct FakeDebugEntry {
    std::uint32_t type;
    std::string data;
};
constexpr std::size_t kFakeOptionalHeader = 0x58;
// Leaves room for all headers in either format: in the larger one they end at 0x58 + 240 + 40 =
// 368, below 512.
constexpr std::size_t kFakeSectionData = 0x200;
constexpr std::uint32_t kFakeSectionAddress = 0x1000;

// Where the fake's debug data directory (address, size) lies.
std::size_t FakeDebugDataDirectory(bool pe32_plus) {
    // The data directories begin at 112 in the PE32+ optional header and at 96 in the PE32 one.
    // Each takes 8 bytes and the debug directory is number 6, which gives offset 248 or 232 in the
    // file.
    return kFakeOptionalHeader + (pe32_plus ? 112 : 96) + 8 * 6;
}

std::vector<std::uint8_t> FakeModuleWithDebugDirectory(const std::vector<FakeDebugEntry>& entries,
                                                       bool pe32_plus = true) {
    // The fixed part of the optional header plus 16 data directories of 8 bytes: 112 + 128 or 96 +
    // 128. The section header is placed by this size, so it must match the format chosen by the
    // magic number.
    const std::size_t optional_size = pe32_plus ? 240 : 224;
    std::vector<std::uint8_t> image(kFakeSectionData, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put(image, 0x3C, 0x40, 4);
    Put(image, 0x40, 0x00004550, 4);
    Put(image, 0x44, 0x8664, 2);
    Put(image, 0x46, 1, 2);
    Put(image, 0x54, static_cast<std::uint32_t>(optional_size), 2);
    Put(image, kFakeOptionalHeader, pe32_plus ? 0x20B : 0x10B, 2);
    Put(image, kFakeOptionalHeader + (pe32_plus ? 108 : 92), 16, 4);
    const std::uint32_t table_size = static_cast<std::uint32_t>(28 * entries.size());
    Put(image, FakeDebugDataDirectory(pe32_plus), kFakeSectionAddress, 4);
    Put(image, FakeDebugDataDirectory(pe32_plus) + 4, table_size, 4);

    // Room for all entries comes first, so that data appended in the loop lies behind the table
    // and the entry offsets stay fixed.
    image.resize(kFakeSectionData + table_size);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t entry = kFakeSectionData + 28 * i;
        // The same offset within the section is added to its address and to its file position.
        // With one entry the data starts at 28, so its address is 0x101C and its file offset
        // 0x21C; different bases reveal a reader that mixes them up.
        const std::uint32_t at = static_cast<std::uint32_t>(image.size() - kFakeSectionData);
        const std::string& data = entries[i].data;
        Put(image, entry + 12, entries[i].type, 4);
        Put(image, entry + 16, static_cast<std::uint32_t>(data.size()), 4);
        // An entry without data, such as a Repro entry here, keeps zero for both address and file
        // offset.
        if (!data.empty()) {
            Put(image, entry + 20, kFakeSectionAddress + at, 4);
            Put(image, entry + 24, static_cast<std::uint32_t>(kFakeSectionData + at), 4);
        }
        image.insert(image.end(), data.begin(), data.end());
    }
    // The section header is filled in last because the section's size is known only after all data
    // has been appended.
    const std::size_t header = kFakeOptionalHeader + optional_size;
    std::copy_n(".rdata", 6, image.begin() + header);
    const std::uint32_t section_size = static_cast<std::uint32_t>(image.size() - kFakeSectionData);
    Put(image, header + 8, section_size, 4);
    Put(image, header + 12, kFakeSectionAddress, 4);
    Put(image, header + 16, section_size, 4);
    Put(image, header + 20, kFakeSectionData, 4);
    return image;
}

// Goes into both the fake CodeView record and the fake PDB info stream, so the two readers are
// checked against the same sixteen bytes.
const std::array<std::uint8_t, 16> kSomeGuid = {0x72, 0xCD, 0x73, 0x52, 0x98, 0x82, 0x8F, 0x58,
                                                0x4C, 0x4C, 0x44, 0x20, 0x50, 0x44, 0x42, 0x2E};

std::string Le32Text(std::uint32_t value) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        text += static_cast<char>(value >> 8 * i);
    }
    return text;
}

// The caller supplies the closing NUL as part of the path, which lets a test leave it out.
std::string Rsds(std::uint32_t age, const std::string& path_and_nul) {
    return "RSDS" + std::string(kSomeGuid.begin(), kSomeGuid.end()) + Le32Text(age) + path_and_nul;
}

// What `read` says is wrong with `bytes`; empty when it takes them.
template <typename Reader>
std::string Complaint(Reader read, const std::vector<std::uint8_t>& bytes) {
    // Only runtime_error, the readers' way of refusing input, is turned into text; any other
    // exception escapes and fails the test. A reader that accepts bad bytes gives an empty string,
    // in which the expected words are not found.
    try {
        read(bytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(PdbLinkReader, ReadsTheCodeViewEntryAmongTheOthers) {
    for (const bool pe32_plus : {true, false}) {
        SCOPED_TRACE(pe32_plus ? "PE32+" : "PE32");
        // The Repro entry stands first so that a reader taking the first entry without looking at
        // its type fails.
        const auto image = FakeModuleWithDebugDirectory(
            {{kDebugTypeRepro, ""}, {kDebugTypeCodeView, Rsds(3, std::string("x.pdb\0", 6))}},
            pe32_plus);
        std::vector<std::uint32_t> types;
        for (const PeDebugEntry& entry : ReadPeDebugDirectory(image)) {
            types.push_back(entry.type);
        }
        EXPECT_EQ(types, (std::vector<std::uint32_t>{kDebugTypeRepro, kDebugTypeCodeView}));
        const CodeViewPdbLink link = ReadCodeViewPdbLink(image);
        EXPECT_EQ(link.guid, kSomeGuid);
        EXPECT_EQ(link.age, 3u);
        EXPECT_EQ(link.pdb_path, "x.pdb");
    }
}

TEST(PdbLinkReader, RejectsAMissingMalformedOrOutlyingEntry) {
    const std::string named = Rsds(1, std::string("x.pdb\0", 6));
    const auto good = FakeModuleWithDebugDirectory({{kDebugTypeCodeView, named}});
    // Changes one 32-bit field in a copy of the well-formed image, so the complaint can be traced
    // to that field alone.
    auto patched = [&good](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> image = good;
        Put(image, at, value, 4);
        return image;
    };
    // The offsets follow FakeModuleWithDebugDirectory: 24 into the first entry is the file offset
    // of its data, and 4 into the data directory is the table's size, where 27 is one byte short
    // of an entry. The expected words tell the refusals apart, so a case cannot pass by failing
    // for another reason.
    const struct {
        const char* what;
        std::vector<std::uint8_t> image;
        const char* says;
    } cases[] = {
        {"no CodeView entry", FakeModuleWithDebugDirectory({{kDebugTypeRepro, ""}}),
         "not exactly one CodeView"},
        {"two CodeView entries",
         FakeModuleWithDebugDirectory({{kDebugTypeCodeView, named}, {kDebugTypeCodeView, named}}),
         "not exactly one CodeView"},
        {"not RSDS", FakeModuleWithDebugDirectory({{kDebugTypeCodeView, "NB10" + named.substr(4)}}),
         "no RSDS"},
        {"RSDS cut before its age", FakeModuleWithDebugDirectory({{kDebugTypeCodeView, "RSDS"}}),
         "no RSDS"},
        {"path without NUL", FakeModuleWithDebugDirectory({{kDebugTypeCodeView, Rsds(1, "x.pdb")}}),
         "no terminating NUL"},
        {"file cut inside the entry's data",
         std::vector<std::uint8_t>(good.begin(), good.end() - 3), "past the end"},
        {"entry's data past the file", patched(kFakeSectionData + 24, 0x10000), "past the end"},
        {"directory at an address no section holds", patched(FakeDebugDataDirectory(true), 0x5000),
         "in no section"},
        {"directory not whole entries", patched(FakeDebugDataDirectory(true) + 4, 27),
         "not whole entries"},
        {"no debug directory", patched(FakeDebugDataDirectory(true), 0), "no debug directory"},
    };
    for (const auto& bad : cases) {
        const std::string complaint = Complaint(ReadCodeViewPdbLink, bad.image);
        EXPECT_NE(complaint.find(bad.says), std::string::npos) << bad.what << ": " << complaint;
    }
}

// An MSF file of 512-byte blocks: the superblock, the two free block maps, the block that lists
// the directory's blocks, the directory, then the streams' blocks in falling order, so that a
// reader that does not follow the block lists reads the wrong bytes. Nil streams are nullopt.
constexpr std::size_t kFakeBlock = 512;
// Block 0 is the superblock, 1 and 2 are the free block maps and 3 lists the directory's blocks.
constexpr std::size_t kFakeDirectoryBlock = 4;

std::size_t FakeBlocksFor(std::size_t bytes) {
    // Rounds up: 0 bytes need no block, 512 need one and 513 need two.
    return (bytes + kFakeBlock - 1) / kFakeBlock;
}

std::vector<std::uint8_t> FakePdb(const std::vector<std::optional<std::string>>& streams) {
    std::size_t stream_blocks = 0;
    for (const auto& stream : streams) {
        stream_blocks += stream ? FakeBlocksFor(stream->size()) : 0;
    }
    // The directory holds the number of streams, a size for each and then all block numbers, four
    // bytes apiece. Two streams with one block between them need 4 + 8 + 4 = 16 bytes, hence one
    // directory block and six blocks in the file.
    const std::size_t directory_size = 4 + 4 * streams.size() + 4 * stream_blocks;
    const std::size_t directory_blocks = FakeBlocksFor(directory_size);
    const std::size_t block_count = kFakeDirectoryBlock + directory_blocks + stream_blocks;
    std::vector<std::uint8_t> pdb(block_count * kFakeBlock, 0);
    // The literal is split after \x1a because the following D is itself a hexadecimal digit and
    // would be taken into the escape. The length 32 keeps the NULs at the end.
    const std::string magic(
        "Microsoft C/C++ MSF 7.00\r\n\x1a"
        "DS\0\0\0",
        32);
    std::copy(magic.begin(), magic.end(), pdb.begin());
    // The superblock's fields: block size at 32, the free block map in use at 36, the number of
    // blocks at 40, the directory's length in bytes at 44 and, at 52, the block that lists the
    // directory's blocks.
    Put(pdb, 32, kFakeBlock, 4);
    Put(pdb, 36, 1, 4);
    Put(pdb, 40, static_cast<std::uint32_t>(block_count), 4);
    Put(pdb, 44, static_cast<std::uint32_t>(directory_size), 4);
    Put(pdb, 52, kFakeDirectoryBlock - 1, 4);

    // Put together in one piece first and cut into blocks at the end, so a directory longer than
    // one block needs no special handling while it is filled.
    std::vector<std::uint8_t> directory(directory_blocks * kFakeBlock, 0);
    Put(directory, 0, static_cast<std::uint32_t>(streams.size()), 4);
    std::size_t list = 4 + 4 * streams.size();
    // Starts one past the last block and is lowered before each use, so the first block of the
    // first stream becomes the last in the file.
    std::size_t next_block = block_count;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // A nil stream is marked by the size 0xFFFFFFFF and owns no blocks; an empty stream has
        // size 0 and owns none either. The reader has to tell the two apart.
        Put(directory, 4 + 4 * i,
            streams[i] ? static_cast<std::uint32_t>(streams[i]->size()) : 0xFFFFFFFF, 4);
        const std::string data = streams[i].value_or("");
        // `list` is not reset between streams, because the block numbers of all streams form one
        // run. A stream of 700 bytes adds two numbers and copies 512 and then 188 bytes.
        for (std::size_t at = 0; at < data.size(); at += kFakeBlock, list += 4) {
            --next_block;
            Put(directory, list, static_cast<std::uint32_t>(next_block), 4);
            std::copy_n(data.begin() + at, std::min(kFakeBlock, data.size() - at),
                        pdb.begin() + next_block * kFakeBlock);
        }
    }
    for (std::size_t i = 0; i < directory_blocks; ++i) {
        // Listed last to first too.
        const std::size_t block = kFakeDirectoryBlock + directory_blocks - 1 - i;
        Put(pdb, (kFakeDirectoryBlock - 1) * kFakeBlock + 4 * i, static_cast<std::uint32_t>(block),
            4);
        std::copy_n(directory.begin() + i * kFakeBlock, kFakeBlock,
                    pdb.begin() + block * kFakeBlock);
    }
    return pdb;
}

// Stream 1 as a linker writes it: the header, then the named stream map, left out here.
std::string InfoStream(std::uint32_t age, std::size_t size = 28) {
    // Version, signature and age take four bytes each and the GUID sixteen, which makes the
    // default size of 28.
    std::string stream = Le32Text(kPdbVersionVc70) + Le32Text(0x5273CD72) + Le32Text(age) +
                         std::string(kSomeGuid.begin(), kSomeGuid.end());
    // Lengthens the stream with filler bytes or cuts it: 600 makes it span two blocks, and 27
    // takes away the last byte of the GUID.
    stream.resize(size, '\x7F');
    return stream;
}

TEST(PdbInfoReader, FollowsTheStreamDirectoryToTheInfoStream) {
    std::vector<std::optional<std::string>> many_after = {std::nullopt, InfoStream(2)};
    // 200 streams need 4 + 800 bytes for the count and sizes and 4 for the single block number,
    // 808 in all. The block number thus lies in the second directory block, and the nil stream
    // before it must count as having no blocks.
    many_after.resize(200, std::string());  // a directory of two blocks
    const struct {
        const char* what;
        std::vector<std::optional<std::string>> streams;
    } cases[] = {
        {"stream 0 of two blocks before", {std::string(700, 'a'), InfoStream(2, 600)}},
        {"directory over two blocks", many_after},
    };
    for (const auto& pdb : cases) {
        SCOPED_TRACE(pdb.what);
        const PdbInfo info = ReadPdbInfo(FakePdb(pdb.streams));
        EXPECT_EQ(info.version, kPdbVersionVc70);
        EXPECT_EQ(info.signature, 0x5273CD72u);
        EXPECT_EQ(info.age, 2u);
        EXPECT_EQ(info.guid, kSomeGuid);
    }
}

TEST(PdbInfoReader, RejectsWhatIsNoMsfFileOrPointsOutsideIt) {
    const std::vector<std::optional<std::string>> streams = {std::string(), InfoStream(1)};
    const std::vector<std::uint8_t> good = FakePdb(streams);
    auto patched = [&good](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> pdb = good;
        Put(pdb, at, value, 4);
        return pdb;
    };
    // The directory of this file fits in one block, so it starts at the first directory block and
    // its fields can be patched by plain offsets.
    const std::size_t directory = kFakeDirectoryBlock * kFakeBlock;
    // A block of 512 bytes lists 128 block numbers, so a directory of 129 blocks is the smallest
    // that cannot be listed. The offset 4 + 4 * 2 passes the count and two sizes; stream 0 is
    // empty, so the number found there is the first block of stream 1.
    const struct {
        const char* what;
        std::vector<std::uint8_t> pdb;
        const char* says;
    } cases[] = {
        {"cut by a block", std::vector<std::uint8_t>(good.begin(), good.end() - kFakeBlock),
         "fewer than its 6 blocks"},
        {"cut inside the superblock", std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
         "shorter than a superblock"},
        {"wrong magic", patched(0, 0x7263694E), "no MSF 7.00 magic"},
        {"odd block size", patched(32, 1000), "block size 1000"},
        {"directory's block list past the blocks", patched(52, 1000), "block 1000 lies past"},
        {"directory block past the blocks", patched((kFakeDirectoryBlock - 1) * kFakeBlock, 1000),
         "block 1000 lies past"},
        {"directory larger than one block lists", patched(44, 129 * kFakeBlock),
         "needs more blocks than one block lists"},
        {"more streams than the directory holds", patched(directory, 1000000),
         "do not fit the stream directory"},
        {"one stream", FakePdb({std::string()}), "no stream 1 among 1"},
        {"nil info stream", FakePdb({std::string(), std::nullopt}), "stream 1 is nil"},
        {"info stream cut short", FakePdb({std::string(), InfoStream(1, 27)}),
         "info stream of 27 bytes"},
        {"info stream block past the blocks", patched(directory + 4 + 4 * 2, 1000),
         "block 1000 lies past"},
    };
    for (const auto& bad : cases) {
        const std::string complaint = Complaint(ReadPdbInfo, bad.pdb);
        EXPECT_NE(complaint.find(bad.says), std::string::npos) << bad.what << ": " << complaint;
    }
}

}  // namespace
