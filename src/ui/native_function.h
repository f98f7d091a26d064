#pragma once
// The console's native functions. Each is a handler object in the UI runtime's layout whose
// table is written out here with the game's slot order (0 destructor, 1 Invoke), because
// compilers disagree on where a C++ virtual destructor would put the slots.

#include <cstdint>
#include <new>

#include "host/calling_convention.h"
#include "host/layouts/scaleform.h"
#include "plugin/log.h"

// "GetBaseData": the short description of the reference selected in the console.
struct Zephyrlens_GetBaseData {
    static constexpr const char* kName = "GetBaseData";
    static void Invoke(host::ui::FunctionCall* call);
};

// "GetExtraData": the detailed description of the selected actor.
struct Zephyrlens_GetExtraData {
    static constexpr const char* kName = "GetExtraData";
    static void Invoke(host::ui::FunctionCall* call);
};

// "WriteLog": checks its argument; a broken expectation costs one log line.
struct Zephyrlens_WriteLog {
    static constexpr const char* kName = "WriteLog";
    static void Invoke(host::ui::FunctionCall* call);
};

namespace ui {

template <typename Function>
class NativeFunction : public host::ui::FunctionHandler {
public:
    NativeFunction() : FunctionHandler{const_cast<void**>(kTable), 1, 0} {}

    // Tells the classes apart in the handler cache.
    static const void* ClassKey() { return kTable; }

private:
    static void* HOSTCALL Destroy(FunctionHandler* self, std::uint32_t flags) noexcept {
        if ((flags & 1) != 0) {
            delete static_cast<NativeFunction*>(self);
        }
        return self;
    }

    static void HOSTCALL CallInvoke(FunctionHandler*, host::ui::FunctionCall* call) noexcept {
        try {
            Function::Invoke(call);
        } catch (...) {
            LogMessage("%s failed unexpectedly", Function::kName);
        }
    }

    static inline const void* const kTable[] = {reinterpret_cast<const void*>(&Destroy),
                                                reinterpret_cast<const void*>(&CallInvoke)};
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == kInvokeSlot + 1);
};

// Installs function `name` on `target`, made by the movie root `root` from the one handler of
// the class, which the first registration creates and the handler cache keeps for the process.
void RegisterNativeFunction(GFxValue* target, void* root, const char* name, const void* classKey,
                            host::ui::FunctionHandler* (*makeHandler)());

template <typename Function>
void RegisterNativeFunction(GFxValue* target, void* root) {
    RegisterNativeFunction(target, root, Function::kName, NativeFunction<Function>::ClassKey(), [] {
        return static_cast<host::ui::FunctionHandler*>(new NativeFunction<Function>());
    });
}

}  // namespace ui
