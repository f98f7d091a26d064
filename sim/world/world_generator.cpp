/*
 * Fills a World with random but repeatable content from a seed: files, places, actor data, magic,
 * items, actor bases and references, and finally a console selection. One random engine drives
 * every choice, so a draw added, removed or moved changes all that follows it for the same seed.
 * Later steps pick from pools of pointers that earlier steps filled, which fixes the order in Run.
 * Item and inventory details are first written as scenario entries that name forms by ID, then
 * handed to the scenario builders. Values are often extreme on purpose: NaN, names past the
 * buffer, numbers past a table's end.
 */
#include "world/world_generator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_numbers.h"
#include "host/layouts/actor_data.h"
#include "host/layouts/magic.h"
#include "host/layouts/places.h"
#include "world/scenario_items.h"

namespace sim {

using namespace game_numbers;

namespace {

using host::FormType;
using scenario_reading::EquipmentEntry;
using scenario_reading::InstanceEntry;
using scenario_reading::InventoryEntry;
using scenario_reading::ItemFormEntry;
using scenario_reading::ReferenceItemsEntry;
using scenario_reading::StackEntry;
using scenario_reading::StackExtraEntry;

// The plugin's text buffer holds 259 characters: names reach past it.
constexpr std::size_t kLongestName = 700;
// NewFileName draws up to exactly this many characters and no more, unlike form names, which go
// past the buffer.
constexpr std::size_t kLongestFileName = 259;
// NewFormId refuses this ID, so it stays free until AddActorData decides whether a form gets it
// and of which kind.
constexpr std::uint32_t kActionPointsFormId = 0x000002D5;

// Plain kinds a reference's base or an equipped item may be besides the described ones.
constexpr FormType kPlainKinds[] = {
    form_type::kActivator, form_type::kContainer, form_type::kDoor,      form_type::kStatic,
    form_type::kMiscItem,  form_type::kKeyword,   form_type::kObjectMod, form_type::kIngredient};
// Ingredients are in both lists. One made by AddMagic goes into magicItems_ and can be the source
// of an active effect, while one made by AddPlainForms goes into plain_ and can't.
constexpr FormType kMagicItemKinds[] = {form_type::kSpell, form_type::kEnchantment,
                                        form_type::kPotion, form_type::kScroll,
                                        form_type::kIngredient};

// Holds the engine and the pools for one run. The pools are plain pointers to objects the World
// made; nothing here frees them.
class Generator {
public:
    // The world is kept by reference and must outlive the generator; the options are copied.
    Generator(std::uint64_t seed, World& world, const GeneratorOptions& options)
        : random_(seed), world_(world), options_(options) {}

    // The order matters. Files come first because NewFormId reads the slot counts and MaybeFiles
    // reads files_. Actor data precedes magic, whose effects point at actor values, and references
    // come after everything they can wear, carry or stand in. Merchant containers wait for the
    // references, and the selection comes last because it picks one of them.
    void Run() {
        AddFiles();
        AddPlaces();
        AddActorData();
        AddMagic();
        AddItems();
        AddPlainForms();
        AddNpcs();
        AddReferences();
        SetMerchantContainers();
        world_.SetCameraView(static_cast<World::CameraView>(Below(3)));
        Select();
    }

private:
    // --- Drawing ---

    std::uint64_t Next() { return random_(); }
    // 0 to n - 1; modulo keeps it the same on every standard library.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
    // Draws 0 to 99, so 0 never succeeds and 100 always does. The percentage must not be negative:
    // the cast would turn -1 into a huge number and the test would always pass.
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    template <typename T>
    T* PickOrNull(const std::vector<T*>& pool, int nullPercent = 10) {
        // An empty pool gives null without drawing anything; otherwise one draw decides on null
        // and a second picks the element. Callers therefore get null more often than their
        // percentage when the pool may be empty.
        return pool.empty() || Chance(nullPercent) ? nullptr : pool[Below(pool.size())];
    }
    template <typename T, std::size_t N>
    T PickOf(const T (&values)[N]) {
        // The array length is part of the type, so N is at least 1 and the index is always valid.
        return values[Below(N)];
    }

