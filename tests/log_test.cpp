// The log file: where it goes, what its lines look like, and where it goes when another process
// holds it open.

#include "plugin/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <tuple>

#include "game_fixture.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using LogTest = testing_support::RuntimeFixture;

TEST_P(LogTest, GoesUnderTheDocumentsFolderCreatingItsDirectories) {
    ASSERT_FALSE(std::filesystem::exists(DocumentsFolder() / "My Games"));
    StartPlugin();

    ASSERT_TRUE(std::filesystem::is_regular_file(LogPath()));
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 12), "Zephyrlens: ");
    for (int suffix = 0; suffix < 5; ++suffix) {
        EXPECT_FALSE(std::filesystem::exists(LogPath(std::to_string(suffix))));
    }
}

// Each message is its text and exactly one line break; tabs and other bytes pass unchanged.
TEST_P(LogTest, WritesEachMessageAsItsTextAndOneLineBreak) {
    WriteTranslationFile("[Translations]\nEXTRAINFO_NAME=first\tsecond\nEXTRAINFO_MOD=%s%n\n");
    StartPlugin();

    const std::string text = ReadWholeFile(LogPath());
    EXPECT_NE(text.find("\nEXTRAINFO_NAME=first\tsecond\n"), std::string::npos);
    EXPECT_NE(text.find("\nEXTRAINFO_MOD=%s%n\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
              LogLines().size());
}

TEST_P(LogTest, EveryMessageIsEchoedToStandardOutput) {
    ::testing::internal::CaptureStdout();
    StartPlugin();
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(echoed, ReadWholeFile(LogPath()));
}

// Without a documents folder there is no log file; the failure goes to standard output.
TEST_P(LogTest, MissingDocumentsFolderLeavesStandardOutputOnly) {
    Settings().documentsFolder.clear();
    ::testing::internal::CaptureStdout();
    StartPlugin();
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(Startup().loaded);
    EXPECT_EQ(echoed.find("SHGetFolderPath 00000005 failed (result = 80004005 lasterr = "), 0u)
        << echoed;
    EXPECT_NE(echoed.find("\nZephyrlens: "), std::string::npos);
}

// A documents path too long for the log's name gets no log file, rather than a cut name.
TEST_P(LogTest, DocumentsPathWithoutRoomForTheLogNameGivesNoLogFile) {
    auto folder = DocumentsFolder();
    while (folder.string().size() < 240) {
        folder /= std::string(20, 'd');
    }
    std::filesystem::create_directories(folder);
    Settings().documentsFolder = folder.string();
    ::testing::internal::CaptureStdout();
    StartPlugin();
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(Startup().loaded);
    EXPECT_FALSE(std::filesystem::exists(folder / "My Games"));
    EXPECT_NE(echoed.find("Zephyrlens: "), std::string::npos);
}

// The plugin asks the shell for the documents folder alone, with the create flag: a documents
// folder that does not exist yet (a new user's) is made, and the log goes into it.
TEST_P(LogTest, AsksForTheDocumentsFolderWithTheCreateFlag) {
    ASSERT_FALSE(std::filesystem::exists(DocumentsFolder()));
    StartPlugin();

    ASSERT_EQ(sim::FolderRequests().size(), 1u);
    EXPECT_EQ(sim::FolderRequests()[0].folder, 0x0005);
    EXPECT_EQ(sim::FolderRequests()[0].flags, 0x8000);
    EXPECT_TRUE(std::filesystem::is_regular_file(LogPath()));
    EXPECT_EQ(LogLines().at(0).substr(0, 12), "Zephyrlens: ");
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(LogTest);

// The simulated shell answers as the real one: the create flag makes a missing documents folder;
// without it a missing folder is a failure, and an existing one is given as it is.
struct ShellFolderCase {
    const char* name;
    int folder;
    bool folderExists;
    bool succeeds;
};

void PrintTo(const ShellFolderCase& shellCase, std::ostream* out) {
    *out << shellCase.name;
}

class ShellFolderTest : public testing_support::GameFixture,
                        public ::testing::WithParamInterface<ShellFolderCase> {
protected:
    sim::Runtime GetRuntime() const override { return sim::Runtime::V1_10_26; }
};

TEST_P(ShellFolderTest, CreatesTheDocumentsFolderOnlyWhenAsked) {
    if (GetParam().folderExists) {
        std::filesystem::create_directories(DocumentsFolder());
    }
    StartGame();
    char path[platform::kMaxPath] = {};

    const long result = platform::GetFolderPath(GetParam().folder, path);

    EXPECT_EQ(result >= 0, GetParam().succeeds) << std::hex << result;
    EXPECT_EQ(std::filesystem::is_directory(DocumentsFolder()), GetParam().succeeds);
    if (GetParam().succeeds) {
        EXPECT_EQ(std::string(path), DocumentsFolder().string());
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, ShellFolderTest,
                         ::testing::Values(ShellFolderCase{"create_missing", 0x8005, false, true},
                                           ShellFolderCase{"create_existing", 0x8005, true, true},
                                           ShellFolderCase{"plain_missing", 0x0005, false, false},
                                           ShellFolderCase{"plain_existing", 0x0005, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Any other folder, or any other flag, is a request the plugin has no reason to make.
struct ShellStopCase {
    const char* name;
    int folder;
    const char* message;
};

void PrintTo(const ShellStopCase& shellCase, std::ostream* out) {
    *out << shellCase.name;
}

class ShellStopTest : public testing_support::GameFixture,
                      public ::testing::WithParamInterface<ShellStopCase> {
protected:
    sim::Runtime GetRuntime() const override { return sim::Runtime::V1_10_26; }
};

TEST_P(ShellStopTest, StopsOnAnyOtherRequest) {
    StartGame();
    char path[platform::kMaxPath] = {};

    EXPECT_DEATH(platform::GetFolderPath(GetParam().folder, path), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, ShellStopTest,
    ::testing::Values(ShellStopCase{"desktop", 0x0000, "other than the documents folder"},
                      ShellStopCase{"app_data_created", 0x801A, "other than the documents folder"},
                      ShellStopCase{"dont_verify", 0x4005, "flags other than create"},
                      ShellStopCase{"create_and_dont_verify", 0xC005, "flags other than create"}),
    [](const auto& info) { return std::string(info.param.name); });

// A documents folder exactly long enough that the log's path takes `pathLength` characters, made
// of `documents` and padding directories; `logPath` is the log's path under `documents`.
std::filesystem::path DocumentsFolderForLogPathOf(const std::filesystem::path& documents,
                                                  const std::filesystem::path& logPath,
                                                  std::size_t pathLength) {
    const std::size_t underDocuments = logPath.string().size() - documents.string().size();
    const std::size_t folderLength = pathLength - underDocuments;
    std::string folder = documents.string();
    while (folder.size() < folderLength) {
        // Each step adds "/" and a name; never leave room for a separator alone.
        const std::size_t remaining = folderLength - folder.size();
        const std::size_t step = remaining <= 51 ? remaining : 50;
        folder += "/" + std::string(step - 1, 'd');
    }
    return folder;
}

// The log's path must fit the 260-byte path buffer with its ending zero: 259 characters still
// get the log at that path; 260 get no log file at all (a cut name would be some other file),
// and the log goes to standard output alone.
class LogPathLengthTest
    : public testing_support::GameFixture,
      public ::testing::WithParamInterface<std::tuple<sim::Runtime, std::size_t>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
    std::size_t PathLength() const { return std::get<1>(GetParam()); }
};

TEST_P(LogPathLengthTest, LogFileOnlyWhenItsWholePathFits) {
    const auto folder = DocumentsFolderForLogPathOf(DocumentsFolder(), LogPath(), PathLength());
    const auto logPath = folder / "My Games" / "Fallout4" / "F4SE" / "Zephyrlens.log";
    ASSERT_EQ(logPath.string().size(), PathLength());
    Settings().documentsFolder = folder.string();
    ::testing::internal::CaptureStdout();
    StartPlugin();
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(Startup().loaded);
    EXPECT_NE(echoed.find("Zephyrlens: "), std::string::npos) << echoed.substr(0, 200);
    if (PathLength() <= 259) {
        ASSERT_TRUE(std::filesystem::is_regular_file(logPath));
        EXPECT_EQ(ReadWholeFile(logPath), echoed);
    } else {
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_FALSE(std::filesystem::exists(folder / "My Games"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, LogPathLengthTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                                            ::testing::Values(std::size_t{259}, std::size_t{260})),
                         [](const auto& info) {
                             return testing_support::RuntimeSuffix(std::get<0>(info.param)) +
                                    "_path_" + std::to_string(std::get<1>(info.param));
                         });

// Another process holding the log (and maybe some numbered names) open with deny-write sends the
// log to the first free name of Zephyrlens.log, .log0 ... .log4; with all six held, standard
// output alone receives it.
class HeldLogTest : public testing_support::GameFixture,
                    public ::testing::WithParamInterface<std::tuple<sim::Runtime, int>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
    int HeldNames() const { return std::get<1>(GetParam()); }
    static std::string Suffix(int index) { return index == 0 ? "" : std::to_string(index - 1); }
};

TEST_P(HeldLogTest, LogGoesToTheFirstNameNotHeld) {
    std::filesystem::create_directories(LogFolder());
    std::vector<std::FILE*> held;
    for (int index = 0; index < HeldNames(); ++index) {
        std::FILE* file = platform::OpenDenyWrite(LogPath(Suffix(index)).c_str());
        ASSERT_NE(file, nullptr);
        std::fputs("held by another process\n", file);
        std::fflush(file);
        held.push_back(file);
    }
    ::testing::internal::CaptureStdout();
    StartPlugin();
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    for (int index = 0; index < HeldNames(); ++index) {
        EXPECT_EQ(ReadWholeFile(LogPath(Suffix(index))), "held by another process\n");
    }
    if (HeldNames() < 6) {
        const std::string used = Suffix(HeldNames());
        EXPECT_EQ(ReadWholeFile(LogPath(used)), echoed) << "Zephyrlens.log" << used;
        for (int index = HeldNames() + 1; index < 6; ++index) {
            EXPECT_FALSE(std::filesystem::exists(LogPath(Suffix(index))));
        }
    }
    EXPECT_EQ(echoed.rfind("Zephyrlens: ", 0), 0u);
    EXPECT_TRUE(Startup().loaded);
    for (std::FILE* file : held) {
        std::fclose(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, HeldLogTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                                            ::testing::Range(0, 7)),
                         [](const auto& info) {
                             return testing_support::RuntimeSuffix(std::get<0>(info.param)) +
                                    "_held_" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// Nothing the plugin logs yet reaches the formatting limit, so the log's own functions are
// called directly here: a message past 8191 characters is cut, never overflowed.
using LogLimitTest = testing_support::RuntimeFixture;

TEST_P(LogLimitTest, MessageLongerThanTheBufferIsCutTo8191Characters) {
    StartGame();
    OpenLogFile();
    const std::string longText(10000, 'y');
    ::testing::internal::CaptureStdout();
    LogMessage("%s", longText.c_str());
    LogMessage("after");
    const std::string echoed = ::testing::internal::GetCapturedStdout();

    const std::string expected = longText.substr(0, 8191) + "\nafter\n";
    EXPECT_EQ(ReadWholeFile(LogPath()), expected);
    EXPECT_EQ(echoed, expected);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, LogLimitTest, ::testing::Values(sim::Runtime::V1_10_26),
                         testing_support::RuntimeTestName);

}  // namespace
