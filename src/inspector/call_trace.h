#pragma once
// Logs a native call's name when the call starts and again when it returns, whichever way it
// returns; the plugin built for game runtime 1.9.4 traces its calls this way.

#include "plugin/log.h"

namespace inspector {

class CallTrace {
public:
    explicit CallTrace(const char* name) : name_(name) { LogMessage("%s", name_); }
    ~CallTrace() { LogMessage("%s", name_); }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

private:
    const char* name_;
};

}  // namespace inspector
