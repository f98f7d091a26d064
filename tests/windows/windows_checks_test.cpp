// What only the real Windows API can answer, with the shipped DLL: the log's deny-write sharing,
// the documents-folder lookup, the version box, the translation file at its path relative to
// the game's folder, and the console hooks written through VirtualProtect (or refused by it). Each
// test runs in a wine process of its own.

#include <gtest/gtest.h>
#include <share.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "game.h"
#include "game_numbers.h"
#include "image/name_call_site.h"
#include "labels/translations.h"
#include "shell/shell.h"
#include "system.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string FirstLine(const fs::path& path) {
    const std::string text = ReadBytes(path);
    return text.substr(0, text.find("\r\n"));
}

class WindowsGameTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    void SetUp() override {
        preview::HoldDocumentsFolderUntilExit();  // every run in this prefix shares it
        folder_ = preview::MakeTemporaryFolder();
        ASSERT_FALSE(folder_.empty());
        fs::create_directories(folder_ / "Data" / "F4SE" / "Plugins");
        std::string error;
        ASSERT_TRUE(preview::InstallPlugin(GetParam(), folder_, &error)) << error;
        previous_ = fs::current_path();
        fs::current_path(folder_);
        logFolder_ = fs::path(sim::DocumentsFolder()) / "My Games" / "Fallout4" / "F4SE";
        fs::create_directories(logFolder_);
        for (const char* suffix : {"", "0", "1", "2", "3", "4"}) {
            std::error_code ignored;
            fs::remove(LogPath(suffix), ignored);  // an earlier run's
        }
        settings_ = sim::DefaultGameSettings(GetParam());
        settings_.pluginPath = preview::PluginLoadPath(GetParam());
    }

    void TearDown() override {
        game_.reset();
        fs::current_path(previous_);
        preview::UninstallPlugin(folder_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The game before its plugin, for a test that changes it first; StartPlugin makes one if not.
    sim::Game& MakeGame() {
        game_ = std::make_unique<sim::Game>(settings_);
        return *game_;
    }

    sim::StartupResult StartPlugin() {
        if (game_ == nullptr) {
            MakeGame();
        }
        sim::StartupResult startup;
        std::string error;
        EXPECT_TRUE(game_->StartPlugin(&startup, &error)) << error;
        return startup;
    }

    fs::path LogPath(const std::string& suffix = "") const {
        return logFolder_ / ("Zephyrlens.log" + suffix);
    }

    std::string VersionLine() const {
        char line[32];
        std::snprintf(line, sizeof line, "Zephyrlens: %08X", sim::PluginVersion(GetParam()));
        return line;
    }

    sim::GameSettings settings_;

private:
    fs::path folder_;
    fs::path previous_;
    fs::path logFolder_;
    std::unique_ptr<sim::Game> game_;
};

// Another process holding the log with deny-write sends the plugin's log to Zephyrlens.log0.
TEST_P(WindowsGameTest, LogFallsBackToTheNextNameWhenTheLogIsHeld) {
    std::FILE* holder = _fsopen(LogPath().string().c_str(), "w", _SH_DENYWR);
    ASSERT_NE(holder, nullptr);
    std::fputs("held\n", holder);
    std::fflush(holder);

    const sim::StartupResult startup = StartPlugin();

    EXPECT_TRUE(startup.loaded);
    EXPECT_EQ(FirstLine(LogPath("0")), VersionLine());
    EXPECT_EQ(ReadBytes(LogPath()), "held\r\n");
    EXPECT_FALSE(fs::exists(LogPath("1")));
    std::fclose(holder);
}

// The log is a text file: each message ends in CR LF on disk, and nothing else does.
TEST_P(WindowsGameTest, LogLinesEndInCarriageReturnLineFeed) {
    StartPlugin();

    const std::string text = ReadBytes(LogPath());
    ASSERT_EQ(text.rfind(VersionLine() + "\r\n", 0), 0u) << text.substr(0, 40);
    std::size_t lineFeeds = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++lineFeeds;
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "at byte " << i;
        }
    }
    EXPECT_EQ(lineFeeds, 1u + labels::kTranslationKeyCount);  // the version, then one per key
}

// The plugin asks the real shell for the documents folder alone, with the create flag, so that
// a user whose documents folder is not there yet still gets a log.
TEST_P(WindowsGameTest, DocumentsFolderIsAskedForWithTheCreateFlag) {
    StartPlugin();

    ASSERT_EQ(sim::FolderRequests().size(), 1u);
    EXPECT_EQ(sim::FolderRequests()[0].folder, 0x0005);
    EXPECT_EQ(sim::FolderRequests()[0].flags, 0x8000);
    EXPECT_EQ(FirstLine(LogPath()), VersionLine());
}

