#pragma once
// The simulated game's world: forms, references and actors, files and the data handler, built
// from the plugin's own host layouts and owned here. A world lays out the runtime of the image it
// lives in, installs the host functions that read it and points the image's globals at it.
// One world at a time: the host functions reach it through a process-wide pointer, and its host
// objects lie in the one world arena (see world_arena.h), at the same addresses in every run.
//
// Builder calls that break the world's rules (a form ID used twice, a name on a kind without a
// full-name component, ...) stop the process with a message: they are mistakes in a test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/layouts/camera.h"
#include "host/layouts/extra_data.h"
#include "host/layouts/files.h"
#include "host/layouts/forms.h"
#include "host/layouts/references.h"
#include "image/host_image.h"
#include "locks/lock_holding_thread.h"
#include "world/world_arena.h"

namespace sim {

struct WorldItems;

// A loaded file is regular or light; an inactive file sits in the data folder without loading.
enum class FileKind { Regular, Light, Inactive };

// Whether `name` can be a file name: 1 to 259 characters, no NUL.
bool IsValidFileName(std::string_view name);
// File names in the order of a directory listing: compared as Windows compares them, without
// regard to case. Two names neither of which comes first are the same file.
bool FileNameLess(std::string_view a, std::string_view b);
struct FileNameOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return FileNameLess(a, b); }
};

// The characters a pooled string stands for, following link entries; "" for the null handle.
const char* PooledStringText(host::PooledString string);

class World {
public:
    // The count word a new reference starts with: the world's own hold on it.
    static constexpr std::uint32_t kInitialCountWord = 1;

    explicit World(HostImage& image);
    // A world in memory of `arena`, which must be zeroed and outlive it.
    World(HostImage& image, WorldArena& arena);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    HostImage& Image() const { return image_; }
    Runtime GetRuntime() const { return image_.GetRuntime(); }
    // The memory of every host object of the game, the world's and its neighbours' (the menus).
    WorldArena& Arena() { return arena_; }

    // The most files each loaded table holds; inactive files are in none.
    static constexpr std::size_t kMaxRegularFiles = 255;
    static constexpr std::size_t kMaxLightFiles = 4096;

    // Files, in load order. A regular file takes the next load-order number, a light file the
    // next light-file number, an inactive file none (it is only in the list of all files).
    // Runtime 1.9.4 has no light files: there every loaded file is regular.
    host::FileRecord* AddFile(std::string_view name, FileKind kind = FileKind::Regular);
    // A load-order or light-file number whose slot in the loaded table holds no record.
    void AddEmptyLoadSlot(FileKind kind = FileKind::Regular);
    // The table a file of the kind loads into under this runtime (Inactive: none), the numbers
    // taken in it, and how many it can hold.
    FileKind TableOf(FileKind kind) const;
    std::size_t LoadedSlots(FileKind kind) const;
    static std::size_t MaxLoadedSlots(FileKind kind);

    // A per-thread copy: a distinct record with the same name and identity (compile and
    // light-file index); its other bytes, padding included, are its own.
    host::FileRecord* MakeThreadCopy(const host::FileRecord* file);
    // A record of its own with the identity given, in no table and not in the list of all files.
    host::FileRecord* MakeFileRecord(std::string_view name, std::uint8_t compileIndex,
                                     std::uint16_t lightIndex = 0);

    // The list of all files is in directory order (FileNameLess) unless an order is given.
    // A node without a record: first in directory order, at the end of a given order.
    void AddEmptyFileListNode();
    // Every file of the list once, in this order, null for a node without a record. Files added
    // later go at its end.
    void SetFileListOrder(const std::vector<host::FileRecord*>& order);
    // The list of all files as published, null for a node without a record.
    const std::vector<host::FileRecord*>& FileList() const { return fileList_; }
    // A file of the list by name, compared without regard to case as Windows does.
    host::FileRecord* FindFile(std::string_view name) const;

    host::PooledString MakeString(std::string_view text);
    // A string whose handle reaches the characters through `links` link entries.
    host::PooledString MakeLinkedString(std::string_view text, int links = 1);

    // References and actors come from AddReference and AddActor, not from AddForm.
    host::Form* AddForm(host::FormType type, std::uint32_t formId);
    host::Npc* AddNpc(std::uint32_t formId, std::string_view name = {});
    // `base` may be any world form, or null.
    host::Reference* AddReference(std::uint32_t formId, host::Form* base);
    host::Actor* AddActor(std::uint32_t formId, host::Npc* base);

