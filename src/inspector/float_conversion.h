#pragma once
// Whole numbers from the game's floats, shown the way the game's own code converts them.

#include <cstdint>

namespace inspector {

// Cut toward zero. A value no int holds (NaN included) reads as the game's own conversion gives
// it, the lowest int, instead of being undefined.
inline std::int32_t TruncatedToInt(float value) {
    if (!(value > -2147483649.0f && value < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace inspector
