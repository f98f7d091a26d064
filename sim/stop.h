#pragma once
// How every part of the simulated game refuses what the real game would not survive: one line on
// standard error, "simulated <part>: <message>", then the process stops.

// The simulation's printf-style messages use the C99 conversions (%zu among them); MinGW builds
// it with its own standard printf, which GCC checks under another name.
#if defined(__MINGW32__)
#define SIM_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define SIM_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

namespace sim {

[[noreturn]] SIM_PRINTF_FORMAT(2, 3) void StopSimulation(const char* part, const char* format, ...);

}  // namespace sim
