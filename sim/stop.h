#pragma once
// How every part of the simulated game refuses what the real game would not survive: one line on
// standard error, "simulated <part>: <message>", then the process stops.

namespace sim {

[[noreturn]] __attribute__((format(printf, 2, 3))) void StopSimulation(const char* part,
                                                                       const char* format, ...);

}  // namespace sim