    // Bytes 1 to 255 (no NUL: the game's strings end at one), '%' among them often.
    std::string Text(std::size_t length) {
        // One draw in ten gives '%', six give a lower-case letter and three give any byte from 1
        // to 255, which may be a control character or lie outside ASCII.
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t kind = Below(10);
            if (kind == 0) {
                text += '%';
            } else if (kind < 7) {
                text += static_cast<char>('a' + Below(26));
            } else {
                text += static_cast<char>(1 + Below(255));
            }
        }
        return text;
    }
    // Empty, short, at the buffer's edge or past it.
    std::string NameText() {
        // Case 1 gives 255 to 264 characters, on both sides of the 259 the buffer holds. Case 2
        // gives 260 to 699, always too long. The five default cases give 1 to 24.
        switch (Below(8)) {
            case 0:
                return {};
            case 1:
                return Text(255 + Below(10));
            case 2:
                return Text(260 + Below(kLongestName - 260));
            default:
                return Text(1 + Below(24));
        }
    }
    // Absent (the kind's default), empty or any name.
    void MaybeName(host::Form* form) {
        // A kind without a full-name component is left alone, and no draw is spent on it.
        if (world_.FullNameOf(form) == nullptr) {
            return;
        }
        if (Chance(80)) {
            world_.SetFullName(form, NameText());
        }
        // Drawn apart from the name above, so a form can have a shown name that differs from its
        // full name, or one without the other having been set.
        if (Chance(5)) {
            world_.SetShownFullName(form, NameText());
        }
    }

    float Number() {
        // Four of the twelve cases are special values; the other eight are ordinary numbers.
        switch (Below(12)) {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return Chance(50) ? std::numeric_limits<float>::infinity()
                                  : -std::numeric_limits<float>::infinity();
            case 2:
                return Chance(50) ? std::numeric_limits<float>::max()
                                  : std::numeric_limits<float>::lowest();
            case 3:
                return 0.0f;
            default:
                // Gives -10000.00 to 10000.00 in steps of a hundredth: a draw of 1234567 becomes
                // 234567, then 2345.67. The cast to a signed type must come before the
                // subtraction, or draws below 1000000 would wrap around to huge values.
                return static_cast<float>(static_cast<std::int64_t>(Below(2000001)) - 1000000) /
                       100.0f;
        }
    }

    // --- Form IDs ---

    // In the range of a loaded file or of one that is not there, of a light file, or made at
    // run time; never one the world holds.
    std::uint32_t NewFormId() {
        // Draws again until the ID is free. Zero, the player and the action points are refused
        // too, the last two because other steps give them out themselves. The ID is not reserved,
        // so the form must be added before the next call or both could get the same one.
        for (;;) {
            std::uint32_t formId = 0;
            const std::size_t range = Below(10);
            if (range < 6) {
                // Two more than the loaded slots: with 3 loaded, the top byte is 0 to 4, and 3 and
                // 4 belong to no loaded file. The cap of 0xFE keeps the top byte at 0xFD or below,
                // however many files there are.
                const std::size_t files = world_.LoadedSlots(FileKind::Regular) + 2;
                formId = static_cast<std::uint32_t>(Below(std::min<std::size_t>(files, 0xFE)))
                             << form_id::kLoadOrderShift |
                         static_cast<std::uint32_t>(Below(0x1000000));
            } else if (range < 8) {
                const std::size_t files = world_.LoadedSlots(FileKind::Light) + 2;
                // The count plus 2 can exceed what the light index field holds, so the mask keeps
                // the extra bits from spilling into the top byte.
                const auto light =
                    static_cast<std::uint32_t>(Below(files)) & form_id::kLightIndexMask;
                formId = form_id::kLightFile << form_id::kLoadOrderShift |
                         light << form_id::kLightIndexShift |
                         static_cast<std::uint32_t>(Below(0x1000));
            } else {
                formId = form_id::kMadeAtRunTime << form_id::kLoadOrderShift |
                         static_cast<std::uint32_t>(Below(0x1000000));
            }
            if (formId != 0 && formId != World::kPlayerFormId && formId != kActionPointsFormId &&
                world_.FindForm(formId) == nullptr) {
                return formId;
            }
        }
    }

    // The common way to make a form that is not a reference: it gets a free ID, flags in one case
    // of five, perhaps files, and a place in all_. Callers cast the result to the layout of the
    // kind, which needs the form part to come first in that layout and the type passed here to
    // match the cast.
    host::Form* NewForm(FormType type) {
        host::Form* form = world_.AddForm(type, NewFormId());
        form->flags = Chance(20) ? static_cast<std::uint32_t>(Next()) : 0;
        MaybeFiles(form);
        all_.push_back(form);
        return form;
    }

    // --- Files ---

    std::string NewFileName() {
        // Lengths are 200 to 259 in one case of ten and 1 to 20 otherwise, so a name is never
        // empty. It repeats until the world has no file of that name, which keeps lookups by name
        // unambiguous.
        for (;;) {
            const std::size_t length =
                Chance(10) ? 200 + Below(kLongestFileName - 199) : 1 + Below(20);
            std::string name = Text(length);
            if (world_.FindFile(name) == nullptr) {
                return name;
            }
        }
    }