// Any other runtime: the message box, with the required version, before anything else.
TEST_P(WindowsGameTest, OtherRuntimeShowsTheVersionBox) {
    settings_.extender.runtimeVersion = sim::RuntimeVersion(
        GetParam() == sim::Runtime::V1_10_26 ? sim::Runtime::V1_9_4 : sim::Runtime::V1_10_26);

    const sim::StartupResult startup = StartPlugin();

    EXPECT_FALSE(startup.queried);
    ASSERT_EQ(sim::MessageBoxesShown().size(), 1u);
    const sim::MessageBoxCall& box = sim::MessageBoxesShown().front();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, GetParam() == sim::Runtime::V1_10_26
                            ? "UNSUPPORTED GAME VERSION.THE REQUIRED VERSION IS: V1.10.26"
                            : "UNSUPPORTED GAME VERSION.");
    EXPECT_EQ(box.caption, "Zephyrlens");
    EXPECT_EQ(box.type, 0u);
    EXPECT_EQ(ReadBytes(LogPath()), VersionLine() + "\r\n");
}

// The plugin asks for Data\F4se\Plugins\Zephyrlens_Translation.ini relative to the game's folder.
TEST_P(WindowsGameTest, TranslationFileIsFoundRelativeToTheGamesFolder) {
    std::ofstream(fs::path("Data") / "F4SE" / "Plugins" / "Zephyrlens_Translation.ini",
                  std::ios::binary)
        << "[translations]\r\n  extrainfo_name  =  Nom  \r\nEXTRAINFO_MOD=\r\n";

    StartPlugin();

    const std::string text = ReadBytes(LogPath());
    EXPECT_NE(text.find("\r\nEXTRAINFO_NAME=Nom\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEXTRAINFO_MOD=\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nEXTRAINFO_RACE=race\r\n"), std::string::npos);
}

// The plugin's VirtualProtect is refused for the name call site's page: the site stays as the
// game's code left it, and the scroll slot, on another page, is still gated.
TEST_P(WindowsGameTest, ScrollGateIsInstalledWhenTheCallSitePageIsDenied) {
    sim::Game& game = MakeGame();
    const sim::AddressColumn& column = game.Image().Column();
    host::Npc* npc = game.GetWorld().AddNpc(0x00020593, "Wasteland Drifter");
    host::Reference* reference =
        game.GetWorld().AddReference(0x0010C3F1, reinterpret_cast<host::Form*>(npc));
    const auto* site = game.Image().At<const std::uint8_t>(column.NameCallSite);
    const std::vector<std::uint8_t> before(site, site + 6);
    game.Image().DenyProtectionChanges(column.NameCallSite);

    EXPECT_TRUE(StartPlugin().loaded);

    EXPECT_EQ(std::vector<std::uint8_t>(site, site + 6), before);
    EXPECT_STREQ(game.RunNameCallSite(reference), sim::kUnpatchedNameText);
    EXPECT_EQ(game.GetWorld().DisplayNameCalls(), 0);
    sim::ScrollAnswer no;
    no.kind = sim::ScrollAnswer::Kind::Bool;
    no.boolean = false;
    game.GetMenus().SetScrollAnswer(no);
    game.Extender().SendExtenderMessage(sim::game_numbers::extender::kMessageGameDataReady,
                                        reinterpret_cast<void*>(1), 1);
    game.OpenMenu(sim::Menus::kConsole);
    int argument = 0;
    EXPECT_FALSE(game.GetMenus().CallConsoleScrollMethod(&argument));
    EXPECT_TRUE(game.GetMenus().ScrollMethodCalls().empty());
    EXPECT_TRUE(game.Ui().Audit().Clean()) << game.Ui().Audit().Describe();
}

// With the real VirtualProtect the six bytes become a near call to the display-name function and
// a no-op, and the game's code at the site then gives the reference's display name.
TEST_P(WindowsGameTest, NameCallSiteIsPatchedToTheDisplayName) {
    sim::Game& game = MakeGame();
    const sim::AddressColumn& column = game.Image().Column();
    host::Npc* npc = game.GetWorld().AddNpc(0x00020593, "Wasteland Drifter");
    host::Reference* reference =
        game.GetWorld().AddReference(0x0010C3F1, reinterpret_cast<host::Form*>(npc));

    EXPECT_TRUE(StartPlugin().loaded);

    const auto* site = game.Image().At<const std::uint8_t>(column.NameCallSite);
    EXPECT_EQ(site[0], 0xE8);
    EXPECT_EQ(site[5], 0x90);
    std::int32_t displacement = 0;
    std::memcpy(&displacement, site + 1, sizeof displacement);
    EXPECT_EQ(column.NameCallSite + 5 + displacement, column.ReferenceDisplayName);
    EXPECT_STREQ(game.RunNameCallSite(reference), "Wasteland Drifter");
    EXPECT_EQ(game.GetWorld().DisplayNameCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, WindowsGameTest,
                         ::testing::Values(sim::Runtime::V1_10_26, sim::Runtime::V1_9_4),
                         [](const ::testing::TestParamInfo<sim::Runtime>& info) {
                             return info.param == sim::Runtime::V1_10_26
                                        ? std::string("runtime_1_10_26")
                                        : std::string("runtime_1_9_4");
                         });

}  // namespace
