// The plugin's listener for the script extender's own messages.

#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using ListenerTest = testing_support::RuntimeFixture;

TEST_P(ListenerTest, IsRegisteredForTheExtenderAndTakesEveryMessageQuietly) {
    StartPlugin();
    sim::ScriptExtender& extender = GetGame().Extender();
    ASSERT_EQ(extender.Listeners().size(), 1u);
    EXPECT_EQ(extender.Listeners()[0].sender, "F4SE");
    const std::size_t linesAfterLoad = LogLines().size();

    // "Game data ready" carries its flag in the data pointer itself; the others are arbitrary.
    for (std::uint32_t type : {10u, 10u, 0u, 1u, 9u, 11u, 0xFFFFFFFFu}) {
        extender.SendExtenderMessage(type, reinterpret_cast<void*>(1), 1);
    }
    EXPECT_EQ(LogLines().size(), linesAfterLoad);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ListenerTest);

}  // namespace
