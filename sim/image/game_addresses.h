#pragma once
// Where the game executable keeps each thing the plugin reaches by offset, in both runtimes: the
// game's own list, kept apart from the plugin's so that a test comparing the two catches a typo on
// either side.

#include <cstdint>
#include <span>

namespace sim {

enum class AddressKind : std::uint8_t {
    Function,
    Global,
    TypeDescriptor,
    VirtualTableSlot,
    PatchSite,
};

// The runtime has no such place.
inline constexpr std::uintptr_t kAbsent = 0;

// X(role, kind, runtime 1.10.26, runtime 1.9.4)
#define SIM_GAME_ADDRESSES(X)                                          \
    /* UI runtime and menus */                                         \
    X(ValueSetProperty, Function, 0x20CEC00, 0x20A8280)                \
    X(ValueAppend, Function, 0x20C0F90, 0x209A610)                     \
    X(ValueRelease, Function, 0x20B82A0, 0x2091920)                    \
    X(ValueCallMethod, Function, 0x20B0340, 0x20899C0)                 \
    X(UIGlobal, Global, 0x58EEC98, 0x585BB18)                          \
    X(ConsoleMenuName, Function, 0x20490F0, 0x20227D0)                 \
    X(HashPointerKey, Function, 0x1B0E870, 0x1AF2C30)                  \
    X(AddMenuOpenCloseSink, Function, kAbsent, 0x5CF180)               \
    X(MainHeapGlobal, Global, 0x38EAD80, kAbsent)                      \
    X(HeapAllocate, Function, 0x1B0D010, kAbsent)                      \
    X(HeapFree, Function, 0x1B0D320, kAbsent)                          \
    /* hooks */                                                        \
    X(ScrollMethodSlot, VirtualTableSlot, 0x2D9B8D0, 0x2D2F9C0)        \
    X(NameCallSite, PatchSite, 0x125B4FF, 0x12436FF)                   \
    X(ReferenceDisplayName, Function, 0x40B5C0, 0x4095A0)              \
    /* references, forms and the data handler */                       \
    X(ConsoleRefHandle, Global, 0x5AF97A8, 0x5A669A8)                  \
    X(ReferenceFromHandle, Function, 0xAB60, 0xAB60)                   \
    X(FindExtraDataByType, Function, 0x436A0, 0x436A0)                 \
    X(CheckedDowncast, Function, 0x294A7AA, 0x28E8342)                 \
    X(FormTypeDescriptor, TypeDescriptor, 0x36E9140, 0x365C140)        \
    X(FullNameTypeDescriptor, TypeDescriptor, 0x36EC220, 0x365F220)    \
    X(RaceTypeDescriptor, TypeDescriptor, 0x36F5E80, 0x3668E80)        \
    X(WorldspaceTypeDescriptor, TypeDescriptor, 0x36E9250, 0x365C250)  \
    X(PerkTypeDescriptor, TypeDescriptor, 0x36EDBB0, 0x3660BB0)        \
    X(FactionTypeDescriptor, TypeDescriptor, 0x36EF500, 0x3662500)     \
    X(MagicEffectTypeDescriptor, TypeDescriptor, 0x36EDAF0, 0x3660AF0) \
    X(MagicItemTypeDescriptor, TypeDescriptor, 0x36ECC98, 0x365FC98)   \
    X(DataHandlerGlobal, Global, 0x58ED480, 0x585A300)                 \
    X(FormFromID, Function, 0x152C90, 0x151610)                        \
    /* actors and places */                                            \
    X(ActorLevel, Function, 0xD77EE0, 0xD600A0)                        \
    X(WellKnownActorValues, Function, 0x6B1F0, 0x6B1F0)                \
    X(ActorValueDisplayName, Function, 0x69F660, 0x69D560)             \
    X(VisitActorPerks, Function, 0xDA41D0, 0xD8C390)                   \
    X(ReferenceCurrentLocation, Function, 0x40EE50, 0x40CE30)          \
    X(ReferenceWorldspace, Function, 0x40F0F0, 0x40D0D0)               \
    X(ReferenceEncounterZone, Function, 0x47F280, 0x47D260)            \
    /* equipment and items */                                          \
    X(PlayerCameraGlobal, Global, 0x58ECF28, 0x5859DA8)                \
    X(ItemBaseWeight, Function, 0x16A290, 0x168C30)                    \
    X(ExtraDataInstance, Function, 0x8A430, 0x8A430)                   \
    X(MakeObjectInstance, Function, 0x2F7A30, 0x2F5CA0)                \
    X(ChargedAmmoKeyword, Function, 0x1E29B0, 0x1E0C20)                \
    X(StackCharge, Function, 0x8B320, 0x8B320)                         \
    X(AmmoNamePrelude, Function, 0x30D0E0, 0x30B0F0)                   \
    X(HostStringText, Function, 0x1B2E10, 0x1B1060)                    \
    X(WeaponRangedSpeed, Function, 0x661CF0, 0x65FBF0)                 \
    X(WeaponRange, Function, 0x661C40, 0x65FB40)                       \
    X(WeaponAccuracy, Function, 0x661D20, 0x65FC20)                    \
    X(MeleeSpeedNumber, Function, 0x34D140, 0x34B150)                  \
    X(MeleeSpeedValue, Function, kAbsent, 0x34B340)                    \
    X(ItemDamageList, Function, 0xC08CC0, 0xBF1270)                    \
    X(ItemResistanceList, Function, 0xC09120, 0xBF16D0)                \
    X(HostArrayFree, Function, 0x1B0F4F0, 0x1AF38B0)                   \
    X(ConditionArmorKeyword, Function, 0x1E2A10, 0x1E0C80)             \
    X(ArmorMaxCondition, Function, 0x15ACB0, 0x159650)                 \
    X(StackCondition, Function, 0x8B2B0, 0x8B2B0)                      \
    X(ItemValue, Function, 0x1A8830, 0x1A6A80)

struct GameAddress {
    const char* role;
    AddressKind kind;
    std::uintptr_t runtime_1_10_26;
    std::uintptr_t runtime_1_9_4;
};

inline constexpr GameAddress kGameAddresses[] = {
#define SIM_ROW(role, kind, newer, older) GameAddress{#role, AddressKind::kind, newer, older},
    SIM_GAME_ADDRESSES(SIM_ROW)
#undef SIM_ROW
};

// One runtime's places by role, kAbsent where that runtime lacks one: the simulation's code names
// the place it builds, the runtime decides where it is.
struct AddressColumn {
#define SIM_FIELD(role, ...) std::uintptr_t role = kAbsent;
    SIM_GAME_ADDRESSES(SIM_FIELD)
#undef SIM_FIELD
};

// A place of one runtime, as the image lays it out.
struct ImageEntry {
    const char* role;
    AddressKind kind;
    std::uintptr_t offset;
};

// "function", "global", ... as a message names the kind.
const char* AddressKindName(AddressKind kind);

}  // namespace sim
