#pragma once
// Every call between the plugin and the game, either way, uses the Microsoft x64 convention. On
// MSVC that is the only convention; GCC and Clang are told explicitly, so that on Linux the plugin
// and the simulated game meet exactly as they would in the game process.

#if defined(_MSC_VER) && !defined(__clang__)
#define HOSTCALL
#else
#define HOSTCALL __attribute__((ms_abi))
#endif
