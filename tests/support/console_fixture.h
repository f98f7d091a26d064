#pragma once
// A started game whose console movie calls the plugin's native functions, as the console does.
// Every call is checked to leave the UI runtime clean and the selected reference's count where it
// was.

#include <string>
#include <vector>

#include "game_fixture.h"

namespace testing_support {

class ConsoleFixture : public RuntimeFixture {
protected:
    void SetUp() override;

    sim::World& World() { return GetGame().GetWorld(); }
    bool Is_1_9_4() const { return GetRuntime() == sim::Runtime::V1_9_4; }

    // Calls `function` on the console; the first call starts the plugin and sets the console up.
    sim::UiTree CallOnConsole(const char* function);

    // The log lines written by the last call.
    std::vector<std::string> LinesOfTheCall() const;

    // What the last call should have logged: the runtime 1.9.4 build names the call on entry and
    // on return, the other build logs nothing.
    std::vector<std::string> TraceLines(const std::string& invoke) const;

private:
    sim::PluginMovie console_;
    std::size_t logLinesBefore_ = 0;
};

}  // namespace testing_support
