#include "ui_floor.h"

#include <cstdlib>

#include "ui/ui_values.h"

namespace bench {
namespace {

// Objects take their members in the order they were first set; strings are made, set and
// released; sub-lists are built whole before they are set and entries before they are appended:
// the order the plugin's line helpers follow.
void BuildInto(const HostUi& ui, const sim::UiTree& value, GFxValue* out) {
    switch (value.kind) {
        case sim::UiKind::String:
            ui.CreateString(out, value.text.c_str());
            return;
        case sim::UiKind::UInt:
            *out = sim::UiUInt(value.uint32);
            return;
        case sim::UiKind::Array:
            ui.CreateArray(out);
            for (const sim::UiTree& element : value.elements) {
                GFxValue made = sim::UiUndefined();
                BuildInto(ui, element, &made);
                ui.Append(out, &made);
                ui.Release(&made);
            }
            return;
        case sim::UiKind::Object:
            ui.CreateObject(out);
            for (const sim::UiMember& member : value.members) {
                GFxValue made = sim::UiUndefined();
                BuildInto(ui, member.value, &made);
                ui.SetMember(out, member.name.c_str(), &made);
                ui.Release(&made);
            }
            return;
        default:
            // The console's answers hold nothing else.
            std::abort();
    }
}

}  // namespace

void BuildUiFloor(const HostUi& ui, const sim::UiTree& answer) {
    GFxValue made = sim::UiUndefined();
    BuildInto(ui, answer, &made);
    ui.Release(&made);
}

}  // namespace bench
