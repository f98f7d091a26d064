// The plugin's query and load as the script extender drives them: the version gate, the other
// refusals, what the plugin tells about itself and the order of the load's steps.

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "game_fixture.h"
#include "labels/translations.h"
#include "shell/shell.h"

namespace {

using testing_support::RuntimeFixture;

sim::Runtime OtherRuntime(sim::Runtime runtime) {
    return runtime == sim::Runtime::V1_10_26 ? sim::Runtime::V1_9_4 : sim::Runtime::V1_10_26;
}

std::string VersionLine(sim::Runtime runtime) {
    char line[32];
    std::snprintf(line, sizeof line, "Zephyrlens: %08X", sim::PluginVersion(runtime));
    return line;
}

using StartupTest = RuntimeFixture;

TEST_P(StartupTest, RightRuntimeQueriesAndLoadsAndLogsItsVersionFirst) {
    StartPlugin();

    EXPECT_TRUE(Startup().queried);
    EXPECT_TRUE(Startup().loaded);
    EXPECT_TRUE(sim::MessageBoxesShown().empty());
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), VersionLine(GetRuntime()));
    EXPECT_EQ(lines.front(), GetRuntime() == sim::Runtime::V1_10_26 ? "Zephyrlens: 01010000"
                                                                    : "Zephyrlens: 01000010");
    const auto& info = Startup().info;
    EXPECT_EQ(info.infoVersion, 1u);
    ASSERT_NE(info.name, nullptr);
    EXPECT_STREQ(info.name, "Zephyrlens");
    EXPECT_EQ(info.version, sim::PluginVersion(GetRuntime()));
}

// The load registers the listener, then the Scaleform callback, then reads the translations.
TEST_P(StartupTest, LoadRegistersListenerThenCallbackThenReadsTranslations) {
    Settings().extender.pluginHandle = 7;
    sim::Game& game = StartGame();
    std::vector<std::size_t> logLinesAtCall;
    game.Extender().ObserveCalls(
        [&](const std::string&) { logLinesAtCall.push_back(LogLines().size()); });
    StartPlugin();

    EXPECT_EQ(game.Extender().CallOrder(),
              (std::vector<std::string>{"listener:F4SE", "scaleform:Zephyrlens"}));
    EXPECT_EQ(logLinesAtCall, (std::vector<std::size_t>{1, 1}));  // the version line alone
    ASSERT_EQ(game.Extender().Listeners().size(), 1u);
    EXPECT_EQ(game.Extender().Listeners()[0].pluginHandle, 7u);
    EXPECT_EQ(game.Extender().InterfacesQueried(), (std::vector<std::uint32_t>{2, 1}));
    // The version line, then one line per key.
    EXPECT_EQ(LogLines().size(), 1u + labels::kTranslationKeyCount);
}

// The extender gives a handle only while it loads plugins: the plugin asks once, during its
// query, and keeps what it got; after the load the extender no longer answers.
TEST_P(StartupTest, PluginHandleIsAskedForOnlyWhileTheExtenderLoadsPlugins) {
    StartPlugin();

    ASSERT_TRUE(Startup().loaded);
    EXPECT_EQ(GetGame().Extender().PluginHandleRequests(), 1);
    EXPECT_DEATH(GetGame().Extender().InterfaceRecord()->GetPluginHandle(),
                 "GetPluginHandle called outside a plugin's Query and Load");
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(StartupTest);

// Any runtime but the one the offsets belong to: the box, false, one log line, and nothing else
// of the extender is touched, the editor flag included.
enum class WrongVersion { SubBuildDiffers, OtherSupportedRuntime, Zero };

void PrintTo(WrongVersion wrong, std::ostream* out) {
    static const char* const kNames[] = {"SubBuildDiffers", "OtherSupportedRuntime", "Zero"};
    *out << kNames[static_cast<int>(wrong)];
}

class VersionGateTest
    : public testing_support::GameFixture,
      public ::testing::WithParamInterface<std::tuple<sim::Runtime, WrongVersion>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
    std::uint32_t RunningVersion() const {
        const std::uint32_t required = sim::RuntimeVersion(GetRuntime());
        switch (std::get<1>(GetParam())) {
            case WrongVersion::SubBuildDiffers:
                return required ^ 0x1;
            case WrongVersion::OtherSupportedRuntime:
                return sim::RuntimeVersion(OtherRuntime(GetRuntime()));
            case WrongVersion::Zero:
                break;
        }
        return 0;
    }
};