    host::Form* FindForm(std::uint32_t formId) const;
    // Every form, references included, by form ID.
    std::vector<host::Form*> Forms() const;
    // The kind a form was made as; none for an address that is not a world form.
    std::optional<host::FormType> KindOf(const void* object) const;

    // The form's full-name component; null when its kind has none.
    host::FullNameComponent* FullNameOf(const host::Form* form) const;
    void SetFullName(host::Form* form, std::string_view name);
    void SetFullName(host::Form* form, host::PooledString name);

    // The files that hold the form, defining file first, last change last. An empty vector gives
    // a present but empty list; a form that is never given one has none (null).
    void SetFiles(host::Form* form, const std::vector<host::FileRecord*>& files);

    // The text the full-name component's name operation gives, when the game shows a name other
    // than the stored one; by default the operation gives the stored name.
    void SetShownFullName(host::Form* form, std::string_view text);
    // The shown text set for this component, or null.
    const char* ShownFullName(const host::FullNameComponent* fullName) const;

    // Adds an extra-data item of the type, zeroed beyond its header, at the end of the list.
    template <typename Item>
    Item* AddExtra(host::Reference* reference, host::ExtraType type) {
        return reinterpret_cast<Item*>(AddExtraItem(reference, type, sizeof(Item)));
    }
    // Leveled-creature data naming the actor base the leveled list chose (null: data present
    // with no base set). A second call changes the same item.
    host::ExtraLeveledCreature* SetLeveledBase(host::Reference* reference, host::Npc* base);
    // Display-text data whose name replaces the display name, even when empty.
    host::ExtraTextDisplay* SetDisplayText(host::Reference* reference, std::string_view text);
    host::ExtraTextDisplay* SetDisplayText(host::Reference* reference, host::PooledString text);
    // Whether the list is one the world made (a reference's); the game trusts any it is given.
    bool IsExtraDataList(const host::ExtraDataList* list) const;

    // What the host's display-name function gives: by default the base's full name (null when
    // the base has no full-name component), else the text set here, or null after SetNoDisplayName.
    void SetDisplayName(host::Reference* reference, std::string_view name);
    void SetNoDisplayName(host::Reference* reference);
    const char* DisplayNameOf(const host::Reference* reference) const;
    // How often the host's display-name function ran, from the plugin or from the game's code.
    int DisplayNameCalls() const { return displayNameCalls_; }
    void NoteDisplayNameCall() { ++displayNameCalls_; }
    // How often the host's extra-data search ran for each type, from the plugin or the game.
    int ExtraSearches(std::uint8_t type) const { return extraSearches_[type]; }
    void NoteExtraSearch(std::uint8_t type) { ++extraSearches_[type]; }

    // Every reference gets a handle in the handle table when it is added.
    std::uint32_t HandleOf(const host::Reference* reference) const;
    host::Reference* LookUpHandle(std::uint32_t handle) const;
    // Drops the reference from the handle table: a console selection of it goes stale.
    void InvalidateHandle(const host::Reference* reference);

    void SelectInConsole(const host::Reference* reference);
    void ClearConsoleSelection();
    // What the console's handle names now, without touching any count; null when nothing.
    host::Reference* SelectedReference() const;

    // The actor-value form the game always holds for health, and the game's table of well-known
    // actor values that points at it.
    static constexpr std::uint32_t kHealthFormId = 0x000002D4;
    host::Form* HealthActorValue() const { return health_; }
    const void* WellKnownActorValues() const { return wellKnownActorValues_; }

    // What the host's level function gives for the actor (1 until set).
    void SetActorLevel(host::Actor* actor, std::uint16_t level);
    std::uint16_t ActorLevelOf(const host::Actor* actor) const;
    // The current value the actor-value owner part gives for an actor-value form of the world
    // (0 until set).
    void SetActorValue(host::Actor* actor, host::Form* actorValue, float current);
    float CurrentActorValue(const host::Reference* reference, const host::Form* actorValue) const;

    // --- Actor values and active effects (world_actor_values.cpp, world_magic.cpp) ---

