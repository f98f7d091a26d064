#pragma once
// The UI runtime's entry points as the host exposes them: the value operations are game functions
// at fixed offsets, called with the value's object interface and data handle; the movie root's
// operations sit in the slots of its table. Every slot the simulation does not offer traps.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/layouts/scaleform.h"

namespace sim {

class HostImage;

using UiValueSetProperty = bool(HOSTCALL*)(void* objectInterface, void* object, const char* name,
                                           const GFxValue* value, bool isDisplayObject);
using UiValueAppend = bool(HOSTCALL*)(void* objectInterface, void* array, const GFxValue* value);
using UiValueRelease = void(HOSTCALL*)(void* objectInterface, GFxValue* value, void* data);
using UiValueCallMethod = bool(HOSTCALL*)(void* objectInterface, void* object, GFxValue* result,
                                          const char* name, const GFxValue* args,
                                          std::uint32_t argCount, bool isDisplayObject);

inline constexpr std::size_t kUiMovieRootSlotCount = 64;

// Points ValueSetProperty, ValueAppend, ValueRelease and ValueCallMethod at the runtime's.
void InstallUiValueOperations(HostImage& image);

// Tables for the first eight bytes of the simulation's host objects.
void* UiMovieRootTable();        // 44, 46, 47, 48 and 57 work; the other slots trap
void* UiMovieViewTable();        // every slot traps
void* UiObjectInterfaceTable();  // every slot traps

}  // namespace sim
