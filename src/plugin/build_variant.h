#pragma once
// What differs between the two builds of the plugin: the game runtime each accepts, the plugin's
// own version and the text of the refusal box. The offsets column follows the same switch.

#include <cstdint>

namespace plugin {

#if defined(ZEPHYRLENS_RUNTIME_1_10_26)
inline constexpr std::uint32_t kRequiredRuntimeVersion = 0x010A01A0;  // 1.10.26
inline constexpr std::uint32_t kPluginVersion = 0x01010000;           // 1.1.0.0
inline constexpr const char* kUnsupportedVersionText =
    "UNSUPPORTED GAME VERSION.THE REQUIRED VERSION IS: V1.10.26";
#elif defined(ZEPHYRLENS_RUNTIME_1_9_4)
inline constexpr std::uint32_t kRequiredRuntimeVersion = 0x01090040;  // 1.9.4
inline constexpr std::uint32_t kPluginVersion = 0x01000010;           // 1.0.1.0
inline constexpr const char* kUnsupportedVersionText = "UNSUPPORTED GAME VERSION.";
#else
#error "Build with ZEPHYRLENS_RUNTIME_1_10_26 or ZEPHYRLENS_RUNTIME_1_9_4"
#endif

inline constexpr const char* kPluginName = "Zephyrlens";

}  // namespace plugin
