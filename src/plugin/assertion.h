#pragma once
// A broken expectation is logged and the operation returns; nothing ends the game's process.
// `source` is the short name of the unit the line reports, e.g. "Scaleform".

#include "plugin/log.h"

#define ZL_EXPECT_OR_RETURN(source, condition, ...)                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            LogMessage("Assertion failed in %s (%d): %s", source, __LINE__, #condition); \
            return __VA_ARGS__;                                                          \
        }                                                                                \
    } while (false)
