// The extenders of runtime 1.10.980 and after never call the query: they read the exported
// version record. Each build's record names the plugin, its version and its one runtime, so those
// extenders report it to the player as incompatible instead of skipping it without a word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_fixture.h"
#include "game_numbers.h"
#include "shell/shell.h"

using namespace sim::game_numbers;

namespace {

class LaterExtenderTest : public testing_support::RuntimeFixture {};

TEST_P(LaterExtenderTest, VersionRecordNamesThePluginItsVersionAndItsOneRuntime) {
    sim::Game& game = StartGame();
    sim::LaterLoadResult result;
    std::string error;
    ASSERT_TRUE(
        game.StartPluginAsLaterExtender({extender::kRuntime1_10_980, 0x00070000}, &result, &error))
        << error;
    const host::extender::VersionRecord* record = game.PluginVersionRecord();
    ASSERT_NE(record, nullptr);

    EXPECT_EQ(record->dataVersion, extender::kVersionRecordDataVersion);
    EXPECT_EQ(record->pluginVersion, sim::PluginVersion(GetRuntime()));
    EXPECT_EQ(std::string(record->name, strnlen(record->name, sizeof record->name)), "Zephyrlens");
    EXPECT_EQ(record->author[0], '\0');
    EXPECT_EQ(record->addressIndependence, 0u);
    EXPECT_EQ(record->structureIndependence, 0u);
    EXPECT_EQ(record->compatibleRuntimes[0], sim::RuntimeVersion(GetRuntime()));
    EXPECT_TRUE(std::all_of(std::begin(record->compatibleRuntimes) + 1,
                            std::end(record->compatibleRuntimes),
                            [](std::uint32_t runtime) { return runtime == 0; }));
    EXPECT_EQ(record->extenderVersionRequired, 0u);
    EXPECT_EQ(record->reservedNonBreaking, 0u);
    EXPECT_EQ(record->reservedBreaking, 0u);
    EXPECT_TRUE(std::all_of(std::begin(record->reserved), std::end(record->reserved),
                            [](std::uint8_t byte) { return byte == 0; }));
    // Judged as the extenders of its own runtime would, were they to read it.
    EXPECT_EQ(sim::JudgeVersionRecord(record, {sim::RuntimeVersion(GetRuntime()), 0}).verdict,
              sim::LaterVerdict::kLoads);
}

// Under a later runtime's extender: reported as incompatible, and neither the query nor the load
// runs, so the plugin shows no box of its own, writes no log and registers nothing.
TEST_P(LaterExtenderTest, LaterExtendersReportThePluginAsIncompatibleAndNeverStartIt) {
    const std::uint32_t laterRuntimes[] = {extender::kRuntime1_10_980, extender::kRuntime1_11_137};
    sim::Game& game = StartGame();
    for (const std::uint32_t runtime : laterRuntimes) {
        SCOPED_TRACE(runtime);
        sim::LaterLoadResult result;
        std::string error;
        ASSERT_TRUE(game.StartPluginAsLaterExtender({runtime, 0x00070000}, &result, &error))
            << error;
        EXPECT_EQ(result.judgement.verdict, sim::LaterVerdict::kIncompatible);
        EXPECT_EQ(result.judgement.text,
                  "Zephyrlens: disabled, incompatible with current version of the game");
        EXPECT_FALSE(result.loadCalled);
    }
    EXPECT_TRUE(sim::MessageBoxesShown().empty());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
    EXPECT_TRUE(game.Extender().Listeners().empty());
    EXPECT_TRUE(game.Extender().CallOrder().empty());
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(LaterExtenderTest);

}  // namespace
