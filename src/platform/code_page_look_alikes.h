#pragma once
// The bytes the system's conversion to a code page gives for a character where the C library's
// converter gives others or none (code pages 1250, 1251, 932, 950).

#include <string_view>

namespace platform {

// Empty when the C library's converter gives what the system gives.
std::string_view LookAlikeBytes(unsigned codePage, char16_t unit);

}  // namespace platform
