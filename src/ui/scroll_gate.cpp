#include "ui/scroll_gate.h"

#include "host/ui_operations.h"
#include "plugin/assertion.h"

namespace ui {

host::ui::ScrollMethod HostScrollMethod = nullptr;

namespace {

// The answer as a truth, by its type. A type that has none is a broken expectation of the
// movie's, and then the game's method runs as it did before the gate.
bool TruthOf(const GFxValue& answer) {
    using host::ui::ValueType;
    switch (host::ui::TypeOf(answer)) {
        case ValueType::Bool:
            return answer.data.boolean;
        case ValueType::Int:
            return answer.data.int32 != 0;
        case ValueType::UInt:
            return answer.data.uint32 != 0;
        case ValueType::Number:
            return answer.data.number != 0.0;  // NaN is true, -0.0 false
        default:
            ReportBrokenExpectation("ScaleformValue", 95, "GFxValue::GetBool: bad type");
            return true;
    }
}

bool MayScroll(host::ui::ScrollGatedObject* self) {
    GFxValue answer = host::ui::BoolValue(true);  // what a call that answers nothing leaves
    const host::ui::ReleaseOnExit releaseAnswer(&answer);
    host::ui::CallMethod(&self->stage, "canScrollMouse", &answer, nullptr, 0);
    return TruthOf(answer);
}

}  // namespace

bool HOSTCALL ScrollGateHook(host::ui::ScrollGatedObject* self, void* argument) noexcept {
    bool mayScroll = true;
    try {
        mayScroll = MayScroll(self);
    } catch (...) {
        LogMessage("scroll gate failed unexpectedly");
    }
    return mayScroll ? HostScrollMethod(self, argument) : false;
}

}  // namespace ui
