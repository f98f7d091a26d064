#include "host/host_base.h"

#include "platform/platform.h"

namespace host {
namespace {

// Taken during the module's static start-up, before either export runs.
const std::uintptr_t g_hostBase = platform::HostModuleBase();

}  // namespace

std::uintptr_t HostBase() {
    return g_hostBase;
}

}  // namespace host