    // An actor-value form of the kind. `name` becomes its full name, which the game's
    // display-name function for actor values gives; without one that function gives null.
    host::ActorValueInfo* AddActorValue(std::uint32_t formId, host::ActorValueKind kind,
                                        std::string_view name = {});
    // The name an actor-value form keeps besides its full name (a C string); null until set.
    void SetStoredName(host::ActorValueInfo* actorValue, std::string_view name);
    // What the game's display-name function gives for an actor-value form of the world.
    const char* ActorValueDisplayNameOf(const host::ActorValueInfo* actorValue) const;
    // From now on that function gives each name in one buffer that its next call overwrites
    // (names of up to 255 bytes), so a caller that keeps the text instead of copying it reads
    // the last name asked for.
    void GiveActorValueNamesInOneBuffer();
    // Appends a pair to the actor-value list the actor stores. The form ID is kept as given,
    // whether or not it names an actor-value form.
    void AddStoredActorValue(host::Actor* actor, std::uint32_t formId, float value);

    // The list the actor's magic-target part gives: null until made.
    host::ActiveEffectList* MakeActiveEffectList(host::Actor* actor);
    host::ActiveEffectList* ActiveEffectListOf(const host::Actor* actor) const;
    // Appends an active effect applied by `source` (may be null), with an effect item naming
    // `effect` (may be null); the list is made when the actor has none.
    host::ActiveEffect* AddActiveEffect(host::Actor* actor, host::MagicEffect* effect,
                                        host::MagicItem* source = nullptr);
    // Appends an active effect without an effect item.
    host::ActiveEffect* AddActiveEffectWithoutItem(host::Actor* actor);
    // Appends a null entry.
    void AddNullActiveEffect(host::Actor* actor);
    // Runs each time the game's checked cast is handed a magic effect: a test sees, or changes,
    // the world in the middle of the plugin's walk of an active-effect list.
    void SetMagicEffectCastWitness(std::function<void()> witness);
    void NoteMagicEffectCast() const;

    // --- Perks (world_perks.cpp) ---

    // An actor's process, with or without its process data. A new actor has none, as an actor
    // the game does not process.
    enum class ActorProcess { None, WithoutData, WithData };
    void SetActorProcess(host::Actor* actor, ActorProcess process);
    // A perk form with its level field.
    host::Perk* AddPerk(std::uint32_t formId, std::string_view name = {}, std::uint8_t level = 0);
    // Appends a record to those the game's perk walk hands its visitor for the actor, in order.
    // The perk may be null (a record without a perk) and may come more than once.
    void AddPerkRecord(host::Actor* actor, host::Perk* perk, std::uint8_t rank);
    const std::vector<host::PerkRank*>& PerkRecordsOf(const host::Actor* actor) const;
    // How often the game's perk walk ran.
    int PerkWalks() const { return perkWalks_; }
    void NotePerkWalk() { ++perkWalks_; }

    // --- Factions (world_factions.cpp) ---

    // A faction form; its merchant container is set on the form itself.
    host::Faction* AddFaction(std::uint32_t formId, std::string_view name = {});
    // Sets or clears the faction's vendor flag, leaving its other flags.
    void SetVendor(host::Faction* faction, bool vendor);
    // Appends a pair to the actor base's own faction list. The faction may be null and may come
    // more than once.
    void AddBaseFaction(host::Npc* npc, host::Faction* faction, std::int8_t rank);
    // Appends a pair to the reference's faction-changes extra data, made when it has none.
    host::ExtraFactionChanges* AddFactionChange(host::Reference* reference, host::Faction* faction,
                                                std::int8_t rank);

    // --- Equipment and the player camera (world_equipment.cpp) ---

    // The actor with this form ID is laid out as the player character, with room for its
    // first-person equipment data.
    static constexpr std::uint32_t kPlayerFormId = 0x00000014;

    // The actor's equipment data, made with every slot empty on first use (a new actor has none).
    host::EquipmentData* MakeEquipment(host::Actor* actor);
    // The player's first-person equipment data, made empty on first use; the player only.
    host::EquipmentData* MakeFirstPersonEquipment(host::Actor* player);
    // Places `item` (a world form, or null to empty the slot) in slot 0 to 43.
    void Equip(host::EquipmentData* equipment, std::size_t slot, host::Form* item);

    // The player camera the camera global points to. A new world has a camera in third person;
    // None leaves the global null.
    enum class CameraView { None, FirstPerson, ThirdPerson };
    void SetCameraView(CameraView view);

    // --- Inventory and items (world_items.cpp, world_item_functions.cpp) ---

