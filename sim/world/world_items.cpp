// Inventory lists with their entries and stacks, the stacks' extra data, instance data, the
// items' keywords, what the game's item functions give for each item, and the lists' locks as the
// game's threads take them.

#include "world/world_items.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "game_numbers.h"
#include "locks/game_locks.h"
#include "stop.h"
#include "world/world.h"
#include "world/world_vtables.h"

namespace sim {

using namespace game_numbers;

namespace {

// One name for the lock, shared by the calls that take it, those that give it back, and the
// messages about holding it.
constexpr const char* kInventoryLock = "an inventory list's lock";

// The game's growable arrays start this small and double.
constexpr std::uint32_t kFirstEntryCapacity = 4;

void* TableAddress(const void* const* table) {
    return const_cast<void*>(static_cast<const void*>(table));
}

void CheckWorldForm(const World& world, const void* form) {
    if (!world.KindOf(form)) {
        StopSimulation("world", "%p is not a form of this world", form);
    }
}

// Finds the component inside the form for the three kinds that have one here. Null for other kinds
// is a normal answer: SetUpItemForm skips them, while AddKeyword stops.
host::KeywordComponent* KeywordsOf(host::Form* item) {
    switch (item->formType) {
        case form_type::kWeapon:
            return &reinterpret_cast<host::Weapon*>(item)->keywords;
        case form_type::kArmor:
            return &reinterpret_cast<host::Armor*>(item)->keywords;
        case form_type::kAmmunition:
            return &reinterpret_cast<host::Ammunition*>(item)->keywords;
        default:
            return nullptr;
    }
}

// Weapon and armour instance data extend the common header, so they need their full size even
// though callers handle them as a plain InstanceData pointer. Other kinds get the header alone.
std::size_t InstanceDataSize(host::FormType kind) {
    switch (kind) {
        case form_type::kWeapon:
            return sizeof(host::WeaponInstanceData);
        case form_type::kArmor:
            return sizeof(host::ArmorInstanceData);
        default:
            return sizeof(host::InstanceData);
    }
}

}  // namespace

// Weapons and armour carry instance data of their own, which the world holds once; weapons,
// armour and ammunition carry a keyword component whose interface part the game calls.
void World::SetUpItemForm(host::Form* form) {
    // Points into the form itself; nothing is allocated, so this instance data lasts as long as
    // its form.
    host::InstanceData* own = nullptr;
    if (form->formType == form_type::kWeapon) {
        own = &reinterpret_cast<host::Weapon*>(form)->instance.header;
    } else if (form->formType == form_type::kArmor) {
        own = &reinterpret_cast<host::Armor*>(form)->instance.header;
    }
    if (own != nullptr) {
        own->vtable = TableAddress(InstanceDataVtable());
        // The one count stands for the form's own hold. An object instance made from it raises the
        // count to 2, and giving that back returns it to 1, so it is not destroyed under the form.
        own->refCount = 1;
        items_->instances[own] = {form->formType, 0};
    }
    if (host::KeywordComponent* keywords = KeywordsOf(form)) {
        keywords->vtable = TableAddress(KeywordComponentVtable());
        keywords->keywordInterface = TableAddress(KeywordInterfaceVtable());
        // Registered by the address of the interface field, not of the component, because that is
        // the pointer KeywordInterfaceHasKeyword is called with.
        items_->keywordParts[&keywords->keywordInterface] = form;
    }
}

void World::CheckStack(const host::InventoryStack* stack) const {
    if (!items_->stacks.contains(stack)) {
        StopSimulation("world", "%p is not an inventory stack of this world",
                       static_cast<const void*>(stack));
    }
}

void World::CheckInstance(const host::InstanceData* instance) const {
    if (!items_->instances.contains(instance)) {
        StopSimulation("world", "%p is not instance data of this world",
                       static_cast<const void*>(instance));
    }
}

// --- Inventory ---

host::InventoryList* World::MakeInventory(host::Reference* reference) {
    if (!IsReference(reference)) {
        StopSimulation("world", "%p is not a reference of this world",
                       static_cast<void*>(reference));
    }
    // The list is made on first need, and later calls return the same one. The lock functions
    // below rely on this, so locking a reference without an inventory gives it an empty list.
    if (reference->inventory == nullptr) {
        reference->inventory = Allocate<host::InventoryList>();
        reference->inventory->weight = -1.0f;
        items_->inventories.insert(reference->inventory);
    }
    return reference->inventory;
}

// The array grows as the game's does: into a larger block, the old one left behind.
std::size_t World::AddInventoryEntry(host::Reference* reference, host::Form* item) {
    // A null item is allowed and makes an entry without an object.
    if (item != nullptr) {
        CheckWorldForm(*this, item);
    }
    host::HostArray<host::InventoryItem>& entries = MakeInventory(reference)->items;
    // Capacity runs 4, 8, 16: the fifth entry moves the array to a block of 8. Pointers to entries
    // go stale at such a move, so callers are given an index instead.
    if (entries.count == entries.capacity) {
        const std::uint32_t capacity =
            entries.capacity == 0 ? kFirstEntryCapacity : entries.capacity * 2;
        auto* grown = Allocate<host::InventoryItem>(capacity * sizeof(host::InventoryItem));
        // The first block has nothing to copy, and the old element pointer is still null then.
        if (entries.count != 0) {
            std::memcpy(grown, entries.elements, entries.count * sizeof(host::InventoryItem));
        }
        entries.elements = grown;
        entries.capacity = capacity;
    }
    entries.elements[entries.count] = {item, nullptr};
    // Returns the index before the increase, so the first entry is 0; AddStack takes this number.
    return entries.count++;
}

host::InventoryStack* World::AddStack(host::Reference* reference, std::size_t entry,
                                      std::int32_t count, std::uint16_t flags, bool withExtraData) {
    // The reference is confirmed before its inventory field is read. Unlike the lock functions,
    // this does not make a missing list, since an entry must already exist.
    host::InventoryList* list = IsReference(reference) ? reference->inventory : nullptr;
    if (list == nullptr || entry >= list->items.count) {
        StopSimulation("world", "%p has no inventory entry %zu", static_cast<void*>(reference),
                       entry);
    }
    auto* stack = Allocate<host::InventoryStack>();
    stack->vtable = TableAddress(InventoryStackVtable());
    stack->refCount = 1;
    stack->count = count;
    stack->flags = flags;
    stack->extraData = withExtraData ? NewExtraDataList() : nullptr;
    // Follows the address of each link rather than the stack, so an entry without stacks and the
    // end of a long chain are handled alike. New stacks go last, which keeps the chain in the
    // order they were added.
    host::InventoryStack** link = &list->items.elements[entry].firstStack;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = stack;
    // Remembers the entry by index, which stays right when AddInventoryEntry moves the array.
    items_->stacks[stack] = {reference, entry};
    return stack;
}

// Makes the list the first time something needs it, so the setters below also work on a stack
// added without extra data.
host::ExtraDataList* World::MakeStackExtraData(host::InventoryStack* stack) {
    CheckStack(stack);
    if (stack->extraData == nullptr) {
        stack->extraData = NewExtraDataList();
    }
    return stack->extraData;
}

void World::SetStackDisplayText(host::InventoryStack* stack, std::string_view text) {
    // An item already in the list is reused, so a second call replaces the text.
    auto* display = reinterpret_cast<host::ExtraTextDisplay*>(FindOrAddExtraInList(
        MakeStackExtraData(stack), extra_type::kTextDisplay, sizeof(host::ExtraTextDisplay)));
    display->name = MakeString(text);
    display->customNameLength = static_cast<std::uint16_t>(text.size());
}

void World::SetStackInstance(host::InventoryStack* stack, host::InstanceData* instance) {
    if (instance != nullptr) {
        CheckInstance(instance);
    }
    auto* data = reinterpret_cast<host::ExtraInstanceData*>(FindOrAddExtraInList(
        MakeStackExtraData(stack), extra_type::kInstanceData, sizeof(host::ExtraInstanceData)));
    // Goes from the stack to its place, then to the entry in the array as it now stands, to find
    // the item the instance data belongs to.
    const WorldItems::StackPlace& place = items_->stacks.at(stack);
    data->base = place.owner->inventory->items.elements[place.entry].object;
    // No count is added for this pointer. The count given to AddInstanceData has to include the
    // list's hold where a test depends on it.
    data->instance = instance;
}

// Filed under the extra-data list, not the stack, because StackCharge is handed only the list.
// Conditions and values follow the same rule.
void World::SetStackCharge(host::InventoryStack* stack, std::int32_t charge) {
    items_->stackCharges[MakeStackExtraData(stack)] = charge;
}

void World::SetStackCondition(host::InventoryStack* stack, float condition) {
    items_->stackConditions[MakeStackExtraData(stack)] = condition;
}

void World::SetStackValue(host::InventoryStack* stack, std::int32_t value) {
    items_->stackValues[MakeStackExtraData(stack)] = value;
}

// Filed under the stack itself, which is what ItemDamageList receives, so no extra data is made.
// Setting an empty list matters: it hides the item's own list for this stack.
void World::SetStackDamageList(host::InventoryStack* stack,
                               std::vector<host::DamageAmount> amounts) {
    CheckStack(stack);
    items_->stackDamageLists[stack] = std::move(amounts);
}

void World::SetStackResistanceList(host::InventoryStack* stack,
                                   std::vector<host::DamageAmount> amounts) {
    CheckStack(stack);
    items_->stackResistanceLists[stack] = std::move(amounts);
}

void World::LockInventoryForReading(host::Reference* reference) {
    TakeForReading(MakeInventory(reference)->lock, kInventoryLock);
}

// Goes through the same list as the matching lock call, since MakeInventory returns the existing
// one. A read hold must be given back here and a write hold by UnlockInventoryForWriting.
void World::UnlockInventoryForReading(host::Reference* reference) {
    GiveBackReading(MakeInventory(reference)->lock, kInventoryLock);
}

void World::LockInventoryForWriting(host::Reference* reference) {
    TakeForWriting(MakeInventory(reference)->lock, kInventoryLock);
}

void World::UnlockInventoryForWriting(host::Reference* reference) {
    GiveBackWriting(MakeInventory(reference)->lock, kInventoryLock);
}

void World::HoldInventoryLock(host::Reference* reference, LockHold hold,
                              std::uint32_t milliseconds) {
    if (milliseconds > kMostHoldMilliseconds) {
        StopSimulation("world", "a game thread holds %s at most %u milliseconds, not %u",
                       kInventoryLock, kMostHoldMilliseconds, milliseconds);
    }
    // One holder per reference. The entry stays in the map even once its hold has ended, until
    // ~InventoryHoldsLetGo clears it, and a new hold on that reference is refused until then.
    if (inventoryLockHolders_.contains(reference)) {
        StopSimulation("world", "a game thread already holds reference %08X's inventory list",
                       reference->form.formId);
    }
    // The list is made on the calling thread before the holder is created, so the holder is given
    // a lock that already exists.
    host::InventoryList* inventory = MakeInventory(reference);
    inventoryLockHolders_.emplace(
        reference,
        std::make_unique<LockHoldingThread>(
            inventory->lock, hold, std::chrono::milliseconds(milliseconds), kInventoryLock));
}

// False both when no holder was made for the reference and when there is one that does not hold
// the lock at the moment.
bool World::InventoryLockHeld(const host::Reference* reference) const {
    const auto found = inventoryLockHolders_.find(reference);
    return found != inventoryLockHolders_.end() && found->second->Holding();
}

// Starts the countdown of the holders that exist now; one added later in this object's lifetime is
// not started by it.
World::InventoryHoldsLetGo::InventoryHoldsLetGo(World& world) : world_(world) {
    for (const auto& [reference, holder] : world_.inventoryLockHolders_) {
        holder->StartCountdown();
    }
}

// Clearing the map destroys the holders, after which the references can be held again.
World::InventoryHoldsLetGo::~InventoryHoldsLetGo() {
    world_.inventoryLockHolders_.clear();
}

// An empty function removes the witness, since ItemCall tests for that before calling.
void World::SetItemCallWitness(std::function<void()> witness) {
    items_->itemCallWitness = std::move(witness);
}

// --- Instance data ---

host::InstanceData* World::AddInstanceData(host::FormType kind, std::uint32_t count) {
    // The count is the caller's choice, including 0; but the item functions refuse instance data
    // at 0, so use at least 1 for data they are to read.
    auto* instance = Allocate<host::InstanceData>(InstanceDataSize(kind));
    instance->vtable = TableAddress(InstanceDataVtable());
    instance->refCount = count;
    items_->instances[instance] = {kind, 0};
    return instance;
}

// Gives 0 or 1, since DestroyInstanceData stops on a second call before counting it.
int World::InstanceDestroyCalls(const host::InstanceData* instance) const {
    CheckInstance(instance);
    return items_->instances.at(instance).destroyCalls;
}

host::InstanceData* World::OwnInstanceDataOf(const host::Form* form) const {
    CheckWorldForm(*this, form);
    // The mark wins over the kind, so it has to be tested before the switch.
    if (items_->withoutOwnInstance.contains(form)) {
        return nullptr;
    }
    auto* item = const_cast<host::Form*>(form);
    switch (form->formType) {
        case form_type::kWeapon:
            return &reinterpret_cast<host::Weapon*>(item)->instance.header;
        case form_type::kArmor:
            return &reinterpret_cast<host::Armor*>(item)->instance.header;
        default:
            return nullptr;
    }
}

// Only changes what OwnInstanceDataOf answers. The data inside the form stays set up and is still
// known to the world.
void World::SetNoOwnInstanceData(host::Form* form) {
    CheckWorldForm(*this, form);
    items_->withoutOwnInstance.insert(form);
}

// Counts constructor calls, not records alive: filling the same record twice gives 2.
int World::ObjectInstancesMade() const {
    return items_->objectInstancesMade;
}

// --- Keywords ---

void World::AddKeyword(host::Form* item, host::Keyword* keyword) {
    CheckWorldForm(*this, item);
    host::KeywordComponent* keywords = KeywordsOf(item);
    if (keywords == nullptr) {
        StopSimulation("world", "form %08X: its kind has no keywords of its own", item->formId);
    }
    CheckKind(keyword, form_type::kKeyword, "a keyword");
    // The array is rebuilt one larger each time: with two keywords, a block of three is made and
    // the new one goes to index 2. Adding a keyword twice stores it twice.
    auto** grown = Allocate<host::Keyword*>((keywords->count + 1) * sizeof(host::Keyword*));
    std::copy_n(keywords->keywords, keywords->count, grown);
    grown[keywords->count] = keyword;
    keywords->keywords = grown;
    ++keywords->count;
}

// --- What the item functions give ---

void World::SetWeaponStats(host::Form* weapon, const host::InstanceData* instance,
                           WeaponStats stats) {
    CheckKind(weapon, form_type::kWeapon, "a weapon");
    if (instance != nullptr) {
        CheckInstance(instance);
    }
    // Null is a separate key for the weapon without instance data. Figures needed both with and
    // without an instance must be set for each.
    items_->weaponStats[{weapon, instance}] = stats;
}

void World::SetMeleeSpeed(host::Form* weapon, std::int32_t number) {
    CheckKind(weapon, form_type::kWeapon, "a weapon");
    items_->meleeSpeeds[weapon] = number;
}

void World::SetDamageList(host::Form* item, std::vector<host::DamageAmount> amounts) {
    CheckWorldForm(*this, item);
    items_->damageLists[item] = std::move(amounts);
}

void World::SetResistanceList(host::Form* item, std::vector<host::DamageAmount> amounts) {
    CheckWorldForm(*this, item);
    items_->resistanceLists[item] = std::move(amounts);
}

// Includes freed blocks, because HostArrayFree marks an entry and does not remove it. With 5
// handed out and 2 live, 3 were freed.
int World::HostArraysHandedOut() const {
    return static_cast<int>(items_->hostArrays.size());
}

int World::LiveHostArrays() const {
    return static_cast<int>(std::count_if(items_->hostArrays.begin(), items_->hostArrays.end(),
                                          [](const auto& block) { return block.second; }));
}

void World::SetMaxCondition(host::Form* armor, std::int32_t condition) {
    CheckKind(armor, form_type::kArmor, "an armour");
    items_->maxConditions[armor] = condition;
}

void World::SetInstanceMaxCondition(const host::InstanceData* instance, std::int32_t condition) {
    CheckInstance(instance);
    // ArmorMaxCondition is what reads this figure, so instance data made for another kind is
    // refused.
    if (items_->instances.at(instance).kind != form_type::kArmor) {
        StopSimulation("world", "%p is not an armour's instance data",
                       static_cast<const void*>(instance));
    }
    items_->instanceMaxConditions[instance] = condition;
}

void World::SetItemValue(host::Form* item, std::int32_t value) {
    CheckWorldForm(*this, item);
    items_->itemValues[item] = value;
}

void World::SetBaseWeight(host::Form* item, float weight) {
    CheckWorldForm(*this, item);
    items_->baseWeights[item] = weight;
}

void World::SetInstanceWeight(const host::InstanceData* instance, float weight) {
    CheckInstance(instance);
    items_->instanceWeights[instance] = weight;
}

// ActorItemWeight multiplies the base weight by this for whatever item the actor carries; an actor
// without a factor counts as 1.0.
void World::SetCarriedWeightFactor(host::Actor* actor, float factor) {
    CheckKind(actor, form_type::kActor, "an actor");
    items_->carriedWeightFactors[actor] = factor;
}

}  // namespace sim
