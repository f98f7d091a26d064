#include "ui/native_function.h"

#include <map>

#include "host/ui_operations.h"

namespace ui {
namespace {

// One handler per class for the whole process; it owns each handler's first reference and never
// gives it up, so the handlers outlive every movie.
std::map<const void*, host::ui::FunctionHandler*> g_functionHandlerCache;

}  // namespace

void RegisterNativeFunction(GFxValue* target, void* root, const char* name, const void* classKey,
                            host::ui::FunctionHandler* (*makeHandler)()) {
    host::ui::FunctionHandler*& handler = g_functionHandlerCache[classKey];
    if (handler == nullptr) {
        handler = makeHandler();
    }
    GFxValue function = host::ui::UndefinedValue();
    const host::ui::ReleaseOnExit releaseFunction(&function);
    host::ui::CreateFunction(root, &function, handler, nullptr);
    host::ui::SetMember(target, name, &function);
}

}  // namespace ui