    // The reference's inventory list, made empty on first use (a new reference has none).
    host::InventoryList* MakeInventory(host::Reference* reference);
    // Appends an entry for `item` (a world form, or null) with no stack, making the list if
    // needed; gives the entry's index. The entries' array grows as the game's does, so a pointer
    // to an entry is good only until the next entry is added.
    std::size_t AddInventoryEntry(host::Reference* reference, host::Form* item);
    // Appends a stack of `count` items to entry `entry`, with its flag word (the three lowest
    // bits are the equipped bits) and, when asked, an empty extra-data list.
    host::InventoryStack* AddStack(host::Reference* reference, std::size_t entry,
                                   std::int32_t count = 1, std::uint16_t flags = 0,
                                   bool withExtraData = false);
    // The stack's extra-data list, made empty when it has none.
    host::ExtraDataList* MakeStackExtraData(host::InventoryStack* stack);
    // Display-text extra data (type 0x99) on the stack, whose name is the stack's own name.
    void SetStackDisplayText(host::InventoryStack* stack, std::string_view text);
    // Instance-data extra data (type 0xBA) on the stack naming `instance`.
    void SetStackInstance(host::InventoryStack* stack, host::InstanceData* instance);
    // What the game's charge and condition functions give for the stack's extra-data list (made
    // if needed); 0 until set.
    void SetStackCharge(host::InventoryStack* stack, std::int32_t charge);
    void SetStackCondition(host::InventoryStack* stack, float condition);
    // What the stack gives in place of its item's own: the value the game's value function
    // gives for the stack's extra-data list (made if needed), and the damage and resistance
    // lists its list functions build for the stack.
    void SetStackValue(host::InventoryStack* stack, std::int32_t value);
    void SetStackDamageList(host::InventoryStack* stack, std::vector<host::DamageAmount> amounts);
    void SetStackResistanceList(host::InventoryStack* stack,
                                std::vector<host::DamageAmount> amounts);

    // Instance data laid out for the kind (Weapon and Armor have their own layouts; any other
    // kind gets the bare header), starting with `count` holds on it.
    host::InstanceData* AddInstanceData(host::FormType kind, std::uint32_t count = 1);
    // How often the instance data's destroy slot ran (always with 1, at a count of 0).
    int InstanceDestroyCalls(const host::InstanceData* instance) const;
    // The form's own instance data, as the form's slot 87 gives it: a weapon's and an armour's
    // embedded instance data, null for other kinds. After SetNoOwnInstanceData the slot gives
    // null for that form.
    host::InstanceData* OwnInstanceDataOf(const host::Form* form) const;
    void SetNoOwnInstanceData(host::Form* form);
    // How many object instance records the game's constructor has filled in.
    int ObjectInstancesMade() const;

    // The game's keywords for charged ammunition and for armour with a condition, made with the
    // world like the health actor value, and what the game's two keyword functions give.
    static constexpr std::uint32_t kChargedAmmoKeywordId = 0x0010B5C2;
    static constexpr std::uint32_t kConditionArmorKeywordId = 0x0010B5C3;
    host::Keyword* ChargedAmmoKeyword() const { return chargedAmmoKeyword_; }
    host::Keyword* ConditionArmorKeyword() const { return conditionArmorKeyword_; }
    // Appends a keyword to the item's keyword component (weapons, armour, ammunition).
    void AddKeyword(host::Form* item, host::Keyword* keyword);