    void AddFileOfKind(FileKind kind) {
        // Kinds in the inactive table take no load slot, so neither the limit nor the empty slot
        // applies to them. For the others a full table makes the call do nothing, which lets
        // AddFiles ask for more files than fit.
        if (world_.TableOf(kind) != FileKind::Inactive &&
            world_.LoadedSlots(kind) == World::MaxLoadedSlots(world_.TableOf(kind))) {
            return;
        }
        // An empty slot counts towards the load order but adds nothing to files_, so no form can
        // be given it as its file.
        if (world_.TableOf(kind) != FileKind::Inactive && Chance(5)) {
            world_.AddEmptyLoadSlot(kind);
            return;
        }
        files_.push_back(world_.AddFile(NewFileName(), kind));
    }

    void AddFiles() {
        // The chance is drawn only when the option is on, so the same seed gives a different world
        // with and without manyFiles.
        if (options_.manyFiles && Chance(3)) {
            // Ends only because each call takes one slot, with a file or an empty one, until the
            // regular table is full.
            while (world_.LoadedSlots(FileKind::Regular) < World::kMaxRegularFiles) {
                AddFileOfKind(FileKind::Regular);
            }
            // From 1000 up to and including kMaxLightFiles: the largest draw is kMaxLightFiles -
            // 1000.
            const std::size_t light = 1000 + Below(World::kMaxLightFiles - 999);
            for (std::size_t i = 0; i < light; ++i) {
                AddFileOfKind(FileKind::Light);
            }
        } else {
            const std::size_t count = Below(7);
            for (std::size_t i = 0; i < count; ++i) {
                AddFileOfKind(static_cast<FileKind>(Below(3)));
            }
        }
        if (Chance(10)) {
            world_.AddEmptyFileListNode();
        }
    }

    // None, an empty list, or up to four records: loaded files, per-thread copies, records of
    // their own with any identity.
    void MaybeFiles(host::Form* form) {
        // Leaves the form as it was made, which differs from the empty list that a count of 0 sets
        // below.
        if (Chance(15)) {
            return;
        }
        std::vector<host::FileRecord*> records;
        const std::size_t count = Chance(10) ? 0 : 1 + Below(4);
        for (std::size_t i = 0; i < count; ++i) {
            // Seven in ten records are files from the pool, one is a per-thread copy and two are
            // new. Without files all of them are new. Nothing stops the same file from being
            // picked twice for one form.
            const std::size_t kind = Below(10);
            if (kind < 7 && !files_.empty()) {
                records.push_back(files_[Below(files_.size())]);
            } else if (kind < 8 && !files_.empty()) {
                records.push_back(world_.MakeThreadCopy(files_[Below(files_.size())]));
            } else {
                records.push_back(world_.MakeFileRecord(NewFileName(),
                                                        static_cast<std::uint8_t>(Next()),
                                                        static_cast<std::uint16_t>(Next())));
            }
        }
        world_.SetFiles(form, records);
    }

    // --- Forms ---

    void AddPlaces() {
        // The count is drawn once, when the loop starts. Calling Below in the loop condition would
        // draw again on each pass and change both the count and the sequence.
        for (std::size_t i = Below(3); i > 0; --i) {
            auto* worldspace = reinterpret_cast<host::Worldspace*>(NewForm(form_type::kWorldspace));
            MaybeName(&worldspace->form);
            worldspaces_.push_back(worldspace);
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            auto* cell = reinterpret_cast<host::Cell*>(NewForm(form_type::kCell));
            MaybeName(&cell->form);
            cell->flags = static_cast<std::uint16_t>(Next());
            cell->worldspace = PickOrNull(worldspaces_, 40);
            cells_.push_back(cell);
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            auto* location = reinterpret_cast<host::Location*>(NewForm(form_type::kLocation));
            MaybeName(&location->form);
            location->parent = PickOrNull(locations_, 50);  // an earlier one: no cycle
            locations_.push_back(location);
        }
        for (std::size_t i = Below(3); i > 0; --i) {
            auto* zone = reinterpret_cast<host::EncounterZone*>(NewForm(form_type::kEncounterZone));
            zone->location = PickOrNull(locations_, 30);
            zone->ownerRank = static_cast<std::int8_t>(Next());
            zone->minLevel = static_cast<std::uint8_t>(Next());
            zone->maxLevel = static_cast<std::uint8_t>(Next());
            zone->flags = static_cast<std::uint8_t>(Next());
            zone->currentLevel = static_cast<std::uint16_t>(Next());
            zones_.push_back(zone);
        }
        // Locations and zones point at each other, so this link can be set only once both pools
        // are filled.
        for (host::Location* location : locations_) {
            location->encounterZone = PickOrNull(zones_, 50);
        }
        for (std::size_t i = Below(3); i > 0; --i) {
            auto* race = reinterpret_cast<host::Race*>(NewForm(form_type::kRace));
            MaybeName(&race->form);
            races_.push_back(race);
        }
    }

