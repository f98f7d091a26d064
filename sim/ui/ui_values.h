/*
 * Builds GFxValue records for the kinds that carry no reference, for use as call arguments and
 * method answers. UiPlainValue sets the type tag, and each builder with a payload then fills the
 * one data member that matches its tag, so tag and member have to be changed together.
 */
#pragma once
// Plain UI values, for arguments and answers that hold no reference. Strings belong to a movie:
// make them with UiRuntime::NewString.

#include <cstdint>

#include "game_numbers.h"
#include "host/layouts/scaleform.h"

namespace sim {

inline GFxValue UiPlainValue(host::ui::ValueType type) {
    // Value-initialised, so UiUndefined and UiNull, which write no payload, hand out no
    // indeterminate bytes.
    GFxValue value{};
    value.type = static_cast<std::uint32_t>(type);
    return value;
}

inline GFxValue UiUndefined() {
    return UiPlainValue(game_numbers::ui_value::kUndefined);
}

inline GFxValue UiNull() {
    return UiPlainValue(game_numbers::ui_value::kNull);
}

inline GFxValue UiBool(bool boolean) {
    GFxValue value = UiPlainValue(game_numbers::ui_value::kBool);
    value.data.boolean = boolean;
    return value;
}

inline GFxValue UiInt(std::int32_t number) {
    GFxValue value = UiPlainValue(game_numbers::ui_value::kInt);
    value.data.int32 = number;
    return value;
}

inline GFxValue UiUInt(std::uint32_t number) {
    GFxValue value = UiPlainValue(game_numbers::ui_value::kUInt);
    value.data.uint32 = number;
    return value;
}

inline GFxValue UiNumber(double number) {
    GFxValue value = UiPlainValue(game_numbers::ui_value::kNumber);
    value.data.number = number;
    return value;
}

}  // namespace sim
