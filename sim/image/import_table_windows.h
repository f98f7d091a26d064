#pragma once
// A loaded module's import address table: the slots through which its calls into system DLLs go.

#include <windows.h>

namespace sim {

// Points `module`'s import of `function` from `dll` (by name, any letter case of the DLL name) at
// `replacement`. Returns what the slot held, or null when the module has no such import.
void* ReplaceImport(HMODULE module, const char* dll, const char* function, void* replacement);

}  // namespace sim
