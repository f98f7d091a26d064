#pragma once
// Where the game keeps what the plugin uses: offsets from the game executable's load address,
// one column per supported game runtime. A build carries one column (HostOffsets); an entry that a
// runtime does not have is absent from its column, so code that uses it compiles only there.
// The simulated game reads both columns through HostOffsetColumn.

#include <cstdint>

namespace host {

enum class EntryKind : std::uint8_t {
    Function,
    Global,
    TypeDescriptor,
    VirtualTableSlot,
    PatchSite,
};

// X(role, kind, runtime 1.10.26, runtime 1.9.4): entries present in both runtimes.
#define ZL_HOST_ENTRIES_BOTH(X)                                        \
    /* UI runtime and menus */                                         \
    X(ValueSetProperty, Function, 0x20CEC00, 0x20A8280)                \
    X(ValueAppend, Function, 0x20C0F90, 0x209A610)                     \
    X(ValueRelease, Function, 0x20B82A0, 0x2091920)                    \
    X(ValueCallMethod, Function, 0x20B0340, 0x20899C0)                 \
    X(UIGlobal, Global, 0x58EEC98, 0x585BB18)                          \
    X(ConsoleMenuName, Function, 0x20490F0, 0x20227D0)                 \
    X(HashPointerKey, Function, 0x1B0E870, 0x1AF2C30)                  \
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
    X(ItemDamageList, Function, 0xC08CC0, 0xBF1270)                    \
    X(ItemResistanceList, Function, 0xC09120, 0xBF16D0)                \
    X(HostArrayFree, Function, 0x1B0F4F0, 0x1AF38B0)                   \
    X(ConditionArmorKeyword, Function, 0x1E2A10, 0x1E0C80)             \
    X(ArmorMaxCondition, Function, 0x15ACB0, 0x159650)                 \
    X(StackCondition, Function, 0x8B2B0, 0x8B2B0)                      \
    X(ItemValue, Function, 0x1A8830, 0x1A6A80)

// X(role, kind, offset): entries of runtime 1.10.26 only.
#define ZL_HOST_ENTRIES_1_10_26_ONLY(X)  \
    X(MainHeapGlobal, Global, 0x38EAD80) \
    X(HeapAllocate, Function, 0x1B0D010) \
    X(HeapFree, Function, 0x1B0D320)

// X(role, kind, offset): entries of runtime 1.9.4 only.
#define ZL_HOST_ENTRIES_1_9_4_ONLY(X)           \
    X(AddMenuOpenCloseSink, Function, 0x5CF180) \
    X(MeleeSpeedValue, Function, 0x34B340)

#define ZL_TAKE_1_10_26(role, kind, a, b) static constexpr std::uintptr_t role = a;
#define ZL_TAKE_1_9_4(role, kind, a, b) static constexpr std::uintptr_t role = b;
#define ZL_TAKE_ONLY(role, kind, a) static constexpr std::uintptr_t role = a;

struct Runtime_1_10_26_Offsets {
    ZL_HOST_ENTRIES_BOTH(ZL_TAKE_1_10_26)
    ZL_HOST_ENTRIES_1_10_26_ONLY(ZL_TAKE_ONLY)
};

struct Runtime_1_9_4_Offsets {
    ZL_HOST_ENTRIES_BOTH(ZL_TAKE_1_9_4)
    ZL_HOST_ENTRIES_1_9_4_ONLY(ZL_TAKE_ONLY)
};

#undef ZL_TAKE_1_10_26
#undef ZL_TAKE_1_9_4
#undef ZL_TAKE_ONLY

// One entry of a column, for code that walks a whole column (the simulated game lays out its
// image this way). An offset of 0 means the runtime has no such entry.
struct HostEntry {
    const char* role;
    EntryKind kind;
    std::uintptr_t offset;
};

#define ZL_ROW_1_10_26(role, kind, a, b) HostEntry{#role, EntryKind::kind, a},
#define ZL_ROW_1_9_4(role, kind, a, b) HostEntry{#role, EntryKind::kind, b},
#define ZL_ROW_ONLY(role, kind, a) HostEntry{#role, EntryKind::kind, a},

inline constexpr HostEntry kRuntime_1_10_26_Entries[] = {
    ZL_HOST_ENTRIES_BOTH(ZL_ROW_1_10_26) ZL_HOST_ENTRIES_1_10_26_ONLY(ZL_ROW_ONLY)};
inline constexpr HostEntry kRuntime_1_9_4_Entries[] = {ZL_HOST_ENTRIES_BOTH(ZL_ROW_1_9_4)
                                                           ZL_HOST_ENTRIES_1_9_4_ONLY(ZL_ROW_ONLY)};

#undef ZL_ROW_1_10_26
#undef ZL_ROW_1_9_4
#undef ZL_ROW_ONLY

// Every role of both runtimes as a field, 0 where a runtime lacks it: the simulated game picks a
// column at run time and builds whichever variant it is about to load.
struct HostOffsetColumn {
#define ZL_FIELD(role, ...) std::uintptr_t role = 0;
    ZL_HOST_ENTRIES_BOTH(ZL_FIELD)
    ZL_HOST_ENTRIES_1_10_26_ONLY(ZL_FIELD)
    ZL_HOST_ENTRIES_1_9_4_ONLY(ZL_FIELD)
#undef ZL_FIELD
};

template <typename Column>
constexpr HostOffsetColumn MakeColumn() {
    HostOffsetColumn column;
#define ZL_COPY(role, ...) column.role = Column::role;
    ZL_HOST_ENTRIES_BOTH(ZL_COPY)
    if constexpr (requires { Column::MainHeapGlobal; }) {
        ZL_HOST_ENTRIES_1_10_26_ONLY(ZL_COPY)
    }
    if constexpr (requires { Column::AddMenuOpenCloseSink; }) {
        ZL_HOST_ENTRIES_1_9_4_ONLY(ZL_COPY)
    }
#undef ZL_COPY
    return column;
}

inline constexpr HostOffsetColumn kRuntime_1_10_26_Column = MakeColumn<Runtime_1_10_26_Offsets>();
inline constexpr HostOffsetColumn kRuntime_1_9_4_Column = MakeColumn<Runtime_1_9_4_Offsets>();

// The column this build carries.
#if defined(ZEPHYRLENS_RUNTIME_1_10_26)
using HostOffsets = Runtime_1_10_26_Offsets;
#elif defined(ZEPHYRLENS_RUNTIME_1_9_4)
using HostOffsets = Runtime_1_9_4_Offsets;
#endif

}  // namespace host
