/*
 * Makes one chosen game function throw on a chosen call. ThrowFromNextCall sets the name,
 * countdown and flag, replacing whatever was armed before; EnterGameFunction checks them at each
 * entry, and ThrownCallMade reads the flag.
 */
#include "thrown_call.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "stop.h"

namespace sim {
namespace {

// The simulated game's functions that give back, by the names its other functions go by.
constexpr std::string_view kGivingBack[] = {"Release", "HeapFree", "HostArrayFree",
                                            "DestroyReference", "DestroyInstanceData"};

std::string g_armed;
std::size_t g_callsBefore = 0;
bool g_made = false;

}  // namespace

void ThrowFromNextCall(std::string function, std::size_t callsBefore) {
    if (std::find(std::begin(kGivingBack), std::end(kGivingBack), function) !=
        std::end(kGivingBack)) {
        StopSimulation("game", "%s gives back, and the game's functions that give back never throw",
                       function.c_str());
    }
    g_armed = std::move(function);
    g_callsBefore = callsBefore;
    g_made = false;
}

bool ThrownCallMade() {
    return g_made;
}

void EnterGameFunction(const char* function) {
    if (!g_armed.empty() && g_armed == function) {
        // With callsBefore 2, two matching calls lower it to 1 and 0, and the third throws.
        if (g_callsBefore > 0) {
            --g_callsBefore;
            return;
        }
        // Disarmed before the throw, so later calls to the same function run as usual.
        g_armed.clear();
        g_made = true;
        throw GameFunctionThrew();
    }
}

}  // namespace sim