    std::uint32_t ActorValueKindNumber() {
        constexpr std::uint32_t kPastTheTable[] = {11, 12, 0x7FFFFFFF, 0xFFFFFFFF};
        // Four times in five a kind from 0 to 10, otherwise one of the listed numbers beyond it,
        // up to the largest 32-bit value.
        return Chance(80) ? static_cast<std::uint32_t>(Below(11)) : PickOf(kPastTheTable);
    }

    // The health value already exists in the world and goes in first, so actorValues_ is never
    // empty afterwards. Neither it nor the action points form is put in all_, so AnyBase can't
    // choose them as a base.
    void AddActorData() {
        actorValues_.push_back(reinterpret_cast<host::ActorValueInfo*>(world_.HealthActorValue()));
        if (Chance(50)) {
            // The action points the own lines show, as an actor value or as a form of another kind.
            if (Chance(80)) {
                actorValues_.push_back(world_.AddActorValue(
                    kActionPointsFormId, static_cast<host::ActorValueKind>(ActorValueKindNumber()),
                    NameText()));
            } else {
                // Not added to actorValues_, since this form is a keyword and would be misread
                // through the actor value layout.
                world_.AddForm(form_type::kKeyword, kActionPointsFormId);
            }
        }
        for (std::size_t i = Below(8); i > 0; --i) {
            host::ActorValueInfo* actorValue = world_.AddActorValue(
                NewFormId(), static_cast<host::ActorValueKind>(ActorValueKindNumber()),
                Chance(80) ? NameText() : std::string());
            MaybeFiles(&actorValue->form);
            if (Chance(30)) {
                world_.SetStoredName(actorValue, NameText());
            }
            actorValues_.push_back(actorValue);
            all_.push_back(&actorValue->form);
        }
        for (std::size_t i = Below(5); i > 0; --i) {
            host::Perk* perk =
                world_.AddPerk(NewFormId(), NameText(), static_cast<std::uint8_t>(Next()));
            MaybeFiles(&perk->form);
            perks_.push_back(perk);
            all_.push_back(&perk->form);
        }
        for (std::size_t i = Below(5); i > 0; --i) {
            host::Faction* faction = world_.AddFaction(NewFormId(), NameText());
            MaybeFiles(&faction->form);
            faction->flags = Chance(30) ? static_cast<std::uint32_t>(Next()) : 0;
            world_.SetVendor(faction, Chance(40));
            // The two hours are unrelated 16-bit numbers: the end may come before the start, and
            // both may lie far outside a day.
            faction->vendorStartHour = static_cast<std::uint16_t>(Next());
            faction->vendorEndHour = static_cast<std::uint16_t>(Next());
            factions_.push_back(faction);
            all_.push_back(&faction->form);
        }
    }

    void AddMagic() {
        for (std::size_t i = Below(5); i > 0; --i) {
            auto* effect = reinterpret_cast<host::MagicEffect*>(NewForm(form_type::kMagicEffect));
            MaybeName(&effect->form);
            effect->effectFlags = static_cast<std::uint32_t>(Next());
            effect->primaryActorValue = PickOrNull(actorValues_, 30);
            effect->secondaryActorValue = PickOrNull(actorValues_, 60);
            effects_.push_back(effect);
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            // Goes through a plain Form pointer because the kind is chosen at random and MaybeName
            // needs only the form part.
            host::Form* item = NewForm(PickOf(kMagicItemKinds));
            MaybeName(item);
            magicItems_.push_back(reinterpret_cast<host::MagicItem*>(item));
        }
    }

    std::uint32_t DamageKind() {
        constexpr std::uint32_t kPastTheTable[] = {7, 8, 1000, 0x7FFFFFFF, 0xFFFFFFFF};
        return Chance(75) ? static_cast<std::uint32_t>(Below(7)) : PickOf(kPastTheTable);
    }
    // Up to eight amounts. Kinds are drawn independently, so one list can name the same kind
    // twice, and amounts can be negative, infinite or NaN.
    std::vector<host::DamageAmount> DamageList() {
        std::vector<host::DamageAmount> amounts;
        for (std::size_t i = Below(9); i > 0; --i) {
            amounts.push_back({DamageKind(), Number()});
        }
        return amounts;
    }
    std::uint8_t WeaponTypeNumber() {
        constexpr std::uint8_t kPastTheTable[] = {12, 13, 128, 255};
        return Chance(80) ? static_cast<std::uint8_t>(Below(12)) : PickOf(kPastTheTable);
    }
    std::optional<float> MaybeNumber(int percent = 60) {
        return Chance(percent) ? std::optional<float>(Number()) : std::nullopt;
    }

