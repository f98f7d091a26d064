// "WriteLog" only checks what the movie passes: a string first. The text goes nowhere.

#include "host/ui_operations.h"
#include "plugin/assertion.h"
#include "ui/native_function.h"

void Zephyrlens_WriteLog::Invoke(host::ui::FunctionCall* call) {
    if (call->argCount < 1) {
        ReportBrokenExpectation("Scaleform", 372, "args->numArgs >= 1");
        return;
    }
    if (host::ui::TypeOf(call->args[0]) != host::ui::ValueType::String) {
        ReportBrokenExpectation("Scaleform", 373,
                                "args->args[0].GetType() == GFxValue::kType_String");
        return;
    }
}
