/*
 * Drives the plugin's native functions through a console movie in a started game. CallOnConsole
 * brings up plugin and movie on first use and checks the state around each call, and the log
 * position it saves lets LinesOfTheCall cut out that call's lines.
 */
#include "console_fixture.h"

namespace testing_support {

void ConsoleFixture::SetUp() {
    RuntimeFixture::SetUp();
    StartGame();
}

sim::UiTree ConsoleFixture::CallOnConsole(const char* function) {
    if (console_.view == nullptr) {
        StartPlugin();
        console_ = GetGame().SetUpMovie("Console");
    }
    host::Reference* selected = World().SelectedReference();
    const std::uint32_t countBefore = selected ? World().CountWord(selected) : 0;
    // Taken after the plugin's start, so the first call's lines leave out those of the load.
    logLinesBefore_ = LogLines().size();

    sim::UiTree result = GetGame().CallNative(console_, function);

    EXPECT_TRUE(GetGame().Ui().Audit().Clean()) << GetGame().Ui().Audit().Describe();
    if (selected != nullptr) {
        EXPECT_EQ(World().CountWord(selected), countBefore);
    }
    return result;
}

std::vector<std::string> ConsoleFixture::LinesOfTheCall() const {
    const auto lines = LogLines();
    return {lines.begin() + static_cast<std::ptrdiff_t>(logLinesBefore_), lines.end()};
}

std::vector<std::string> ConsoleFixture::TraceLines(const std::string& invoke) const {
    if (!Is_1_9_4()) {
        return {};
    }
    return {invoke, invoke};
}

}  // namespace testing_support