    void AddItems() {
        // Starting with the world's two own keywords keeps the pool from being empty, which
        // NewItem relies on when it indexes keywords_. They also let random items carry the
        // keywords the world treats specially.
        keywords_ = {world_.ChargedAmmoKeyword(), world_.ConditionArmorKeyword()};
        for (std::size_t i = Below(3); i > 0; --i) {
            keywords_.push_back(reinterpret_cast<host::Keyword*>(NewForm(form_type::kKeyword)));
        }
        // Ammunition must come before weapons, since NewItem links a weapon only to ammunition
        // that already exists.
        for (std::size_t i = Below(3); i > 0; --i) {
            ammo_.push_back(NewItem(form_type::kAmmunition));
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            weapons_.push_back(NewItem(form_type::kWeapon));
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            items_.push_back(NewItem(form_type::kArmor));
        }
        for (std::size_t i = Below(3); i > 0; --i) {
            items_.push_back(NewItem(Chance(50) ? form_type::kArmorAddon : form_type::kMiscItem));
        }
        // Added last so that items_ covers everything made here that WornItem may choose, while
        // ammo_ stays a pool of its own for linking.
        items_.insert(items_.end(), ammo_.begin(), ammo_.end());
        items_.insert(items_.end(), weapons_.begin(), weapons_.end());
    }

    // Fields left unset in the entry stay absent, which is different from zero. The form is
    // already in the world when the builder runs, and the keywords and ammunition the entry names
    // by ID are too.
    host::Form* NewItem(FormType type) {
        host::Form* form = NewForm(type);
        MaybeName(form);
        ItemFormEntry entry;
        if (Chance(60)) {
            // Keeps the low 32 bits of the draw, so about half of the values are negative.
            entry.value = static_cast<std::int32_t>(Next());
        }
        entry.weight = MaybeNumber();
        const bool keyworded = type == form_type::kWeapon || type == form_type::kArmor ||
                               type == form_type::kAmmunition;
        if (keyworded) {
            for (std::size_t i = Below(3); i > 0; --i) {
                entry.keywords.push_back(keywords_[Below(keywords_.size())]->form.formId);
            }
        }
        if (type == form_type::kWeapon) {
            entry.weaponType = WeaponTypeNumber();
            if (!ammo_.empty() && Chance(60)) {
                entry.ammo = ammo_[Below(ammo_.size())]->formId;
            }
            entry.rangedSpeed = MaybeNumber();
            entry.range = MaybeNumber();
            entry.accuracy = MaybeNumber();
            if (Chance(50)) {
                entry.meleeSpeed = static_cast<std::int32_t>(Below(5));  // the game knows 0 to 4
            }
            if (Chance(70)) {
                entry.damage = DamageList();
            }
        }
        if (type == form_type::kArmor) {
            if (Chance(70)) {
                entry.resistances = DamageList();
            }
            if (Chance(60)) {
                entry.maxCondition = static_cast<std::int32_t>(Next());
            }
        }
        // The kind is tested first, so other kinds spend no draw here and never get the flag.
        entry.noOwnInstanceData =
            (type == form_type::kWeapon || type == form_type::kArmor) && Chance(15);
        scenario_reading::BuildItemForm(entry, world_, form);
        return form;
    }

    void AddPlainForms() {
        for (std::size_t i = Below(4); i > 0; --i) {
            host::Form* form = NewForm(PickOf(kPlainKinds));
            MaybeName(form);
            // A type byte past the game's table, as a damaged record might carry.
            if (Chance(15)) {
                // Gives 159 to 255. The form was allocated and named under its real kind; only the
                // type byte changes afterwards.
                form->formType = static_cast<FormType>(159 + Below(97));
            }
            plain_.push_back(form);
        }
    }

