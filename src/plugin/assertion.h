#pragma once
// A broken expectation is logged and the operation returns; nothing ends the game's process.

#include "plugin/log.h"

// Logs "Assertion failed in <source> (<line>): <condition>". `source` is the short name of the
// unit that reports, e.g. "Scaleform"; `line` and `condition` identify the check in it.
inline void ReportBrokenExpectation(const char* source, int line, const char* condition) noexcept {
    LogMessage("Assertion failed in %s (%d): %s", source, line, condition);
}
