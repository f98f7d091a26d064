// The menu table: the game's open hash set keyed by interned names. A key's chain starts in its
// home slot (hash AND (capacity - 1)); the rest of the chain lies in free slots the table takes
// from its free cursor downwards, and ends at the entry whose `next` is the end-of-chain marker.
// An entry that sits in another key's home slot moves out when that key arrives, so that every
// chain starts where its key hashes to.

#include <array>
#include <cstring>

#include "menus/menus_state.h"
#include "stop.h"
#include "world/world_arena.h"

namespace sim::menus_detail {
namespace {

using host::ui::MenuTableEntry;

// Reflected CRC-32, table driven, as the game computes it; the game's own polynomial.
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        std::uint32_t value = index;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? (value >> 1) ^ kCrcPolynomial : value >> 1;
        }
        table[index] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t HomeSlot(const MenuTable& table, host::PooledString name) {
    return table.SlotOf(PointerKeyHash(reinterpret_cast<std::uint64_t>(name.entry), 0));
}

void Clear(MenuTableEntry* entry) {
    std::memset(entry, 0, sizeof *entry);
}

MenuTableEntry* TakeFreeSlot(MenuTable& table) {
    if (table.freeSlots == 0) {
        StopSimulation("game", "the menu table is full (%u entries)", table.capacity);
    }
    for (;;) {
        table.freeCursor = (table.freeCursor == 0 ? table.capacity : table.freeCursor) - 1;
        MenuTableEntry* slot = &table.entries[table.freeCursor];
        if (slot->next == nullptr) {
            --table.freeSlots;
            return slot;
        }
    }
}

}  // namespace

std::uint32_t PointerKeyHash(std::uint64_t key, std::uint32_t seed) {
    std::uint32_t crc = seed;
    for (int byte = 0; byte < 8; ++byte) {
        crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(key >> (8 * byte))) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

void InitializeTable(MenuTable& table, WorldArena& arena, std::uint32_t capacity) {
    table.capacity = capacity;
    table.freeSlots = capacity;
    table.freeCursor = capacity;
    // A marker no entry lies at: a chain's end is recognised by its address only.
    table.endOfChain = static_cast<MenuTableEntry*>(arena.Allocate(sizeof(MenuTableEntry)));
    table.entries = static_cast<MenuTableEntry*>(arena.Allocate(capacity * sizeof(MenuTableEntry)));
}

void InsertEntry(MenuTable& table, const MenuTableEntry& entry) {
    MenuTableEntry* home = &table.entries[HomeSlot(table, entry.name)];
    if (home->next == nullptr) {
        --table.freeSlots;
        *home = entry;
        home->next = table.endOfChain;
        return;
    }
    MenuTableEntry* free = TakeFreeSlot(table);
    const std::uint32_t occupantHome = HomeSlot(table, home->name);
    if (&table.entries[occupantHome] == home) {
        // The home slot holds this key's chain: the new entry goes second.
        *free = entry;
        free->next = home->next;
        home->next = free;
        return;
    }
    // Another chain's entry sits here: it moves to the free slot, and this chain starts here.
    MenuTableEntry* before = &table.entries[occupantHome];
    while (before->next != home) {
        before = before->next;
    }
    *free = *home;
    before->next = free;
    *home = entry;
    home->next = table.endOfChain;
}

MenuTableEntry* FindEntry(const MenuTable& table, host::PooledString name) {
    MenuTableEntry* entry = &table.entries[HomeSlot(table, name)];
    if (entry->next == nullptr) {
        return nullptr;
    }
    for (;;) {
        if (entry->name.entry == name.entry) {
            return entry;
        }
        if (entry->next == table.endOfChain) {
            return nullptr;
        }
        entry = entry->next;
    }
}

bool EraseEntry(MenuTable& table, host::PooledString name) {
    MenuTableEntry* entry = &table.entries[HomeSlot(table, name)];
    if (entry->next == nullptr) {
        return false;
    }
    MenuTableEntry* before = nullptr;
    while (entry->name.entry != name.entry) {
        if (entry->next == table.endOfChain) {
            return false;
        }
        before = entry;
        entry = entry->next;
    }
    if (before != nullptr) {
        before->next = entry->next;
        Clear(entry);
    } else if (entry->next != table.endOfChain) {
        // The chain's head stays in its home slot: the second entry moves up.
        MenuTableEntry* second = entry->next;
        *entry = *second;
        Clear(second);
    } else {
        Clear(entry);
    }
    ++table.freeSlots;
    return true;
}

std::size_t ChainLength(const MenuTable& table, std::uint32_t slot) {
    const MenuTableEntry* entry = &table.entries[slot];
    if (entry->next == nullptr || HomeSlot(table, entry->name) != slot) {
        return 0;  // free, or the tail of another key's chain
    }
    std::size_t length = 1;
    for (; entry->next != table.endOfChain; entry = entry->next) {
        ++length;
    }
    return length;
}

}  // namespace sim::menus_detail