    void AddNpcs() {
        for (std::size_t i = Below(5); i > 0; --i) {
            host::Npc* npc = world_.AddNpc(NewFormId(), Chance(85) ? NameText() : std::string());
            MaybeFiles(&npc->form);
            host::ActorBaseData& data = npc->baseData;
            data.flags = static_cast<std::uint32_t>(Next());
            // The three levels are drawn apart, so the minimum can be above the maximum.
            data.level = static_cast<std::uint16_t>(Next());
            data.minLevel = static_cast<std::uint16_t>(Next());
            data.maxLevel = static_cast<std::uint16_t>(Next());
            for (std::size_t j = Below(5); j > 0; --j) {
                // With no factions the pick is null, and the entry is still added with a null
                // faction.
                world_.AddBaseFaction(npc, PickOrNull(factions_, 15),
                                      static_cast<std::int8_t>(Next()));
            }
            npcs_.push_back(npc);
            all_.push_back(&npc->form);
        }
    }

    // --- References ---

    // The game's references always have a base: a form, never another reference.
    host::Form* AnyBase() {
        if (Chance(50) && !plain_.empty()) {
            return plain_[Below(plain_.size())];
        }
        // all_ must not be empty here: Below would give 0 and the index would run past the end.
        // AddReferences makes sure of at least one actor base first.
        return all_[Below(all_.size())];
    }

    void AddReferences() {
        // Every actor needs a base and AnyBase needs a form, so one nameless actor base is made
        // when the draws gave none.
        if (npcs_.empty()) {
            npcs_.push_back(world_.AddNpc(NewFormId()));
            all_.push_back(&npcs_.back()->form);
        }
        if (Chance(15)) {
            AddActor(World::kPlayerFormId);
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            AddActor(NewFormId());
        }
        for (std::size_t i = Below(4); i > 0; --i) {
            host::Reference* reference = world_.AddReference(NewFormId(), AnyBase());
            // Runs before the inventory is built, as it does for actors.
            DescribeReference(reference);
            if (Chance(30)) {
                ReferenceItemsEntry items;
                items.inventory = Inventory();
                scenario_reading::BuildReferenceItems(items, world_, reference);
            }
            references_.push_back(reference);
        }
    }

    void DescribeReference(host::Reference* reference) {
        MaybeFiles(&reference->form);
        reference->form.flags = static_cast<std::uint32_t>(Next());
        // Elements of a braced list are evaluated from left to right, so the coordinates take
        // their draws in a fixed order.
        reference->position = {Number(), Number(), Number()};
        reference->rotation = {Number(), Number(), Number()};
        // One in six gets a display name, one in six is explicitly given none, and the rest keep
        // the state they were made with.
        switch (Below(6)) {
            case 0:
                world_.SetDisplayName(reference, NameText());
                break;
            case 1:
                world_.SetNoDisplayName(reference);
                break;
            default:
                break;
        }
        if (Chance(20)) {
            world_.SetDisplayText(reference, NameText());
        }
        if (Chance(15)) {
            world_.SetLeveledBase(reference, PickOrNull(npcs_, 30));
        }
        for (std::size_t i = Chance(30) ? 1 + Below(4) : 0; i > 0; --i) {
            world_.AddFactionChange(reference, PickOrNull(factions_, 15),
                                    static_cast<std::int8_t>(Next()));
        }
        // Cell, location, worldspace and zone are drawn separately, so they may contradict each
        // other: the worldspace set here need not be that of the cell.
        reference->parentCell = PickOrNull(cells_, 30);
        world_.SetCurrentLocation(reference, PickOrNull(locations_, 30));
        world_.SetWorldspace(reference, PickOrNull(worldspaces_, 30));
        world_.SetEncounterZone(reference, PickOrNull(zones_, 30));
    }

