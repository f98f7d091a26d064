// The plugin's layouts against a table transcribed from the layout notes on its own, field by
// field: the headers' own checks restate the headers, so a field moved together with its check
// still shows here, naming the structure, the field, and both offsets and widths.
//
// Left out, as the notes say nothing of them: the perk visitor (its slot is unknown), the
// scroll-gated object (our own reading of the menu's parts), the object-instance record the item
// functions fill, and the damage-list entry.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/layouts/actor_data.h"
#include "host/layouts/building_blocks.h"
#include "host/layouts/camera.h"
#include "host/layouts/extender.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/inventory.h"
#include "host/layouts/magic.h"
#include "host/layouts/places.h"
#include "host/layouts/references.h"
#include "host/layouts/scaleform.h"
#include "host/layouts/ui.h"

namespace {

// A width the notes do not give: only the offset is checked.
constexpr std::size_t kUnstated = 0;

// One checked field: the compiler's view of it from the headers beside the view written down from
// the notes. ROW fills the members by position, and the last four share one type, so reordering
// them here without changing ROW still compiles and mixes up what the test compares and prints.
struct Field {
    // Spelled exactly as the row names the type, template arguments included, as in
    // "HostArray<void*>". It is used only to label a failure. Like the field name, it points at a
    // string literal made by the macro, so nothing owns or frees it.
    const char* structure;
    // May be a path into an embedded structure, such as "actorValues.count". The offset then still
    // counts from the start of the outer structure, not from the embedded one.
    const char* field;
    // Computed by offsetof when the test is compiled, so no object of the host's types is ever
    // built or read.
    std::size_t headerOffset;
    // The sizeof of the member as declared. For an array member this is the whole array, not one
    // element: VersionRecord::name gives 256, and PlayerCamera::states gives 13 pointers, 0x68
    // bytes.
    std::size_t headerWidth;
    // Typed in by hand for each row. Keep it independent of the headers: a number copied from
    // offsetof would compare the header with itself, and the row could no longer fail for a wrong
    // layout.
    std::size_t offset;  // from the notes
    // Zero can serve as the marker because sizeof never yields 0 for a C++ type, so no real width
    // can be mistaken for it. EquippedItem::equipIndex and Faction::vendorList use it.
    std::size_t width;   // from the notes, or kUnstated
};

#define ROW(Type, field, offset, width)                                                           \
    Field {                                                                                       \
#Type, #field, offsetof(Type, field), sizeof(std::declval <Type&>().field), offset, width \
    }

// A literal rather than sizeof(void*), so the expected width stays at the host's 8 bytes whatever
// the test is built for. With sizeof, a build with 4-byte pointers would change both sides of the
// comparison together.
constexpr std::size_t kPtr = 8;
// Width of a string field held in a structure. It equals the size of PooledString, which is a
// single entry pointer, so the characters are not part of the width.
constexpr std::size_t kStr = 8;
// Width of an embedded HostArray: an 8-byte element pointer, a capacity at 0x08 and a count at
// 0x10. The count ends at 0x14, and 8-byte alignment rounds the size up to 0x18. Rows that name an
// array's count therefore expect the array's offset plus 0x10, as with Cell-like fields such as
// MagicItem::effects at 0x98 and its count at 0xA8.
constexpr std::size_t kArr = 0x18;
// Width of an embedded FullNameComponent: its table pointer, then the name at 0x08. In Npc it
// starts at 0x120, so it ends at 0x130, just where actorValueOwnerPart begins.
constexpr std::size_t kFullName = 0x10;
// Width of an embedded KeywordComponent: three pointers and a 4-byte count at 0x18, padded from
// 0x1C to 0x20. In Location it starts at 0x30 and so ends at 0x50, the offset of parent.
constexpr std::size_t kKeywords = 0x20;

using namespace host;
using namespace host::ui;
using host::extender::Interface;
using host::extender::Message;
using host::extender::MessagingInterface;
using host::extender::PluginInfo;
using host::extender::ScaleformInterface;
using host::extender::VersionRecord;

// Offsets are relative to the structure named in the row, so a structure embedded elsewhere is
// checked twice: by itself and in place. WeaponInstanceData::weaponType is at 0x137, and with
// Weapon::instance at 0x198 the same byte must be at 0x2CF in Weapon. Both data handler layouts
// are checked in every run, since each has its own type and no running game is involved. Rows are
// independent and their order does not affect the result, but a new field is covered only once it
// has a row here.
const Field kFields[] = {
    // 0. Building blocks.
    ROW(HostArray<void*>, elements, 0x00, kPtr),
    ROW(HostArray<void*>, capacity, 0x08, 4),
    ROW(HostArray<void*>, count, 0x10, 4),
    ROW(HostListNode<void>, item, 0x00, kPtr),
    ROW(HostListNode<void>, next, 0x08, kPtr),
    ROW(EventSink, vtable, 0x00, kPtr),
    ROW(EventSource, lock, 0x00, 8),
    ROW(EventSource, sinks, 0x08, kArr),
    ROW(EventSource, pendingAdd, 0x20, kArr),
    ROW(EventSource, pendingRemove, 0x38, kArr),
    ROW(EventSource, broadcasting, 0x50, 1),
    ROW(HostHashSet<void>, capacity, 0x0C, 4),
    ROW(HostHashSet<void>, freeSlots, 0x10, 4),
    ROW(HostHashSet<void>, freeCursor, 0x14, 4),
    ROW(HostHashSet<void>, endOfChain, 0x18, kPtr),
    ROW(HostHashSet<void>, entries, 0x28, kPtr),

    // 1. Script extender records.
    ROW(Interface, extenderVersion, 0x00, 4),
    ROW(Interface, runtimeVersion, 0x04, 4),
    ROW(Interface, editorVersion, 0x08, 4),
    ROW(Interface, isEditor, 0x0C, 4),
    ROW(Interface, QueryInterface, 0x10, kPtr),
    ROW(Interface, GetPluginHandle, 0x18, kPtr),
    ROW(Interface, GetReleaseIndex, 0x20, kPtr),
    // 1g. Version record of the later extenders.
    ROW(VersionRecord, dataVersion, 0x000, 4),
    ROW(VersionRecord, pluginVersion, 0x004, 4),
    ROW(VersionRecord, name, 0x008, 256),
    ROW(VersionRecord, author, 0x108, 256),
    ROW(VersionRecord, addressIndependence, 0x208, 4),
    ROW(VersionRecord, structureIndependence, 0x20C, 4),
    ROW(VersionRecord, compatibleRuntimes, 0x210, 64),
    ROW(VersionRecord, extenderVersionRequired, 0x250, 4),
    ROW(VersionRecord, reservedNonBreaking, 0x254, 4),
    ROW(VersionRecord, reservedBreaking, 0x258, 4),
    ROW(VersionRecord, reserved, 0x25C, 512),
    ROW(PluginInfo, infoVersion, 0x00, 4),
    ROW(PluginInfo, name, 0x08, kPtr),
    ROW(PluginInfo, version, 0x10, 4),
    ROW(MessagingInterface, interfaceVersion, 0x00, 4),
    ROW(MessagingInterface, RegisterListener, 0x08, kPtr),
    ROW(MessagingInterface, Dispatch, 0x10, kPtr),
    ROW(MessagingInterface, GetEventDispatcher, 0x18, kPtr),
    ROW(Message, sender, 0x00, kPtr),
    ROW(Message, type, 0x08, 4),
    ROW(Message, dataLength, 0x0C, 4),
    ROW(Message, data, 0x10, kPtr),
    ROW(ScaleformInterface, interfaceVersion, 0x00, 4),
    ROW(ScaleformInterface, Register, 0x08, kPtr),

    // 2. Scaleform.
    ROW(GFxValue, objectInterface, 0x00, kPtr),
    ROW(GFxValue, type, 0x08, 4),
    ROW(GFxValue, data, 0x10, 8),
    ROW(GFxValue, auxiliary, 0x18, 8),
    ROW(FunctionHandler, vtable, 0x00, kPtr),
    ROW(FunctionHandler, refCount, 0x08, 4),
    ROW(FunctionCall, result, 0x00, kPtr),
    ROW(FunctionCall, movie, 0x08, kPtr),
    ROW(FunctionCall, thisValue, 0x10, kPtr),
    ROW(FunctionCall, argsWithThis, 0x18, kPtr),
    ROW(FunctionCall, args, 0x20, kPtr),
    ROW(FunctionCall, argCount, 0x28, 4),
    ROW(FunctionCall, userData, 0x30, kPtr),
    ROW(GFxMovieView, vtable, 0x00, kPtr),
    ROW(GFxMovieView, movieRoot, 0x18, kPtr),

    // 3. Strings.
    ROW(PooledString, entry, 0x00, kPtr),
    ROW(PooledStringEntry, next, 0x00, kPtr),
    ROW(PooledStringEntry, state, 0x08, 4),
    ROW(PooledStringEntry, length, 0x0C, 4),
    ROW(PooledStringEntry, link, 0x10, kPtr),

    // 4. Forms and their components.
    ROW(Form, vtable, 0x00, kPtr),
    ROW(Form, files, 0x08, kPtr),
    ROW(Form, flags, 0x10, 4),
    ROW(Form, formId, 0x14, 4),
    ROW(Form, runtimeFlags, 0x18, 2),
    ROW(Form, formType, 0x1A, 1),
    ROW(FormFiles, files, 0x00, kPtr),
    ROW(FormFiles, count, 0x08, 4),
    ROW(FullNameComponent, vtable, 0x00, kPtr),
    ROW(FullNameComponent, name, 0x08, kStr),
    ROW(Npc, fullName, 0x120, kFullName),
    ROW(Race, fullName, 0x20, kFullName),
    ROW(Cell, fullName, 0x20, kFullName),
    ROW(Location, fullName, 0x20, kFullName),
    ROW(Worldspace, fullName, 0x20, kFullName),
    ROW(Perk, fullName, 0x20, kFullName),
    ROW(Faction, fullName, 0x20, kFullName),
    ROW(MagicEffect, fullName, 0x20, kFullName),
    ROW(MagicItem, fullName, 0x68, kFullName),
    ROW(Weapon, fullName, 0x68, kFullName),
    ROW(Armor, fullName, 0x68, kFullName),
    ROW(Ammunition, fullName, 0x68, kFullName),
    ROW(KeywordComponent, vtable, 0x00, kPtr),
    ROW(KeywordComponent, keywordInterface, 0x08, kPtr),
    ROW(KeywordComponent, keywords, 0x10, kPtr),
    ROW(KeywordComponent, count, 0x18, 4),
    ROW(Armor, keywords, 0x208, kKeywords),
    ROW(Ammunition, keywords, 0x130, kKeywords),
    ROW(Weapon, keywords, 0x150, kKeywords),
    ROW(Npc, keywords, 0x158, kKeywords),
    ROW(MagicEffect, keywords, 0x40, kKeywords),
    ROW(MagicItem, keywords, 0x78, kKeywords),
    ROW(Location, keywords, 0x30, kKeywords),
    ROW(Race, keywords, 0x78, kKeywords),

    // 5a. Reference. A part's field is the table pointer it starts with.
    ROW(Reference, handlePart, 0x20, kPtr),
    ROW(Reference, handleCountWord, 0x28, 4),
    ROW(Reference, keywordPart, 0x50, kPtr),
    ROW(Reference, actorValueOwnerPart, 0x58, kPtr),
    ROW(Reference, parentCell, 0xB8, kPtr),
    ROW(Reference, rotation, 0xC0, 3 * 4),
    ROW(Reference, position, 0xD0, 3 * 4),
    ROW(Reference, baseForm, 0xE0, kPtr),
    ROW(Reference, loaded3D, 0xF0, kPtr),
    ROW(Reference, inventory, 0xF8, kPtr),
    ROW(Reference, extraData, 0x100, kPtr),
    ROW(Vector3, x, 0x00, 4),
    ROW(Vector3, y, 0x04, 4),
    ROW(Vector3, z, 0x08, 4),

    // 5b. Actor.
    ROW(Actor, magicTargetPart, 0x110, kPtr),
    ROW(Actor, movementPart, 0x128, kPtr),
    ROW(Actor, process, 0x300, kPtr),
    ROW(Actor, actorValues, 0x338, kArr),
    ROW(Actor, actorValues.count, 0x348, 4),
    ROW(Actor, actorValueModifiers, 0x350, kArr),
    ROW(Actor, race, 0x418, kPtr),
    ROW(Actor, equipment, 0x428, kPtr),
    ROW(StoredActorValue, actorValueFormId, 0x00, 4),
    ROW(StoredActorValue, value, 0x04, 4),

    // 5c. Process and process data.
    ROW(Process, middleLow, 0x00, kPtr),
    ROW(Process, data, 0x08, kPtr),
    ROW(Process, high, 0x10, kPtr),
    ROW(ProcessData, activeEffects, 0x238, 0x20),
    ROW(ProcessData, equippedLock, 0x280, 8),
    ROW(ProcessData, equipped.elements, 0x288, kPtr),
    ROW(ProcessData, equipped.count, 0x298, 4),
    ROW(EquippedItem, item, 0x00, kPtr),
    ROW(EquippedItem, instance, 0x08, kPtr),
    ROW(EquippedItem, equipSlot, 0x10, kPtr),
    ROW(EquippedItem, equipIndex, 0x18, kUnstated),
    ROW(EquippedItem, weaponData, 0x20, kPtr),
    ROW(EquippedWeaponData, ammunition, 0x10, kPtr),

    // 5d. Equipment data and the player.
    ROW(EquipmentData, header, 0x00, 8),
    ROW(EquipmentData, skeletonRoot, 0x08, kPtr),
    ROW(EquipmentData, slots, 0x10, 44 * 0x58),
    ROW(EquipmentSlot, item, 0x00, kPtr),
    ROW(EquipmentSlot, instance, 0x08, kPtr),
    ROW(EquipmentSlot, addon, 0x18, kPtr),
    ROW(EquipmentSlot, node, 0x30, kPtr),
    ROW(PlayerCharacter, firstPersonEquipment, 0xB70, kPtr),
    ROW(PlayerCharacter, firstPersonRoot, 0xB78, kPtr),

    // 6. NPC.
    ROW(Npc, baseData, 0x68, 0x68),
    ROW(Npc, baseData.flags, 0x70, 4),
    ROW(Npc, baseData.xpOffset, 0x74, 2),
    ROW(Npc, baseData.level, 0x76, 2),
    ROW(Npc, baseData.minLevel, 0x78, 2),
    ROW(Npc, baseData.maxLevel, 0x7A, 2),
    ROW(Npc, baseData.voiceType, 0x90, kPtr),
    ROW(Npc, baseData.factions, 0xB8, kArr),
    ROW(Npc, baseData.factions.count, 0xC8, 4),
    ROW(Npc, actorValueOwnerPart, 0x130, kPtr),
    ROW(Npc, perkList, 0x188, 0x18),
    ROW(Npc, perkList.perks, 0x190, kPtr),
    ROW(Npc, perkList.count, 0x198, 4),
    ROW(Npc, raceComponent, 0x1B0, 0x10),
    ROW(Npc, raceComponent.race, 0x1B8, kPtr),
    ROW(FactionRank, faction, 0x00, kPtr),
    ROW(FactionRank, rank, 0x08, 1),

    // 7. Extra data.
    ROW(ExtraDataList, refCount, 0x00, 4),
    ROW(ExtraDataList, head, 0x08, kPtr),
    ROW(ExtraDataList, tail, 0x10, kPtr),
    ROW(ExtraDataList, presence, 0x18, kPtr),
    ROW(ExtraDataList, lock, 0x20, 8),
    ROW(ExtraDataItem, vtable, 0x00, kPtr),
    ROW(ExtraDataItem, next, 0x08, kPtr),
    ROW(ExtraDataItem, flags, 0x10, 2),
    ROW(ExtraDataItem, type, 0x12, 1),
    ROW(ExtraLeveledCreature, originalBase, 0x18, kPtr),
    ROW(ExtraLeveledCreature, templates, 0x20, 13 * kPtr),
    ROW(ExtraTextDisplay, name, 0x18, kStr),
    ROW(ExtraTextDisplay, message, 0x20, kPtr),
    ROW(ExtraTextDisplay, quest, 0x28, kPtr),
    ROW(ExtraTextDisplay, kind, 0x30, 4),
    ROW(ExtraTextDisplay, replacements, 0x38, kPtr),
    ROW(ExtraTextDisplay, customNameLength, 0x40, 2),
    ROW(ExtraFactionChanges, removeCrime, 0x18, 1),
    ROW(ExtraFactionChanges, changes, 0x20, kArr),
    ROW(ExtraFactionChanges, changes.count, 0x30, 4),
    ROW(ExtraFactionChanges, crimeFaction, 0x38, kPtr),
    ROW(ExtraInstanceData, base, 0x18, kPtr),
    ROW(ExtraInstanceData, instance, 0x20, kPtr),

    // 8. Data handler and file records.
    ROW(DataHandler_1_10_26, formsByType, 0x68, 159 * kArr),
    ROW(DataHandler_1_10_26, allFiles.item, 0xFB0, kPtr),
    ROW(DataHandler_1_10_26, allFiles.next, 0xFB8, kPtr),
    ROW(DataHandler_1_10_26, files.regular, 0xFC0, kArr),
    ROW(DataHandler_1_10_26, files.regular.count, 0xFD0, 4),
    ROW(DataHandler_1_10_26, files.light, 0xFD8, kArr),
    ROW(DataHandler_1_10_26, files.light.count, 0xFE8, 4),
    ROW(DataHandler_1_9_4, formsByType, 0x68, 159 * kArr),
    ROW(DataHandler_1_9_4, allFiles.item, 0xFB0, kPtr),
    ROW(DataHandler_1_9_4, allFiles.next, 0xFB8, kPtr),
    ROW(DataHandler_1_9_4, files.loadedCount, 0xFC0, 4),
    ROW(DataHandler_1_9_4, files.loaded, 0xFC8, 255 * kPtr),
    ROW(FileRecord, threadCopyParent, 0x08, kPtr),
    ROW(FileRecord, name, 0x70, 260),
    ROW(FileRecord, directory, 0x174, 260),
    ROW(FileRecord, deletedFormTime, 0x368, 8),
    ROW(FileRecord, compileIndex, 0x370, 1),
    ROW(FileRecord, lightIndex, 0x372, 2),
    ROW(FileRecord, author, 0x378, 0x10),

    // 9. Places.
    ROW(Cell, flags, 0x40, 2),
    ROW(Cell, extraData, 0x48, kPtr),
    ROW(Cell, references, 0x70, kArr),
    ROW(Cell, worldspace, 0xC8, kPtr),
    ROW(Location, parent, 0x50, kPtr),
    ROW(Location, encounterZone, 0x68, kPtr),
    ROW(EncounterZone, owner, 0x20, kPtr),
    ROW(EncounterZone, location, 0x28, kPtr),
    ROW(EncounterZone, ownerRank, 0x30, 1),
    ROW(EncounterZone, minLevel, 0x31, 1),
    ROW(EncounterZone, flags, 0x32, 1),
    ROW(EncounterZone, maxLevel, 0x33, 1),
    ROW(EncounterZone, detachTime, 0x38, 4),
    ROW(EncounterZone, attachTime, 0x3C, 4),
    ROW(EncounterZone, resetTime, 0x40, 4),
    ROW(EncounterZone, currentLevel, 0x44, 2),

    // 10. Perks.
    ROW(Perk, trait, 0x58, 1),
    ROW(Perk, level, 0x59, 1),
    ROW(Perk, rankCount, 0x5A, 1),
    ROW(Perk, playable, 0x5B, 1),
    ROW(Perk, hidden, 0x5C, 1),
    ROW(Perk, next, 0x80, kPtr),
    ROW(PerkRank, perk, 0x00, kPtr),
    ROW(PerkRank, rank, 0x08, 1),

    // 11. Factions.
    ROW(Faction, flags, 0x58, 4),
    ROW(Faction, vendorStartHour, 0xA8, 2),
    ROW(Faction, vendorEndHour, 0xAA, 2),
    ROW(Faction, vendorList, 0xC8, kUnstated),
    ROW(Faction, merchantContainer, 0xD0, kPtr),

    // 12a. Active-effect list.
    ROW(ActiveEffectList, effects.elements, 0x00, kPtr),
    ROW(ActiveEffectList, effects.capacity, 0x08, 4),
    ROW(ActiveEffectList, effects.count, 0x10, 4),
    ROW(ActiveEffectList, inUse, 0x18, 1),

    // 12b. Active effect.
    ROW(ActiveEffect, vtable, 0x00, kPtr),
    ROW(ActiveEffect, refCount, 0x08, 4),
    ROW(ActiveEffect, casterHandle, 0x38, 4),
    ROW(ActiveEffect, sourceItem, 0x48, kPtr),
    ROW(ActiveEffect, effectItem, 0x50, kPtr),
    ROW(ActiveEffect, target, 0x58, kPtr),
    ROW(ActiveEffect, sourceObject, 0x60, kPtr),
    ROW(ActiveEffect, elapsedSeconds, 0x78, 4),
    ROW(ActiveEffect, duration, 0x7C, 4),
    ROW(ActiveEffect, magnitude, 0x80, 4),
    ROW(ActiveEffect, flags, 0x84, 4),

    // 12c. Effect item, magic effect, magic item.
    ROW(EffectItem, magnitude, 0x00, 4),
    ROW(EffectItem, area, 0x04, 4),
    ROW(EffectItem, duration, 0x08, 4),
    ROW(EffectItem, effect, 0x10, kPtr),
    ROW(MagicEffect, form.flags, 0x10, 4),
    ROW(MagicEffect, effectFlags, 0x70, 4),
    ROW(MagicEffect, baseCost, 0x74, 4),
    ROW(MagicEffect, archetype, 0xD0, 4),
    ROW(MagicEffect, primaryActorValue, 0xD8, kPtr),
    ROW(MagicEffect, secondaryActorValue, 0xF8, kPtr),
    ROW(MagicItem, effects, 0x98, kArr),
    ROW(MagicItem, effects.count, 0xA8, 4),

    // 13. Actor values.
    ROW(ActorValueInfo, fullName, 0x28, kStr),
    ROW(ActorValueInfo, storedName, 0x68, kPtr),
    ROW(ActorValueInfo, flags, 0x16C, 4),
    ROW(ActorValueInfo, kind, 0x170, 4),
    ROW(WellKnownActorValueTable, health, 0xD8, kPtr),

    // 14. Camera.
    ROW(PlayerCamera, currentState, 0x28, kPtr),
    ROW(PlayerCamera, states, 0xE0, 13 * kPtr),
    ROW(CameraState, id, 0x20, 4),

    // 15. Inventory, instance data, weapons, ammunition.
    ROW(InventoryList, items, 0x58, kArr),
    ROW(InventoryList, items.count, 0x68, 4),
    ROW(InventoryList, weight, 0x70, 4),
    ROW(InventoryList, lock, 0x78, 8),
    ROW(InventoryItem, object, 0x00, kPtr),
    ROW(InventoryItem, firstStack, 0x08, kPtr),
    ROW(InventoryStack, vtable, 0x00, kPtr),
    ROW(InventoryStack, refCount, 0x08, 4),
    ROW(InventoryStack, next, 0x10, kPtr),
    ROW(InventoryStack, extraData, 0x18, kPtr),
    ROW(InventoryStack, count, 0x20, 4),
    ROW(InventoryStack, flags, 0x24, 2),
    ROW(InstanceData, vtable, 0x00, kPtr),
    ROW(InstanceData, refCount, 0x08, 4),
    ROW(WeaponInstanceData, ammunition, 0x68, kPtr),
    ROW(WeaponInstanceData, keywords, 0x80, kPtr),
    ROW(WeaponInstanceData, flags, 0x110, 4),
    ROW(WeaponInstanceData, weaponType, 0x137, 1),
    ROW(Weapon, instance, 0x198, 0x138),
    ROW(Weapon, instance.ammunition, 0x200, kPtr),
    ROW(Weapon, instance.weaponType, 0x2CF, 1),
    ROW(Armor, instance, 0x250, 0x58),
    ROW(ArmorInstanceData, keywords, 0x28, kPtr),
    ROW(Ammunition, projectile, 0x160, kPtr),
    ROW(Ammunition, health, 0x168, 4),
    ROW(Ammunition, shortName, 0x178, kStr),

    // 16. UI.
    ROW(UserInterface, menuOpenClose, 0x18, 0x58),
    ROW(UserInterface, menuStack, 0x190, kArr),
    ROW(UserInterface, menuTable, 0x1A8, 0x30),
    ROW(UserInterface, menuModeCounter, 0x1E0, 4),
    ROW(MenuTableEntry, name, 0x00, kStr),
    ROW(MenuTableEntry, menu, 0x08, kPtr),
    ROW(MenuTableEntry, constructor, 0x10, kPtr),
    ROW(MenuTableEntry, next, 0x20, kPtr),
    ROW(Menu, handler.vtable, 0x00, kPtr),
    ROW(Menu, handler.refCount, 0x08, 4),
    ROW(Menu, inputUserPart, 0x10, kPtr),
    ROW(Menu, stage, 0x20, 0x20),
    ROW(Menu, movie, 0x40, kPtr),
    ROW(Menu, name, 0x50, kStr),
    ROW(Menu, flags, 0x58, 4),
    ROW(ConsoleMenu, menu.stage, 0x20, 0x20),
    ROW(ConsoleMenu, rumbleLock, 0xE0, kPtr),
    ROW(ConsoleMenu, minimized, 0xE8, 1),
    ROW(MenuOpenCloseEvent, menuName, 0x00, kStr),
    ROW(MenuOpenCloseEvent, opening, 0x08, 1),

    // 17. Spin lock and read-write lock.
    ROW(SpinLock, ownerThreadId, 0x00, 4),
    ROW(SpinLock, recursionCount, 0x04, 4),
    ROW(ReadWriteLock, writerThreadId, 0x00, 4),
    ROW(ReadWriteLock, lockWord, 0x04, 4),
};

#undef ROW

// One checked whole size. It complements the field rows, which cannot see past the last field
// listed: ActiveEffect::flags ends at 0x88, while the structure must run to 0x98. The size is also
// the step between neighbours in an array, so a wrong one would misplace each element after the
// first.
struct Size {
    // Label for the failure message only. Spell appears in this table without any field rows, so
    // its size is the one thing checked about it.
    const char* structure;
    // Taken from sizeof, so it includes padding at the end. MenuOpenCloseEvent has its last listed
    // field at 0x08, one byte wide, yet its size is 0x10 because of the 8-byte alignment.
    std::size_t header;
    // Has no marker for an unknown value, unlike a field's width. A structure whose size is not
    // known is left out of kSizes instead.
    std::size_t notes;
};

// Fills Size by position, as ROW does for Field, so the two numbers must stay in this order.
// sizeof needs the complete type, so a forward declaration is not enough. The macro adds no comma
// of its own, and both helper macros are undefined right after their tables.
#define SIZE(Type, size)          \
    Size {                        \
#Type, sizeof(Type), size \
    }

// Whole sizes and element strides the notes give.
const Size kSizes[] = {
    SIZE(HostArray<void*>, 0x18),
    SIZE(HostListNode<void>, 0x10),
    SIZE(EventSink, 0x08),
    SIZE(EventSource, 0x58),
    SIZE(HostHashSet<void>, 0x30),
    SIZE(Interface, 0x28),
    SIZE(PluginInfo, 0x18),
    SIZE(VersionRecord, 0x45C),
    SIZE(Message, 0x18),
    SIZE(GFxValue, 0x20),
    SIZE(FunctionHandler, 0x10),
    SIZE(FunctionCall, 0x38),
    SIZE(GFxMovieView, 0x20),
    SIZE(PooledString, 0x08),
    SIZE(PooledStringEntry, 0x18),
    SIZE(Form, 0x20),
    SIZE(FullNameComponent, 0x10),
    SIZE(KeywordComponent, 0x20),
    SIZE(Reference, 0x110),
    SIZE(Actor, 0x490),
    SIZE(StoredActorValue, 0x08),
    SIZE(EquippedItem, 0x28),
    SIZE(EquipmentSlot, 0x58),
    SIZE(Npc, 0x308),
    SIZE(ActorBaseData, 0x68),
    SIZE(PerkListComponent, 0x18),
    SIZE(RaceComponent, 0x10),
    SIZE(FactionRank, 0x10),
    SIZE(ExtraDataList, 0x28),
    SIZE(ExtraDataItem, 0x18),
    SIZE(ExtraLeveledCreature, 0x88),
    SIZE(ExtraTextDisplay, 0x48),
    SIZE(ExtraFactionChanges, 0x40),
    SIZE(DataHandler_1_9_4, 0x17C0),
    SIZE(Cell, 0xF0),
    SIZE(Location, 0x140),
    SIZE(EncounterZone, 0x48),
    SIZE(PerkRank, 0x10),
    SIZE(Faction, 0x100),
    SIZE(ActiveEffectList, 0x20),
    SIZE(ActiveEffect, 0x98),
    SIZE(EffectItem, 0x28),
    SIZE(MagicEffect, 0x1B0),
    SIZE(MagicItem, 0xD0),
    SIZE(Spell, 0x130),
    SIZE(ActorValueInfo, 0x190),
    SIZE(WellKnownActorValueTable, 0x478),
    SIZE(PlayerCamera, 0x148),
    SIZE(InventoryList, 0x80),
    SIZE(InventoryItem, 0x10),
    SIZE(InventoryStack, 0x28),
    SIZE(WeaponInstanceData, 0x138),
    SIZE(Weapon, 0x300),
    SIZE(ArmorInstanceData, 0x58),
    SIZE(Ammunition, 0x1B0),
    SIZE(UserInterface, 0x250),
    SIZE(MenuTableEntry, 0x28),
    SIZE(Menu, 0xE0),
    SIZE(ConsoleMenu, 0xF0),
    SIZE(MenuOpenCloseEvent, 0x10),
    SIZE(SpinLock, 0x08),
    SIZE(ReadWriteLock, 0x08),
};

#undef SIZE

// Walks the whole table in one test. The checks do not stop at the first mismatch, so a single run
// lists all the fields that moved. Inserting a member usually shifts those behind it as well, so
// start with the lowest offset reported for a structure.
TEST(HostLayoutTable, EveryFieldSitsWhereTheNotesPutIt) {
    // The row is bound by reference and only read. What is compared was fixed at compile time, so
    // a failure here depends on the headers and the build settings, not on run-time state.
    for (const Field& row : kFields) {
        // The message repeats both numbers in hex because the macro's own output shows them in
        // decimal. std::hex stays in force for the rest of the message and adds no prefix, hence
        // the written 0x. If Cell::extraData slid by 8 bytes, the text would read
        // "Cell::extraData: header has offset 0x50, notes have 0x48".
        EXPECT_EQ(row.headerOffset, row.offset)
            << row.structure << "::" << row.field << ": header has offset 0x" << std::hex
            << row.headerOffset << ", notes have 0x" << row.offset;
        // Without this guard, a row marked kUnstated would compare a real width with 0 and always
        // fail. Its offset has already been checked above.
        if (row.width != kUnstated) {
            // Catches a wrong type that moves nothing. EncounterZone::currentLevel is 2 bytes at
            // 0x44; declared with 4 bytes it would still start at 0x44, and the structure would
            // still end at 0x48, so the offset and size checks would both pass. Here it fails with
            // width 0x4 against 0x2.
            EXPECT_EQ(row.headerWidth, row.width)
                << row.structure << "::" << row.field << ": header has width 0x" << std::hex
                << row.headerWidth << ", notes have 0x" << row.width;
        }
    }
}

// Kept apart from the field test so that a structure with the right fields but a wrong total
// length is reported separately. A structure that has field rows but no entry in kSizes is not
// checked for its length.
TEST(HostLayoutTable, EveryStructureHasTheSizeTheNotesGive) {
    // Each entry is compared with no exception, so there is no guard like the one for widths.
    for (const Size& row : kSizes) {
        // A change in an embedded structure can show up under several names. ConsoleMenu begins
        // with a Menu, so a Menu grown from 0xE0 to 0xE8 would also push ConsoleMenu from 0xF0 to
        // 0xF8, and both would be reported. Look at the innermost structure first.
        EXPECT_EQ(row.header, row.notes) << row.structure << ": header has size 0x" << std::hex
                                         << row.header << ", notes have 0x" << row.notes;
    }
}

}  // namespace
