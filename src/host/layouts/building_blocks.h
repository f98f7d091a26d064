#pragma once
// The containers, locks and strings that every other host object is built from.

#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"

namespace host {

// The game's growable array: `count` elements packed back to back from `elements`.
template <typename T>
struct HostArray {
    T* elements;
    std::uint32_t capacity;
    std::uint32_t unknown0C;
    std::uint32_t count;
    std::uint32_t unknown14;
};
static_assert(offsetof(HostArray<void*>, capacity) == 0x08);
static_assert(offsetof(HostArray<void*>, count) == 0x10);
static_assert(sizeof(HostArray<void*>) == 0x18);

// A singly linked list whose head node sits inside its owner. The list ends at a null `next`;
// the head's item may be null when the list is empty.
template <typename T>
struct HostListNode {
    T* item;
    HostListNode* next;
};
static_assert(offsetof(HostListNode<void>, next) == 0x08);
static_assert(sizeof(HostListNode<void>) == 0x10);

// The game's recursive spin lock. The count is the gate: a taker wins it by swapping the count
// from 0, and the owner is written after that and cleared before the count is given back, so a
// held lock can briefly show no owner.
struct SpinLock {
    std::uint32_t ownerThreadId;  // the holder's Win32 thread id, or 0
    std::uint32_t recursionCount;
};
static_assert(offsetof(SpinLock, recursionCount) == 0x04);
static_assert(sizeof(SpinLock) == 0x08);

// The game's read-write lock. The lock word is the gate: its top bit marks a write hold and its
// low bits count the holds (readers, or a writer's recursion); the writer records itself after
// winning the word.
struct ReadWriteLock {
    std::uint32_t writerThreadId;  // the writing thread's Win32 thread id, or 0
    std::uint32_t lockWord;

    static constexpr std::uint32_t kWriteBit = 0x80000000u;
};
static_assert(offsetof(ReadWriteLock, lockWord) == 0x04);
static_assert(sizeof(ReadWriteLock) == 0x08);

// What a sink's receive slot returns.
enum class EventResult : std::uint32_t {
    Continue = 0,
    Stop = 1,
};

struct EventSource;

// Base of every event sink. The table is the owner's: receive sits in slot 1.
struct EventSink {
    void* vtable;

    static constexpr std::size_t kReceiveSlot = 1;
    template <typename Event>
    using Receive = EventResult(HOSTCALL*)(EventSink* self, const Event* event,
                                           EventSource* source);
};
static_assert(sizeof(EventSink) == 0x08);

// A broadcaster of one kind of event.
struct EventSource {
    SpinLock lock;  // held while the sink array changes
    HostArray<EventSink*> sinks;
    HostArray<EventSink*> pendingAdd;     // sinks added during a broadcast
    HostArray<EventSink*> pendingRemove;  // sinks removed during a broadcast
    std::uint8_t broadcasting;
    std::uint8_t unknown51[7];
};
static_assert(offsetof(EventSource, sinks) == 0x08);
static_assert(offsetof(EventSource, pendingAdd) == 0x20);
static_assert(offsetof(EventSource, pendingRemove) == 0x38);
static_assert(offsetof(EventSource, broadcasting) == 0x50);
static_assert(sizeof(EventSource) == 0x58);

// An open hash set. `Entry` is the item followed by a `next` pointer; a slot is free while its
// `next` is null, and a chain ends at the entry whose `next` equals `endOfChain`.
template <typename Entry>
struct HostHashSet {
    std::uint64_t unknown00;
    std::uint32_t unknown08;
    std::uint32_t capacity;  // a power of two
    std::uint32_t freeSlots;
    std::uint32_t freeCursor;
    Entry* endOfChain;
    std::uint64_t unknown20;
    Entry* entries;  // `capacity` entries

    // The slot where the chain for a key's hash starts.
    std::uint32_t SlotOf(std::uint32_t hash) const { return hash & (capacity - 1); }
};
static_assert(offsetof(HostHashSet<void>, capacity) == 0x0C);
static_assert(offsetof(HostHashSet<void>, freeSlots) == 0x10);
static_assert(offsetof(HostHashSet<void>, freeCursor) == 0x14);
static_assert(offsetof(HostHashSet<void>, endOfChain) == 0x18);
static_assert(offsetof(HostHashSet<void>, unknown20) == 0x20);
static_assert(offsetof(HostHashSet<void>, entries) == 0x28);
static_assert(sizeof(HostHashSet<void>) == 0x30);

// Hash of a pooled-string key: the game's reflected CRC-32 (polynomial 0xEDB88320, no final
// inversion) over the 8 little-endian bytes of the entry pointer, started from this seed. The
// plugin has the game's own function compute it.
inline constexpr std::uint32_t kPointerHashSeed = 0;

// One entry of the string pool. A link entry stands for the entry it points to; the characters
// live in the last entry of the chain.
struct PooledStringEntry {
    PooledStringEntry* next;  // next in the pool's bucket
    std::uint32_t state;
    // Disputed (here or shared with `link` at 0x10): we never read it and take lengths by NUL scan.
    std::uint32_t length;
    PooledStringEntry* link;  // meaningful only while kLinkFlag is set

    static constexpr std::uint32_t kRefCountMask = 0x3FFF;
    static constexpr std::uint32_t kLinkFlag = 0x4000;
    static constexpr std::uint32_t kWideFlag = 0x8000;

    // NUL-terminated characters right after the header.
    const char* Characters() const { return reinterpret_cast<const char*>(this + 1); }
    char* Characters() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(offsetof(PooledStringEntry, state) == 0x08);
static_assert(offsetof(PooledStringEntry, length) == 0x0C);
static_assert(offsetof(PooledStringEntry, link) == 0x10);
static_assert(sizeof(PooledStringEntry) == 0x18);

// A handle to a pooled string; null is the empty string.
struct PooledString {
    PooledStringEntry* entry;
};
static_assert(sizeof(PooledString) == 0x08);

}  // namespace host
