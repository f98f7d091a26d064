#include "ui/console_hooks.h"

#include <cstdint>

#include "host/call_site_patch.h"
#include "host/host_base.h"
#include "host/offsets.h"
#include "host/safe_write.h"
#include "ui/scroll_gate.h"

namespace ui {
namespace {

// The gate takes the slot; the method it held is kept first, so that the gate never runs
// without it, and forgotten again when the slot could not be written.
void InstallScrollGate() {
    const std::uintptr_t slot = host::HostAddress(host::HostOffsets::ScrollMethodSlot);
    HostScrollMethod = *reinterpret_cast<const host::ui::ScrollMethod*>(slot);
    const host::ui::ScrollMethod gate = &ScrollGateHook;
    if (!host::SafeWrite(slot, {reinterpret_cast<const std::uint8_t*>(&gate), sizeof gate})) {
        HostScrollMethod = nullptr;
    }
}

// The name call site calls the reference display-name function.
void PatchNameCallSite() {
    host::SafeWrite(host::HostAddress(host::HostOffsets::NameCallSite), host::kNameCallSitePatch);
}

}  // namespace

void InstallConsoleHooks() {
    InstallScrollGate();
    PatchNameCallSite();
}

}  // namespace ui
