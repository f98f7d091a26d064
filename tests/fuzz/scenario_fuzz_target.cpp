// Any bytes as a scenario for the console preview, loaded into a world as the preview loads one.
// A scenario is the preview user's input: a mistake in it must come back as a one-line error
// that leaves the world as it was, never as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image/host_image.h"
#include "world/scenario.h"
#include "world/world.h"

namespace {

[[noreturn]] void Stop(const char* problem, const std::string& error) {
    std::fprintf(stderr, "scenario fuzz target: %s\nerror: %s\n", problem, error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The image lives as long as the process; the world is new for every input, since a loaded
    // scenario stays in it.
    static sim::HostImage image(sim::Runtime::V1_10_26);
    sim::World world(image);
    const std::size_t formsBefore = world.Forms().size();

    std::string error;
    sim::ScenarioConsole console;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    if (sim::LoadScenario(json, world, &error, &console)) {
        return 0;
    }
    if (error.empty() || error.find_first_of("\r\n") != std::string::npos) {
        Stop("a rejected scenario must give a one-line error", error);
    }
    if (world.Forms().size() != formsBefore) {
        Stop("a rejected scenario changed the world", error);
    }
    return 0;
}
