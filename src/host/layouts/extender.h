#pragma once
// The records the script extender hands the plugin. Their layout is the loader's, field by field:
// a mismatch here breaks the plugin in the game whatever the simulation says.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"

struct GFxMovieView;
struct GFxValue;

namespace host::extender {

// Interface record, handed to the plugin's query and load.
struct Interface {
    std::uint32_t extenderVersion;
    std::uint32_t runtimeVersion;  // packed major.minor.build.sub-build; 0 in the editor
    std::uint32_t editorVersion;
    std::uint32_t isEditor;                             // non-zero when loaded by the editor
    void*(HOSTCALL* QueryInterface)(std::uint32_t id);  // null for an unknown id
    std::uint32_t(HOSTCALL* GetPluginHandle)();         // valid during query and load only
    std::uint32_t(HOSTCALL* GetReleaseIndex)();
};
static_assert(offsetof(Interface, runtimeVersion) == 0x04);
static_assert(offsetof(Interface, isEditor) == 0x0C);
static_assert(offsetof(Interface, QueryInterface) == 0x10);
static_assert(offsetof(Interface, GetPluginHandle) == 0x18);
static_assert(offsetof(Interface, GetReleaseIndex) == 0x20);
static_assert(sizeof(Interface) == 0x28);

// Plugin information record, filled by the plugin's query.
struct PluginInfo {
    std::uint32_t infoVersion;
    const char* name;  // must live as long as the process
    std::uint32_t version;
};
static_assert(offsetof(PluginInfo, name) == 0x08);
static_assert(offsetof(PluginInfo, version) == 0x10);
static_assert(sizeof(PluginInfo) == 0x18);

constexpr std::uint32_t kPluginInfoVersion = 1;
constexpr std::uint32_t kMessagingInterfaceId = 1;
constexpr std::uint32_t kScaleformInterfaceId = 2;
constexpr std::uint32_t kInvalidPluginHandle = 0xFFFFFFFF;

// A message the extender delivers to a listener.
struct Message {
    const char* sender;
    std::uint32_t type;
    std::uint32_t dataLength;
    void* data;
};
static_assert(offsetof(Message, type) == 0x08);
static_assert(offsetof(Message, dataLength) == 0x0C);
static_assert(offsetof(Message, data) == 0x10);
static_assert(sizeof(Message) == 0x18);

constexpr std::uint32_t kMessageGameDataReady = 10;

using MessageListener = void(HOSTCALL*)(Message* message);

// Interface number 1.
struct MessagingInterface {
    std::uint32_t interfaceVersion;
    bool(HOSTCALL* RegisterListener)(std::uint32_t pluginHandle, const char* sender,
                                     MessageListener listener);
    bool(HOSTCALL* Dispatch)(std::uint32_t pluginHandle, std::uint32_t type, void* data,
                             std::uint32_t dataLength, const char* receiver);
    void* GetEventDispatcher;  // left null by the extender: never called
};
static_assert(offsetof(MessagingInterface, RegisterListener) == 0x08);
static_assert(offsetof(MessagingInterface, Dispatch) == 0x10);
static_assert(offsetof(MessagingInterface, GetEventDispatcher) == 0x18);
static_assert(sizeof(MessagingInterface) == 0x20);

// Called once for every movie the extender sets up, with a fresh empty object for the plugin's
// functions. The extender ignores the result.
using ScaleformCallback = bool(HOSTCALL*)(GFxMovieView* movie, GFxValue* pluginObject);

// Interface number 2.
struct ScaleformInterface {
    std::uint32_t interfaceVersion;
    bool(HOSTCALL* Register)(const char* name, ScaleformCallback callback);
};
static_assert(offsetof(ScaleformInterface, Register) == 0x08);
static_assert(sizeof(ScaleformInterface) == 0x10);

// The record the extenders of runtime 1.10.980 and after read in place of calling the query,
// exported as data under the name F4SEPlugin_Version. The extenders of 1.10.26 and 1.9.4 never
// look it up.
struct VersionRecord {
    std::uint32_t dataVersion;    // kVersionRecordDataVersion
    std::uint32_t pluginVersion;  // packed as PluginInfo::version
    char name[256];               // an empty name is refused
    char author[256];
    std::uint32_t addressIndependence;    // bit flags; 0: fixed offsets
    std::uint32_t structureIndependence;  // bit flags; 0: fixed layouts
    // Zero-terminated. Without independence flags the running runtime must be in it.
    std::uint32_t compatibleRuntimes[16];
    std::uint32_t extenderVersionRequired;  // 0: any
    std::uint32_t reservedNonBreaking;
    std::uint32_t reservedBreaking;  // anything but 0 makes the plugin incompatible
    std::uint8_t reserved[512];
};
static_assert(offsetof(VersionRecord, pluginVersion) == 0x004);
static_assert(offsetof(VersionRecord, name) == 0x008);
static_assert(offsetof(VersionRecord, author) == 0x108);
static_assert(offsetof(VersionRecord, addressIndependence) == 0x208);
static_assert(offsetof(VersionRecord, structureIndependence) == 0x20C);
static_assert(offsetof(VersionRecord, compatibleRuntimes) == 0x210);
static_assert(offsetof(VersionRecord, extenderVersionRequired) == 0x250);
static_assert(offsetof(VersionRecord, reservedNonBreaking) == 0x254);
static_assert(offsetof(VersionRecord, reservedBreaking) == 0x258);
static_assert(offsetof(VersionRecord, reserved) == 0x25C);
static_assert(sizeof(VersionRecord) == 0x45C);

constexpr std::uint32_t kVersionRecordDataVersion = 1;

// Exports the extender looks up by name.
using QueryExport = bool(HOSTCALL*)(const Interface* extender, PluginInfo* info);
using LoadExport = bool(HOSTCALL*)(const Interface* extender);

}  // namespace host::extender