std::string VersionGateCaseName(
    const ::testing::TestParamInfo<std::tuple<sim::Runtime, WrongVersion>>& info) {
    return testing_support::RuntimeSuffix(std::get<0>(info.param)) + "_" +
           ::testing::PrintToString(std::get<1>(info.param));
}

TEST_P(VersionGateTest, ShowsTheBoxAndRefusesWithoutLookingFurther) {
    Settings().extender.runtimeVersion = RunningVersion();
    Settings().extender.isEditor = 1;  // must never be looked at
    StartPlugin();

    EXPECT_FALSE(Startup().queried);
    EXPECT_FALSE(Startup().loaded);
    ASSERT_EQ(sim::MessageBoxesShown().size(), 1u);
    const sim::MessageBoxCall& box = sim::MessageBoxesShown().front();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, GetRuntime() == sim::Runtime::V1_10_26
                            ? "UNSUPPORTED GAME VERSION.THE REQUIRED VERSION IS: V1.10.26"
                            : "UNSUPPORTED GAME VERSION.");
    EXPECT_EQ(box.caption, "Zephyrlens");
    EXPECT_EQ(box.type, 0u);  // OK only, no icon
    EXPECT_EQ(LogLines(), std::vector<std::string>{VersionLine(GetRuntime())});
    EXPECT_TRUE(GetGame().Extender().InterfacesQueried().empty());
    EXPECT_TRUE(GetGame().Extender().CallOrder().empty());
    // The record and the handle come before the gate, whatever it decides.
    EXPECT_STREQ(Startup().info.name, "Zephyrlens");
    EXPECT_EQ(Startup().info.version, sim::PluginVersion(GetRuntime()));
    EXPECT_EQ(GetGame().Extender().PluginHandleRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, VersionGateTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                                            ::testing::Values(WrongVersion::SubBuildDiffers,
                                                              WrongVersion::OtherSupportedRuntime,
                                                              WrongVersion::Zero)),
                         VersionGateCaseName);

// The refusals after the gate: each logs its one line after the version line, and no box.
struct Refusal {
    const char* name;
    bool editor;
    bool scaleform;
    bool messaging;
    const char* line;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

const Refusal kRefusals[] = {
    {"Editor", true, true, true, "loaded in editor, marking as incompatible"},
    {"NoScaleform", false, false, true, "couldn't get scaleform interface"},
    {"NoMessaging", false, true, false, "couldn't get messaging interface"},
    {"NoInterfaceAtAll", false, false, false, "couldn't get scaleform interface"},
};

class RefusalTest : public testing_support::GameFixture,
                    public ::testing::WithParamInterface<std::tuple<sim::Runtime, Refusal>> {
protected:
    sim::Runtime GetRuntime() const override { return std::get<0>(GetParam()); }
};

TEST_P(RefusalTest, LogsWhyAndAnswersFalse) {
    const Refusal& refusal = std::get<1>(GetParam());
    Settings().extender.isEditor = refusal.editor ? 1 : 0;
    Settings().extender.offersScaleform = refusal.scaleform;
    Settings().extender.offersMessaging = refusal.messaging;
    StartPlugin();

    EXPECT_FALSE(Startup().queried);
    EXPECT_FALSE(Startup().loaded);
    EXPECT_TRUE(sim::MessageBoxesShown().empty());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{VersionLine(GetRuntime()), refusal.line}));
    EXPECT_TRUE(GetGame().Extender().CallOrder().empty());
}

INSTANTIATE_TEST_SUITE_P(Runtimes, RefusalTest,
                         ::testing::Combine(::testing::ValuesIn(sim::kRuntimes),
                                            ::testing::ValuesIn(kRefusals)),
                         [](const auto& info) {
                             return testing_support::RuntimeSuffix(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
