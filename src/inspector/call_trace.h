#pragma once
// The runtime 1.9.4 build marks the start and the end of each native call in the log, on every
// path out of the call.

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
