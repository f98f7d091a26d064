/*
 * Reaches the host's UI through raw addresses, in two ways. The create operations are read from
 * the movie root's table at the time of the call; the value operations are looked up in the game's
 * image once, in the constructor. A caller creates a value, hands it to SetMember or Append, and
 * then gives up its own hold with Release.
 */
#include "host_ui.h"

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "image/game_slots.h"
#include "ui/ui_host_operations.h"
#include "ui/ui_values.h"

namespace bench {
namespace {

using CreateStringSlot = void(HOSTCALL*)(void* root, GFxValue* out, const char* text);
using CreateObjectSlot = void(HOSTCALL*)(void* root, GFxValue* out, const char* className,
                                         const GFxValue* args, std::uint32_t argCount);
using CreateArraySlot = void(HOSTCALL*)(void* root, GFxValue* out);

template <typename Function>
Function RootSlot(void* root, std::size_t slot) {
    // The root's first word points to its table of functions. The cast is unchecked, so Function
    // must match the signature and calling convention of that slot.
    return reinterpret_cast<Function>((*static_cast<void***>(root))[slot]);
}

}  // namespace

// Reads movieRoot at once, so the movie must exist already. The object keeps plain addresses and
// owns none of them.
HostUi::HostUi(sim::Game& game, GFxMovieView* movie)
    : root_(movie->movieRoot),
      setProperty_(game.Image().At<void>(game.Image().Column().ValueSetProperty)),
      append_(game.Image().At<void>(game.Image().Column().ValueAppend)),
      release_(game.Image().At<void>(game.Image().Column().ValueRelease)) {}

void HostUi::CreateString(GFxValue* out, const char* text) const {
    RootSlot<CreateStringSlot>(root_, sim::slots::kRootCreateString)(root_, out, text);
}

void HostUi::CreateObject(GFxValue* out) const {
    RootSlot<CreateObjectSlot>(root_, sim::slots::kRootCreateObject)(root_, out, nullptr, nullptr,
                                                                     0);
}

void HostUi::CreateArray(GFxValue* out) const {
    RootSlot<CreateArraySlot>(root_, sim::slots::kRootCreateArray)(root_, out);
}

void HostUi::SetMember(GFxValue* target, const char* name, const GFxValue* value) const {
    // The target's type is not checked: it must already hold an object, as CreateObject leaves it.
    reinterpret_cast<sim::UiValueSetProperty>(setProperty_)(
        target->objectInterface, target->data.object, name, value, false);
}

void HostUi::Append(GFxValue* array, const GFxValue* value) const {
    reinterpret_cast<sim::UiValueAppend>(append_)(array->objectInterface, array->data.object,
                                                  value);
}

void HostUi::Release(GFxValue* value) const {
    // Plain values such as numbers hold no reference, so they skip the host call and are simply
    // reset.
    if ((value->type & sim::game_numbers::ui_value::kManagedBit) != 0) {
        reinterpret_cast<sim::UiValueRelease>(release_)(value->objectInterface, value,
                                                        value->data.object);
    }
    *value = sim::UiUndefined();
}

}  // namespace bench
