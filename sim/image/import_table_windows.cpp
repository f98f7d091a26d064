/*
 * Redirects one imported function of a loaded module by overwriting its slot in the import address
 * table. ReplaceImport finds the DLL's descriptor and then the function's name, and ReplaceSlot
 * makes the slot writable for the swap. The old value goes back to the caller.
 */
#include "image/import_table_windows.h"

#include <cstring>

namespace sim {
namespace {

template <typename T>
T* At(HMODULE module, DWORD rva) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}

void* ReplaceSlot(ULONG_PTR* slot, void* replacement) {
    DWORD previous = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous)) {
        return nullptr;
    }
    void* original = reinterpret_cast<void*>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    // The last argument may not be null or the call fails, so `previous` doubles as the place for
    // it.
    VirtualProtect(slot, sizeof *slot, previous, &previous);
    return original;
}

}  // namespace

void* ReplaceImport(HMODULE module, const char* dll, const char* function, void* replacement) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = At<const IMAGE_NT_HEADERS>(module, dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) {
        return nullptr;
    }
    for (auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (_stricmp(At<const char>(module, entry->Name), dll) != 0 ||
            entry->OriginalFirstThunk == 0) {
            // Without this table there are no names to compare, since the loader fills the other
            // one with addresses.
            continue;
        }
        auto* names = At<IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
        // The two arrays run in step: the name at index 3 belongs to the slot at index 3.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                At<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return ReplaceSlot(&slots->u1.Function, replacement);
            }
        }
    }
    return nullptr;
}

}  // namespace sim
