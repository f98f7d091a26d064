/*
 * Holds one armed throw in globals: arming replaces an earlier one, and matching calls count down
 * to it. With callsBefore at 2, two calls return normally and the third throws.
 */
#include "thrown_call.h"

#include <utility>

namespace sim {
namespace {

std::string g_armed;
std::size_t g_callsBefore = 0;
bool g_made = false;

}  // namespace

void ThrowFromNextCall(std::string function, std::size_t callsBefore) {
    g_armed = std::move(function);
    g_callsBefore = callsBefore;
    g_made = false;
}

bool ThrownCallMade() {
    return g_made;
}

void EnterGameFunction(const char* function) {
    if (!g_armed.empty() && g_armed == function) {
        if (g_callsBefore > 0) {
            --g_callsBefore;
            return;
        }
        // Disarmed before the throw, so later calls of the same function run normally.
        g_armed.clear();
        g_made = true;
        throw GameFunctionThrew();
    }
}

}  // namespace sim