    // What the game's weapon functions give for the weapon with this instance data (null: none
    // at all); 0 until set. The ranged speed is keyed by the instance data the plugin passes,
    // range and accuracy by the object instance's.
    struct WeaponStats {
        float rangedSpeed = 0.0f;
        float range = 0.0f;
        float accuracy = 0.0f;
    };
    void SetWeaponStats(host::Form* weapon, const host::InstanceData* instance, WeaponStats stats);
    // The melee speed number of a weapon (0 until set). Runtime 1.9.4's function that turns a
    // number into a speed gives 0.70, 0.85, 1.00, 1.15, 1.30 for the numbers 0 to 4 and stops
    // the process for any other.
    void SetMeleeSpeed(host::Form* weapon, std::int32_t number);
    // The damage and resistance lists the game builds for an item, in the game's order, for a
    // stack without lists of its own (empty until set).
    void SetDamageList(host::Form* item, std::vector<host::DamageAmount> amounts);
    void SetResistanceList(host::Form* item, std::vector<host::DamageAmount> amounts);
    // Storage the game's list functions handed out, and how much of it is not freed yet.
    int HostArraysHandedOut() const;
    int LiveHostArrays() const;
    // The maximum condition of an armour (0 until set), and with this armour instance data (the
    // armour's own until set).
    void SetMaxCondition(host::Form* armor, std::int32_t condition);
    void SetInstanceMaxCondition(const host::InstanceData* instance, std::int32_t condition);
    // The value of an item, for no extra-data list or one without a value of its own (0 until
    // set).
    void SetItemValue(host::Form* item, std::int32_t value);
    // The base weight of an item with no instance data, and with this instance data (the item's
    // own base weight until set); 0 until set.
    void SetBaseWeight(host::Form* item, float weight);
    void SetInstanceWeight(const host::InstanceData* instance, float weight);
    // The actor's weight-of-an-item slot gives the base weight it is handed times this factor
    // (1 until set).
    void SetCarriedWeightFactor(host::Actor* actor, float factor);

    // The game's users of the reference's inventory list take its read-write lock on the
    // calling thread as the game's own code does: readers share it, a writer holds it alone and
    // may take it again. The plugin must wait for either.
    void LockInventoryForReading(host::Reference* reference);
    void UnlockInventoryForReading(host::Reference* reference);
    void LockInventoryForWriting(host::Reference* reference);
    void UnlockInventoryForWriting(host::Reference* reference);
    // Another of the game's threads holds the reference's inventory list's lock (made if
    // needed): it takes it for reading or for writing before this returns, and lets go
    // `milliseconds` after the console's next "GetExtraData" call began (InventoryHoldsLetGo), or
    // when that call or the world ends, whichever comes first. One such hold per list.
    // Well short of the ten seconds after which the game's own takers give up on a lock.
    static constexpr std::uint32_t kMostHoldMilliseconds = 5000;
    void HoldInventoryLock(host::Reference* reference, LockHold hold, std::uint32_t milliseconds);
    // The threads of those holds that have not ended, and whether the reference's still holds.
    std::size_t InventoryLockHolders() const { return inventoryLockHolders_.size(); }
    bool InventoryLockHeld(const host::Reference* reference) const;
    // For its life, the console's "GetExtraData" call: each hold lets go its milliseconds after
    // this is made, and every hold ends, its thread with it, when this goes.
    class InventoryHoldsLetGo {
    public:
        explicit InventoryHoldsLetGo(World& world);
        ~InventoryHoldsLetGo();
        InventoryHoldsLetGo(const InventoryHoldsLetGo&) = delete;
        InventoryHoldsLetGo& operator=(const InventoryHoldsLetGo&) = delete;

    private:
        World& world_;
    };
    // Runs at the start of every item function of the game (the ones the item details call):
    // a test sees, or changes, the world in the middle of the plugin's walk.
    void SetItemCallWitness(std::function<void()> witness);
    // The game's side of the items, for its item functions (world_items.h).
    WorldItems& Items() { return *items_; }
    const WorldItems& Items() const { return *items_; }

    // What the host's place functions give for the reference (null until set).
    void SetCurrentLocation(host::Reference* reference, host::Location* location);
    void SetWorldspace(host::Reference* reference, host::Worldspace* worldspace);
    void SetEncounterZone(host::Reference* reference, host::EncounterZone* zone);
    host::Location* CurrentLocationOf(const host::Reference* reference) const;
    host::Worldspace* WorldspaceOf(const host::Reference* reference) const;
    host::EncounterZone* EncounterZoneOf(const host::Reference* reference) const;

    // Whether the address is a reference or actor of this world.
    bool IsReference(const void* object) const;

    // Accounting of the count word and the destroy slot, for tests of the plugin's holds.
    std::uint32_t CountWord(const host::Reference* reference) const;
    void SetCountWord(host::Reference* reference, std::uint32_t word);
    int DestroyCalls(const host::Reference* reference) const;
    // Called by the handle part's destroy slot.
    void NoteDestroyed(const host::Reference* reference);

private:
    enum class DisplayNameRule { FromBase, Text, None };

    World(HostImage& image, WorldArena* arena);  // null: an arena of its own