    void AddActor(std::uint32_t formId) {
        // An actor's base is always an actor base.
        host::Actor* actor = world_.AddActor(formId, npcs_[Below(npcs_.size())]);
        host::Reference* reference = &actor->reference;
        DescribeReference(reference);
        actor->race = PickOrNull(races_, 20);
        world_.SetActorLevel(actor, static_cast<std::uint16_t>(Next()));
        for (host::ActorValueInfo* actorValue : actorValues_) {
            if (Chance(50)) {
                world_.SetActorValue(actor, &actorValue->form, Chance(20) ? 0.0f : Number());
            }
        }
        for (std::size_t i = Below(6); i > 0; --i) {
            // This formId hides the parameter inside the loop only; the player test further down
            // reads the parameter. About 70% of the IDs belong to actor values, 15% to any form in
            // all_, and the remaining 15% stay arbitrary numbers that may match no form.
            std::uint32_t formId = static_cast<std::uint32_t>(Next());
            if (Chance(70) && !actorValues_.empty()) {
                formId = actorValues_[Below(actorValues_.size())]->form.formId;
            } else if (Chance(50) && !all_.empty()) {
                formId = all_[Below(all_.size())]->formId;
            }
            world_.AddStoredActorValue(actor, formId, Chance(20) ? 0.0f : Number());
        }
        AddActiveEffects(actor);
        world_.SetActorProcess(actor, static_cast<World::ActorProcess>(Below(3)));
        for (std::size_t i = Below(5); i > 0; --i) {
            world_.AddPerkRecord(actor, PickOrNull(perks_, 15), static_cast<std::uint8_t>(Next()));
        }
        ReferenceItemsEntry items;
        if (Chance(70)) {
            items.equipment = Equipment();
        }
        // First-person equipment is drawn only for the player; other actors spend no draw on it.
        if (formId == World::kPlayerFormId && Chance(60)) {
            items.firstPersonEquipment = Equipment();
        }
        if (Chance(40)) {
            items.carriedWeightFactor = Number();
        }
        if (Chance(70)) {
            // Must follow the equipment, because the inventory repeats worn items. First-person
            // equipment is not passed on, and an actor without equipment gets an inventory drawn
            // from the general pools.
            items.inventory = Inventory(items.equipment);
        }
        scenario_reading::BuildReferenceItems(items, world_, reference);
        references_.push_back(reference);
        actors_.push_back(reference);
    }

    void AddActiveEffects(host::Actor* actor) {
        // Returns before the list is made, so this actor has none, whereas a count of 0 below
        // leaves an actor with an empty list.
        if (Chance(30)) {
            return;
        }
        world_.MakeActiveEffectList(actor)->inUse = Chance(10) ? 1 : 0;
        for (std::size_t i = Below(6); i > 0; --i) {
            host::ActiveEffect* effect = nullptr;
            const std::size_t kind = Below(10);
            if (kind == 0) {
                world_.AddNullActiveEffect(actor);
                continue;
            }
            if (kind == 1) {
                effect = world_.AddActiveEffectWithoutItem(actor);
                // The source item is set directly here, so this path too can end with an item or
                // with null.
                effect->sourceItem = PickOrNull(magicItems_, 40);
            } else {
                effect = world_.AddActiveEffect(actor, PickOrNull(effects_, 15),
                                                PickOrNull(magicItems_, 30));
            }
            effect->elapsedSeconds = Number();
            effect->duration = Number();
            effect->magnitude = Number();
            // The inactive flag is added on top of random bits that may already contain it, so it
            // is set more often than the 30% suggests.
            effect->flags = static_cast<std::uint32_t>(Next()) |
                            (Chance(30) ? active_effect_flags::kInactive : 0);
        }
    }

    // Any non-reference form may be worn; items most often.
    std::uint32_t WornItem() {
        if (Chance(80) && !items_.empty()) {
            return items_[Below(items_.size())]->formId;
        }
        if (Chance(50) && !plain_.empty()) {
            return plain_[Below(plain_.size())]->formId;
        }
        return all_.empty() ? world_.ChargedAmmoKeyword()->form.formId
                            : all_[Below(all_.size())]->formId;
    }

    EquipmentEntry Equipment() {
        EquipmentEntry equipment;
        std::set<std::size_t> slots;
        for (std::size_t i = Below(6); i > 0; --i) {
            const std::size_t slot = Below(host::kEquipmentSlotCount);
            // A slot drawn twice is dropped before an item is chosen: draws of 3, 7 and 3 give two
            // entries. The result can therefore be shorter than the count, but each slot appears
            // at most once.
            if (slots.insert(slot).second) {
                equipment.emplace_back(slot, WornItem());
            }
        }
        return equipment;
    }

    // The worn items most often, so that the item details find their stacks.
    std::vector<InventoryEntry> Inventory(const std::optional<EquipmentEntry>& worn = {}) {
        std::vector<InventoryEntry> inventory;
        for (std::size_t i = Below(6); i > 0; --i) {
            InventoryEntry entry;
            // With worn items, 60% of entries repeat one, 36% take a fresh WornItem and 4% have no
            // item. Without them it is 90% and 10%. The same item can appear in several entries.
            if (worn && !worn->empty() && Chance(60)) {
                entry.item = (*worn)[Below(worn->size())].second;
            } else if (!Chance(10)) {
                entry.item = WornItem();
            }
            // An entry without an item has no kind, and Stack then gives it no lists or instance
            // data of its own.
            const std::optional<FormType> kind =
                entry.item ? world_.KindOf(world_.FindForm(*entry.item)) : std::nullopt;
            for (std::size_t j = Below(4); j > 0; --j) {
                entry.stacks.push_back(Stack(kind));
            }
            inventory.push_back(std::move(entry));
        }
        return inventory;
    }

