// Places where the log cannot be written: the plugin still loads, registers its functions and
// answers the console, with standard output as its only log.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

#include "game_fixture.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "ui/ui_render.h"
#include "world/scenario.h"

namespace {

enum class Place {
    Writable,          // the ordinary case, for contrast
    NoDocuments,       // the shell has no documents folder to give
    ReadOnly,          // the documents folder refuses new entries
    NoRoomForTheName,  // the documents path fills the 260-byte path buffer
    AllNamesHeld,      // another writer holds Zephyrlens.log and .log0 to .log4
};

// The text is also used in the names of the test cases, where gtest accepts only letters, digits
// and underscores, and it must differ for each place.
const char* PlaceName(Place place) {
    switch (place) {
        case Place::Writable:
            return "writable";
        case Place::NoDocuments:
            return "no_documents";
        case Place::ReadOnly:
            return "read_only";
        case Place::NoRoomForTheName:
            return "no_room_for_the_name";
        case Place::AllNamesHeld:
            return "all_names_held";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new place lacks its name.
    return "?";
}

// Found by gtest through the namespace of Place, so it has to stay in the same one. Failure
// messages then show the name of the place instead of its raw value.
void PrintTo(Place place, std::ostream* out) {
    *out << PlaceName(place);
}

// Yields an empty string when the file cannot be opened, since the stream then has nothing to
// read.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// File permissions bind this thread while it lives, even when the tests run as the superuser,
// who would otherwise write into a read-only folder.
class UnprivilegedFiles {
public:
    // setfsuid returns the previous id whether or not it changes anything. For an ordinary user
    // the invalid id -1 leaves the id alone and merely reads it; for the superuser, leaving id 0
    // also takes away the capabilities that bypass permission checks.
    UnprivilegedFiles() : previous_(static_cast<uid_t>(setfsuid(geteuid() == 0 ? 65534 : -1))) {}
    ~UnprivilegedFiles() { setfsuid(previous_); }

private:
    uid_t previous_;
};

class HostileLogPlaceTest : public testing_support::GameFixture,
                            public ::testing::WithParamInterface<std::tuple<sim::Runtime, Place>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
    Place GetPlace() const { return std::get<1>(GetParam()); }

    // Every file under the test's documents folder, wherever the shell's folder is inside it.
    std::vector<std::filesystem::path> FilesUnderDocuments() const {
        // Stays empty when the folder does not exist, because the overload with an error code
        // reports false instead of throwing.
        std::vector<std::filesystem::path> files;
        std::error_code error;
        if (std::filesystem::is_directory(DocumentsFolder(), error)) {
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(DocumentsFolder(), error)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        }
        return files;
    }

    // Calls `function` on the console, which must leave the UI runtime clean.
    sim::UiTree CallOnConsole(const char* function) {
        sim::UiTree result = GetGame().CallNative(console_, function);
        EXPECT_TRUE(GetGame().Ui().Audit().Clean()) << GetGame().Ui().Audit().Describe();
        return result;
    }

    // The path given to the shell. It can differ from DocumentsFolder(), which
    // FilesUnderDocuments() searches.
    std::filesystem::path documents_;
    // Kept open until the final checks are done, since closing a file would free its name for the
    // log.
    std::vector<std::FILE*> held_;
    sim::PluginMovie console_;
};

TEST_P(HostileLogPlaceTest, PluginLoadsAndAnswersWithOrWithoutItsLog) {
    documents_ = DocumentsFolder();
    switch (GetPlace()) {
        case Place::Writable:
            break;
        case Place::NoDocuments:
            documents_.clear();
            break;
        case Place::ReadOnly:
            std::filesystem::create_directories(documents_);
            // Lets other users pass through the parent, so that the refusal comes from the
            // documents folder itself and not from the way to it.
            std::filesystem::permissions(documents_.parent_path(),
                                         std::filesystem::perms::owner_all |
                                             std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec);
            // Nobody may write, but the owner can still read, which the listing at the end needs.
            std::filesystem::permissions(documents_, std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec |
                                                         std::filesystem::perms::group_exec |
                                                         std::filesystem::perms::others_exec);
            break;
        case Place::NoRoomForTheName: {
            // 259 characters: the most the shell gives, with nothing left for the log's path.
            std::string folder = documents_.string();
            // Adds components of at most 100 characters, since file systems limit a single name.
            // From 40 characters the length goes to 141, then 242; the last step adds a slash and
            // 16 letters, giving 259.
            while (folder.size() < 259) {
                folder +=
                    "/" + std::string(std::min<std::size_t>(100, 259 - folder.size() - 1), 'd');
            }
            documents_ = folder;
            ASSERT_EQ(documents_.string().size(), 259u);
            std::filesystem::create_directories(documents_);
            break;
        }
        case Place::AllNamesHeld:
            std::filesystem::create_directories(LogFolder());
            for (const char* suffix : {"", "0", "1", "2", "3", "4"}) {
                std::FILE* file = platform::OpenDenyWrite(LogPath(suffix).c_str());
                ASSERT_NE(file, nullptr) << suffix;
                std::fputs("another writer's\n", file);
                std::fflush(file);
                held_.push_back(file);
            }
            break;
    }
    Settings().documentsFolder = documents_.string();
    StartGame();
    std::string error;
    ASSERT_TRUE(sim::LoadScenario(sim::DefaultScenarioJson(), GetGame().GetWorld(), &error))
        << error;

    ::testing::internal::CaptureStdout();
    sim::UiTree base;
    {
        // Lives only in this block, so the lowered rights cover the plugin's start and the first
        // call and are restored before the files are listed.
        std::optional<UnprivilegedFiles> unprivileged;
        if (GetPlace() == Place::ReadOnly) {
            unprivileged.emplace();
            // The folder must really refuse, or the case shows nothing.
            ASSERT_NE(mkdir((documents_ / "probe").c_str(), 0755), 0);
        }
        StartPlugin();
        console_ = GetGame().SetUpMovie("Console");
        base = CallOnConsole("GetBaseData");
    }
    const sim::UiTree extra = CallOnConsole("GetExtraData");
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(Startup().queried);
    EXPECT_TRUE(Startup().loaded);
    ASSERT_NE(base.Member("refFormID"), nullptr) << sim::ToJson(base, 0);
    EXPECT_EQ(base.Member("refFormID")->text, "0010C3F1");
    ASSERT_NE(base.Member("baseName"), nullptr);
    EXPECT_EQ(base.Member("baseName")->text, "Wasteland Drifter");
    ASSERT_EQ(extra.kind, sim::UiKind::Array);
    ASSERT_FALSE(extra.elements.empty());
    ASSERT_NE(extra.elements[0].Member("text"), nullptr);
    EXPECT_EQ(extra.elements[0].Member("text")->text, "name: Wasteland Drifter");
    EXPECT_NE(echoed.find("Zephyrlens: "), std::string::npos) << echoed.substr(0, 300);
    if (GetPlace() == Place::NoDocuments) {
        // rfind with position 0 matches only at the very start, so this message must be the first
        // output.
        EXPECT_EQ(echoed.rfind("SHGetFolderPath 00000005 failed (result = 80004005", 0), 0u)
            << echoed.substr(0, 300);
    }

    const auto files = FilesUnderDocuments();
    switch (GetPlace()) {
        case Place::Writable:
            // The log must be the only file and hold exactly what went to standard output.
            ASSERT_EQ(files, std::vector<std::filesystem::path>{LogPath()});
            EXPECT_EQ(ReadWholeFile(LogPath()), echoed);
            break;
        case Place::AllNamesHeld:
            // Six held files and no seventh: the plugin neither found another name nor, as the
            // contents show, wrote into a held one.
            EXPECT_EQ(files.size(), 6u);
            for (const char* suffix : {"", "0", "1", "2", "3", "4"}) {
                EXPECT_EQ(ReadWholeFile(LogPath(suffix)), "another writer's\n") << suffix;
            }
            break;
        default:
            // The message is evaluated only on failure, when the list has a first element to show.
            EXPECT_TRUE(files.empty()) << files.front();
            break;
    }
    for (std::FILE* file : held_) {
        std::fclose(file);
    }
    if (GetPlace() == Place::ReadOnly) {
        std::filesystem::permissions(documents_, std::filesystem::perms::owner_all);
    }
}

// Runs each runtime against all five places, as separate test cases.
INSTANTIATE_TEST_SUITE_P(
    Places, HostileLogPlaceTest,
    ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                       ::testing::Values(Place::Writable, Place::NoDocuments, Place::ReadOnly,
                                         Place::NoRoomForTheName, Place::AllNamesHeld)),
    [](const auto& info) {
        return testing_support::RuntimeSuffix(std::get<0>(info.param)) + "_" +
               PlaceName(std::get<1>(info.param));
    });

}  // namespace