    struct ReferenceState {
        std::uint32_t handle = 0;
        DisplayNameRule rule = DisplayNameRule::FromBase;
        std::string displayName;
        int destroyCalls = 0;
        std::uint16_t level = 1;
        std::map<const host::Form*, float> actorValues;
        host::Location* location = nullptr;
        host::Worldspace* worldspace = nullptr;
        host::EncounterZone* encounterZone = nullptr;
    };

    void* Allocate(std::size_t size);
    template <typename T>
    T* Allocate(std::size_t size = sizeof(T)) {
        return static_cast<T*>(Allocate(size));
    }

    host::Form* MakeForm(host::FormType type, std::uint32_t formId);
    host::Form* MakeForm(host::FormType type, std::uint32_t formId, std::size_t size);
    host::Reference* MakeReference(host::FormType type, std::uint32_t formId, host::Form* base);
    ReferenceState& StateOf(const host::Reference* reference);
    const ReferenceState& StateOf(const host::Reference* reference) const;
    host::ExtraDataItem* AddExtraItem(host::Reference* reference, host::ExtraType type,
                                      std::size_t size);
    host::ExtraDataItem* AddExtraItemToList(host::ExtraDataList* list, host::ExtraType type,
                                            std::size_t size);
    host::ExtraDataItem* FindOrAddExtraInList(host::ExtraDataList* list, host::ExtraType type,
                                              std::size_t size);
    host::ExtraDataList* NewExtraDataList();
    // Equipment, camera and items (world_equipment.cpp, world_items.cpp).
    void MakeCamera();
    void SetUpItemForm(host::Form* form);
    void CheckStack(const host::InventoryStack* stack) const;
    void CheckInstance(const host::InstanceData* instance) const;
    host::ExtraDataItem* FindOrAddExtra(host::Reference* reference, host::ExtraType type,
                                        std::size_t size);
    void AddToFileList(host::FileRecord* file);
    void CheckKind(const void* object, host::FormType kind, const char* what) const;
    void PublishFiles();

    HostImage& image_;
    std::unique_ptr<WorldArena> ownArena_;  // null when the arena is given
    WorldArena& arena_;                     // every host object of the world

    char* actorValueNameBuffer_ = nullptr;  // in the arena; null: names stay where they are
    std::map<std::uint32_t, host::Form*> formsById_;
    std::unordered_map<const void*, host::FormType> kinds_;
    std::unordered_map<const host::FullNameComponent*, std::string> shownFullNames_;
    std::unordered_map<const host::Reference*, ReferenceState> references_;
    std::unordered_map<std::uint32_t, host::Reference*> handles_;
    std::unordered_set<const host::ExtraDataList*> extraDataLists_;
    std::uint32_t nextHandle_;
    int displayNameCalls_ = 0;
    std::array<int, 256> extraSearches_{};
    host::Form* health_ = nullptr;
    void* wellKnownActorValues_ = nullptr;
    // Actor values and active effects.
    std::unordered_map<const host::Actor*, host::ActiveEffectList*> activeEffectLists_;
    std::function<void()> magicEffectCastWitness_;
    // Perks.
    std::unordered_map<const host::Actor*, std::vector<host::PerkRank*>> perkRecords_;
    int perkWalks_ = 0;

    // Equipment and items: see world_equipment.cpp and world_items.cpp.
    host::Keyword* chargedAmmoKeyword_ = nullptr;
    host::Keyword* conditionArmorKeyword_ = nullptr;
    host::PlayerCamera* camera_ = nullptr;
    std::unordered_set<const host::EquipmentData*> equipmentData_;
    std::unique_ptr<WorldItems> items_;

    void* dataHandler_ = nullptr;              // the runtime's data handler shape
    std::vector<host::FileRecord*> fileList_;  // the list of all files; null: no record
    std::map<std::string, host::FileRecord*, FileNameOrder> filesByName_;
    bool fileListOrderGiven_ = false;
    std::vector<host::FileRecord*> regular_;  // by load-order number; null: an empty slot
    std::vector<host::FileRecord*> light_;    // by light-file number; null: an empty slot
    std::vector<host::HostListNode<host::FileRecord>*> fileNodes_;  // the nodes after the head

    // Last, so that the holds end before anything of the world goes.
    std::map<const host::Reference*, std::unique_ptr<LockHoldingThread>> inventoryLockHolders_;
};

// The world the installed host functions read; null when there is none.
World* CurrentWorld();

}  // namespace sim