    StackEntry Stack(std::optional<FormType> kind) {
        StackEntry stack;
        // Mostly 0 to 9, so empty stacks occur; otherwise any 32-bit number, negative ones
        // included.
        stack.count =
            Chance(80) ? static_cast<std::int32_t>(Below(10)) : static_cast<std::int32_t>(Next());
        stack.flags = static_cast<std::uint16_t>(Next());
        // Stacks of one item that answer apart: their own lists, value and maximum condition.
        if (kind == form_type::kWeapon && Chance(30)) {
            stack.damage = DamageList();
        }
        if (kind == form_type::kArmor && Chance(30)) {
            stack.resistances = DamageList();
        }
        if (Chance(50)) {
            // The extra data is attached even if every chance below fails, so a stack can carry an
            // empty one.
            StackExtraEntry extra;
            if (Chance(40)) {
                extra.displayText = NameText();
            }
            if (Chance(30)) {
                extra.charge = static_cast<std::int32_t>(Next());
            }
            if (Chance(30)) {
                extra.condition = Number();
            }
            if (Chance(30)) {
                extra.value = static_cast<std::int32_t>(Next());
            }
            // Every known kind can get instance data, but only armor gets a maximum condition, and
            // only weapons get a type, ammunition, speed, range and accuracy.
            if (kind && Chance(50)) {
                InstanceEntry instance;
                instance.weight = MaybeNumber();
                if (*kind == form_type::kArmor && Chance(40)) {
                    instance.maxCondition = static_cast<std::int32_t>(Next());
                }
                if (*kind == form_type::kWeapon) {
                    if (Chance(80)) {
                        instance.weaponType = WeaponTypeNumber();
                    }
                    if (!ammo_.empty() && Chance(60)) {
                        instance.ammo = ammo_[Below(ammo_.size())]->formId;
                    }
                    instance.rangedSpeed = MaybeNumber();
                    instance.range = MaybeNumber();
                    instance.accuracy = MaybeNumber();
                }
                extra.instance = instance;
            }
            stack.extraData = extra;
        }
        return stack;
    }

    void SetMerchantContainers() {
        // Factions are made before references, which point at them, so this link back has to be
        // filled in afterwards.
        for (host::Faction* faction : factions_) {
            faction->merchantContainer = PickOrNull(references_, 40);
        }
    }

    void Select() {
        // Of twenty choices, 0 clears the selection, 1 to 4 pick from all references, and 5 to 19
        // pick an actor if there is one.
        const std::size_t choice = Below(20);
        if (choice == 0 || references_.empty()) {
            world_.ClearConsoleSelection();
            return;
        }
        const auto& pool = !actors_.empty() && choice > 4 ? actors_ : references_;
        host::Reference* selected = pool[Below(pool.size())];
        world_.SelectInConsole(selected);
        // The handle is invalidated after the selection is made, so the selection goes through
        // normally and only then loses its valid handle.
        if (choice == 1) {
            world_.InvalidateHandle(selected);
        }
    }

    // The C++ standard fixes this engine's output for a given seed; the library's distributions
    // have no such guarantee, which is why Below does its own reduction.
    std::mt19937_64 random_;
    World& world_;
    GeneratorOptions options_;

    std::vector<host::FileRecord*> files_;
    std::vector<host::Form*> all_;  // every form made here but references
    std::vector<host::Worldspace*> worldspaces_;
    std::vector<host::Cell*> cells_;
    std::vector<host::Location*> locations_;
    std::vector<host::EncounterZone*> zones_;
    std::vector<host::Race*> races_;
    std::vector<host::ActorValueInfo*> actorValues_;
    std::vector<host::Perk*> perks_;
    std::vector<host::Faction*> factions_;
    std::vector<host::MagicEffect*> effects_;
    std::vector<host::MagicItem*> magicItems_;
    std::vector<host::Keyword*> keywords_;
    std::vector<host::Form*> ammo_;
    std::vector<host::Form*> weapons_;
    std::vector<host::Form*> items_;
    std::vector<host::Form*> plain_;
    std::vector<host::Npc*> npcs_;
    std::vector<host::Reference*> references_;
    // A subset of references_, holding the same pointers, so that Select can favor actors.
    std::vector<host::Reference*> actors_;
};

}  // namespace

// The generator lives only for this call, and what it made stays in the world. The player and
// action points IDs are added without a lookup, so this counts on a world that does not hold them
// yet.
void GenerateWorld(std::uint64_t seed, World& world, const GeneratorOptions& options) {
    Generator(seed, world, options).Run();
}

}  // namespace sim
