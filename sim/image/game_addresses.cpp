/*
 * Turns the two-runtime address table into per-runtime views: a column for looking up a place by
 * role, and a list of the places that exist for laying out the image. Both come from the same
 * macro list, so a new row reaches both.
 */
#include "image/game_addresses.h"

#include <vector>

#include "image/runtime.h"

namespace sim {
namespace {

std::uintptr_t OffsetIn(const GameAddress& address, Runtime runtime) {
    return runtime == Runtime::V1_10_26 ? address.runtime_1_10_26 : address.runtime_1_9_4;
}

AddressColumn ColumnOf(Runtime runtime) {
    AddressColumn column;
#define SIM_TAKE(role, kind, newer, older) \
    column.role = runtime == Runtime::V1_10_26 ? (newer) : (older);
    SIM_GAME_ADDRESSES(SIM_TAKE)
#undef SIM_TAKE
    return column;
}

std::vector<ImageEntry> EntriesOf(Runtime runtime) {
    std::vector<ImageEntry> entries;
    for (const GameAddress& address : kGameAddresses) {
        // Absent places are dropped, so no entry has offset 0; MeleeSpeedValue is listed for 1.9.4
        // only.
        if (const std::uintptr_t offset = OffsetIn(address, runtime); offset != kAbsent) {
            entries.push_back({address.role, address.kind, offset});
        }
    }
    return entries;
}

}  // namespace

const char* AddressKindName(AddressKind kind) {
    switch (kind) {
        case AddressKind::Function:
            return "function";
        case AddressKind::Global:
            return "global";
        case AddressKind::TypeDescriptor:
            return "type descriptor";
        case AddressKind::VirtualTableSlot:
            return "virtual-table slot";
        case AddressKind::PatchSite:
            return "patch site";
    }
    return "?";
}

const AddressColumn& OffsetColumn(Runtime runtime) {
    // Built once, on the first call, so returned references stay valid until the program exits.
    static const AddressColumn newer = ColumnOf(Runtime::V1_10_26);
    static const AddressColumn older = ColumnOf(Runtime::V1_9_4);
    return runtime == Runtime::V1_10_26 ? newer : older;
}

std::span<const ImageEntry> HostEntries(Runtime runtime) {
    // The span does not own its entries; these statics keep them alive.
    static const std::vector<ImageEntry> newer = EntriesOf(Runtime::V1_10_26);
    static const std::vector<ImageEntry> older = EntriesOf(Runtime::V1_9_4);
    return runtime == Runtime::V1_10_26 ? newer : older;
}

}  // namespace sim
