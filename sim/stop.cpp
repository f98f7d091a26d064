/*
 * Formats the message straight to standard error and ends with abort, so neither destructors nor
 * exit handlers run.
 */
#include "stop.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace sim {

void StopSimulation(const char* part, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fprintf(stderr, "simulated %s: ", part);
    std::vfprintf(stderr, format, arguments);
    std::fprintf(stderr, "\n");
    va_end(arguments);
    std::abort();
}

}  // namespace sim
