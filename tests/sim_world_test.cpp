// The simulated world as the plugin meets it: host functions called through the image at their
// offsets under the host convention, objects read through the shared layouts, and scenarios.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "image/host_image.h"
#include "runtime_printer.h"
#include "world/scenario.h"
#include "world/world.h"
#include "world/world_form_kinds.h"

using namespace sim::game_numbers;

namespace {

// Turns a four-letter record signature into the form type number the world and the layouts use. A
// check that aborts cannot stand in a function that returns a value, so an unknown signature marks
// the test failed and carries on. The type starts at 0, so the value returned is defined even if
// the parser leaves it untouched.
host::FormType Kind(std::string_view signature) {
    std::uint8_t type = 0;
    EXPECT_TRUE(sim::ParseFormTypeSignature(signature, &type)) << signature;
    return static_cast<host::FormType>(type);
}

using ReferenceFromHandleFunction = bool(HOSTCALL*)(const std::uint32_t*, host::Reference**);
using FindExtraDataByTypeFunction = host::ExtraDataItem*(HOSTCALL*)(host::ExtraDataList*,
                                                                    std::uint8_t);
using CheckedDowncastFunction = void*(HOSTCALL*)(void*, std::int32_t, const void*, const void*,
                                                 std::int32_t);
using ReferenceDisplayNameFunction = const char*(HOSTCALL*)(host::Reference*);
using FormFromIdFunction = host::Form*(HOSTCALL*)(std::uint32_t);
using ActorLevelFunction = std::uint16_t(HOSTCALL*)(host::Actor*);
using WellKnownActorValuesFunction = const host::WellKnownActorValueTable*(HOSTCALL*)();
// The location, worldspace and encounter zone functions share one shape and differ just in the
// type they return, so one alias serves all three.
template <typename Place>
using ReferencePlaceFunction = Place*(HOSTCALL*)(host::Reference*);

// The host's functions and globals, reached as the plugin reaches them: base plus offset.
class Host {
public:
    // Keeps references, not copies, so the image must outlive the Host. Pointers got through a
    // Host may outlive it, because they lead into the image or the world; that is why tests can
    // call a method on a temporary Host and keep the result.
    explicit Host(const sim::HostImage& image) : image_(image), column_(image.Column()) {}

    // Hands the lookup the address of the console's handle word inside the image, not the handle's
    // value. The returned bool is dropped: the pointer starts null, and null is what a failed
    // lookup must give. A successful lookup also raises the reference's count word by one, and
    // nothing here lowers it again, so a test that compares counts has to allow for each call.
    host::Reference* SelectedReference() const {
        host::Reference* reference = nullptr;
        Function<ReferenceFromHandleFunction>(column_.ReferenceFromHandle)(
            image_.At<const std::uint32_t>(column_.ConsoleRefHandle), &reference);
        return reference;
    }
    // Gives the common header of the item, or null when the list holds none of that type. Callers
    // cast the result to the concrete extra layout, which is right only if that layout belongs to
    // the type they asked for.
    host::ExtraDataItem* FindExtra(host::ExtraDataList* list, host::ExtraType type) const {
        return Function<FindExtraDataByTypeFunction>(column_.FindExtraDataByType)(
            list, static_cast<std::uint8_t>(type));
    }
    // Source and target are offsets of type descriptors in the image, turned into addresses here.
    // The source must describe the object as the caller holds it: an NPC passed with the race
    // descriptor as its source gives null, as the cast test shows.
    void* Downcast(void* object, std::uintptr_t source, std::uintptr_t target) const {
        return Function<CheckedDowncastFunction>(column_.CheckedDowncast)(
            object, 0, image_.At<const void>(source), image_.At<const void>(target), 0);
    }
    // The result points into the form at an offset that depends on its kind, so it cannot be cast
    // back to a form. It is null for kinds that hold no full name, such as statics and keywords.
    host::FullNameComponent* FullNameOf(host::Form* form) const {
        return static_cast<host::FullNameComponent*>(
            Downcast(form, column_.FormTypeDescriptor, column_.FullNameTypeDescriptor));
    }
    // Null means there is no name to show at all, which differs from an empty string; Describe
    // prints the two differently.
    const char* DisplayName(host::Reference* reference) const {
        return Function<ReferenceDisplayNameFunction>(column_.ReferenceDisplayName)(reference);
    }
    // References are found as well as plain forms. A reference comes back as the form at its
    // start, so a caller has to look at the form type before casting it to something larger.
    host::Form* FormFromId(std::uint32_t formId) const {
        return Function<FormFromIdFunction>(column_.FormFromID)(formId);
    }
    std::uint16_t Level(host::Actor* actor) const {
        return Function<ActorLevelFunction>(column_.ActorLevel)(actor);
    }
    const host::WellKnownActorValueTable* WellKnownActorValues() const {
        return Function<WellKnownActorValuesFunction>(column_.WellKnownActorValues)();
    }
    // The return type is named explicitly because it cannot be deduced from the argument. The same
    // holds for the two methods after it. All three give null when the reference has no such
    // place.
    host::Location* Location(host::Reference* reference) const {
        return Function<ReferencePlaceFunction<host::Location>>(column_.ReferenceCurrentLocation)(
            reference);
    }
    host::Worldspace* Worldspace(host::Reference* reference) const {
        return Function<ReferencePlaceFunction<host::Worldspace>>(column_.ReferenceWorldspace)(
            reference);
    }
    host::EncounterZone* EncounterZone(host::Reference* reference) const {
        return Function<ReferencePlaceFunction<host::EncounterZone>>(
            column_.ReferenceEncounterZone)(reference);
    }
    // The global holds a pointer to the data handler, so one dereference yields the handler
    // itself. The caller names the layout, and nothing checks it against the image's runtime:
    // asking a 1.9.4 image for the 1.10.26 layout would read the file tables at the wrong places.
    template <typename DataHandler>
    DataHandler* Files() const {
        return *image_.At<DataHandler*>(column_.DataHandlerGlobal);
    }

private:
    // The one place where an offset becomes callable. F has to be the full pointer type with the
    // host convention in it; the cast accepts any signature, so a wrong one shows up as bad
    // arguments at run time and not as a compile error.
    template <typename F>
    F Function(std::uintptr_t offset) const {
        return reinterpret_cast<F>(image_.Base() + offset);
    }

    // Both are references into objects owned elsewhere. The column holds the offsets for this
    // image's runtime, which lets the same methods serve both runtimes.
    const sim::HostImage& image_;
    const sim::AddressColumn& column_;
};

// The name text through the full-name component's own slot, as the game gives it.
const char* NameThroughSlot(const host::FullNameComponent* fullName) {
    // The component's first word is its table of functions. The function at the text slot receives
    // the component's own address, not the form's, since the component may lie well inside the
    // form.
    const auto* table = static_cast<void* const*>(fullName->vtable);
    return reinterpret_cast<host::FullNameComponent::Text>(
        table[host::FullNameComponent::kTextSlot])(fullName);
}

// The current value through the actor-value owner part's own slot, as the game gives it.
float CurrentValueThroughSlot(host::Reference* reference, const host::Form* actorValue) {
    // The member plays two parts: its value is the function table, and its address is the object
    // the function expects. Passing the reference itself instead would hand over a pointer that is
    // off by the member's offset.
    const auto* table = static_cast<void* const*>(reference->actorValueOwnerPart);
    return reinterpret_cast<host::Reference::CurrentActorValue>(
        table[host::Reference::kCurrentActorValueSlot])(
        &reference->actorValueOwnerPart, reinterpret_cast<const host::ActorValueInfo*>(actorValue));
}

std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Eight digits and the terminator fill the buffer of nine exactly; any 32-bit value fits. Shorter
// IDs are padded, so 0x3C becomes "0000003C".
std::string FormId(std::uint32_t formId) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", formId);
    return text;
}

// The head node lies inside the data handler and is visited like the others, so the result has at
// least one entry. A list without files gives a single "(none)", and nodes without a record in the
// middle stay visible instead of being skipped.
std::vector<std::string> AllFilesList(const host::HostListNode<host::FileRecord>& head) {
    std::vector<std::string> names;
    for (const auto* node = &head; node != nullptr; node = node->next) {
        names.push_back(node->item != nullptr ? node->item->name : "(none)");
    }
    return names;
}

// Reads exactly count slots, so the array must have that many. Empty slots become "(none)", which
// keeps a name's position in the result equal to its slot number.
std::vector<std::string> Names(host::FileRecord* const* files, std::uint32_t count) {
    std::vector<std::string> names;
    for (std::uint32_t index = 0; index < count; ++index) {
        names.push_back(files[index] != nullptr ? files[index]->name : "(none)");
    }
    return names;
}

// GoogleTest builds a new fixture for each test and runtime. The tests can therefore reuse the
// same form IDs and file names without meeting one another's forms.
class WorldTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    // The order of these members matters: the world and the host are built from the image, so it
    // has to be constructed before them and destroyed after them.
    sim::HostImage image_{GetParam()};
    sim::World world_{image_};
    Host host_{image_};
};

TEST_P(WorldTest, HandleLookupHoldsOnlyALiveSelection) {
    host::Npc* npc = world_.AddNpc(0x00020593, "Drifter");
    host::Reference* reference = &world_.AddActor(0x0010C3F1, npc)->reference;
    // Taken before any lookup, as the base for all the comparisons that follow.
    const std::uint32_t before = world_.CountWord(reference);

    // The arrange step puts the console into its state just before the lookup. Cases run in order
    // on one world, so the last one selects the reference again after the case before it cleared
    // the selection.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool found;
    };
    const Case cases[] = {
        {"selected", [&] { world_.SelectInConsole(reference); }, true},
        {"nothing selected", [&] { world_.ClearConsoleSelection(); }, false},
        {"stale handle",
         [&] {
             world_.SelectInConsole(reference);
             world_.InvalidateHandle(reference);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the count one higher. Without this reset, the cases that find
        // nothing would start from that raised count and fail for the wrong reason.
        world_.SetCountWord(reference, before);
        c.arrange();
        host::Reference* found = host_.SelectedReference();
        EXPECT_EQ(found, c.found ? reference : nullptr);
        // A lookup that finds the reference holds it, which adds exactly one; a lookup that fails
        // must leave the count as it was. Code that calls the lookup has to release just the
        // references it really got.
        EXPECT_EQ(world_.CountWord(reference), c.found ? before + 1 : before);
    }
    // Neither the lookups nor the direct writes to the count word may set off a destroy call.
    EXPECT_EQ(world_.DestroyCalls(reference), 0);
}

TEST_P(WorldTest, DestroySlotIsRecordedAndTheReferenceStaysReadable) {
    host::Reference* reference = world_.AddReference(0x0003D4E5, nullptr);
    // The handle part works like the actor-value part: its value is the function table and its
    // address is the object. The destroy function is handed the part, not the reference, and the
    // world still has to credit the call to the right reference.
    const auto* table = static_cast<void* const*>(reference->handlePart);
    reinterpret_cast<host::Reference::Destroy>(table[host::Reference::kDestroySlot])(
        &reference->handlePart);
    EXPECT_EQ(world_.DestroyCalls(reference), 1);
    // Reading the ID after the destroy call is the point here: the simulated slot counts the call
    // and leaves the memory in place, so a test can go on inspecting a reference that has been
    // destroyed.
    EXPECT_EQ(reference->form.formId, 0x0003D4E5u);
}

TEST_P(WorldTest, ExtraDataIsFoundByType) {
    host::Npc* chosen = world_.AddNpc(0x00020593, "Drifter");
    // The actor stands on one NPC while its leveled-base extra names another. A lookup that
    // confused the base with the extra would therefore return the wrong pointer and be noticed.
    host::Reference* reference = &world_.AddActor(0x0010C3F1, world_.AddNpc(0xFF000A2C))->reference;
    world_.SetLeveledBase(reference, chosen);
    world_.SetDisplayText(reference, world_.MakeLinkedString("Old Faithful"));

    // The cast rests on having asked for this very type. The checks below confirm the item's own
    // type byte before trusting the field that belongs to it.
    const auto* leveled = reinterpret_cast<const host::ExtraLeveledCreature*>(
        host_.FindExtra(reference->extraData, extra_type::kLeveledCreature));
    ASSERT_NE(leveled, nullptr);
    EXPECT_EQ(leveled->header.type, extra_type::kLeveledCreature);
    EXPECT_EQ(leveled->originalBase, chosen);

    const auto* text = reinterpret_cast<const host::ExtraTextDisplay*>(
        host_.FindExtra(reference->extraData, extra_type::kTextDisplay));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(sim::PooledStringText(text->name), "Old Faithful");

    // Presence can be asked in two ways, through the list's own Has and through the host's search
    // function. They have to agree both for types that were added and for one that was not.
    EXPECT_TRUE(reference->extraData->Has(extra_type::kLeveledCreature));
    EXPECT_TRUE(reference->extraData->Has(extra_type::kTextDisplay));
    EXPECT_FALSE(reference->extraData->Has(extra_type::kFactionChanges));
    EXPECT_EQ(host_.FindExtra(reference->extraData, extra_type::kFactionChanges), nullptr);
}

TEST_P(WorldTest, FullNameComponentSitsWhereTheKindKeepsIt) {
    struct Case {
        host::FormType type;
        // Offset from the form's start to the start of the component, not to the text inside it.
        // That is why the actor-value row subtracts the text's place within the component from the
        // field's offset. No value means that the kind has no component, so the cast must give
        // null.
        std::optional<std::size_t> fullNameAt;
    };
    const Case cases[] = {
        {form_type::kNpc, host::full_name_at::kNpc},
        {form_type::kRace, host::full_name_at::kRace},
        {form_type::kPerk, host::full_name_at::kPerk},
        {form_type::kWeapon, host::full_name_at::kWeapon},
        {form_type::kArmor, host::full_name_at::kArmor},
        {form_type::kSpell, host::full_name_at::kMagicItem},
        {form_type::kPotion, host::full_name_at::kMagicItem},
        // The actor-value layout's name is the component's.
        {form_type::kActorValue,
         offsetof(host::ActorValueInfo, fullName) - host::kFullNameInComponent},
        // Placeable objects and other records with a name, where our layout puts it.
        {form_type::kContainer, 0x68},
        {Kind("TERM"), 0x68},
        {Kind("QUST"), 0x20},
        {Kind("MESG"), 0x20},
        {form_type::kStatic, std::nullopt},
        {form_type::kArmorAddon, std::nullopt},
        {form_type::kKeyword, std::nullopt},
    };
    // Raised before each use, so the forms get 0x1001, 0x1002 and so on, and no two share an ID.
    std::uint32_t formId = 0x00001000;
    for (const Case& c : cases) {
        // The type is printed as a number; a byte-sized type streamed as it is would come out as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.type));
        host::Form* form = world_.AddForm(c.type, ++formId);
        host::FullNameComponent* fullName = host_.FullNameOf(form);
        // Kinds without a component stop here, since there is nothing to put a name into.
        if (!c.fullNameAt) {
            EXPECT_EQ(fullName, nullptr);
            continue;
        }
        // The name carries the form's own ID, so a slot that returned another form's text would
        // not pass. The component's address was taken before the name was set and is still used
        // afterwards: setting a name does not move the component.
        world_.SetFullName(form, world_.MakeLinkedString("Named " + FormId(formId), 2));
        ASSERT_EQ(reinterpret_cast<char*>(fullName), reinterpret_cast<char*>(form) + *c.fullNameAt);
        EXPECT_STREQ(NameThroughSlot(fullName), ("Named " + FormId(formId)).c_str());
    }
    // An NPC that was given no name still has the component, and its slot gives an empty string
    // and not null. Only kinds without the component give null, and they do so at the cast.
    host::Form* unnamed = &world_.AddNpc(0x00002000)->form;
    EXPECT_STREQ(NameThroughSlot(host_.FullNameOf(unnamed)), "");
}

TEST_P(WorldTest, CastToAFormClassGivesTheFormOnlyWhenItIsOne) {
    const sim::AddressColumn& column = image_.Column();
    host::Form* race = world_.AddForm(form_type::kRace, 0x00013746);
    host::Form* npc = &world_.AddNpc(0x00020593)->form;
    host::Form* spell = world_.AddForm(form_type::kSpell, 0x00000100);
    host::Form* effect = world_.AddForm(form_type::kMagicEffect, 0x00000101);
    host::Form* faction = world_.AddForm(form_type::kFaction, 0x00000102);
    host::Form* perk = world_.AddForm(form_type::kPerk, 0x00000103);
    host::Form* worldspace = world_.AddForm(form_type::kWorldspace, 0x00000104);
    // An object that is no form at all. The cast is expected to recognise that and give null
    // instead of reading a form out of it.
    int notAForm = 0;

    // The expected pointer is stored untyped because it is not always the form's own address: a
    // cast to a form class gives back the same address, while a cast to the full-name class gives
    // an address further inside.
    struct Case {
        const char* name;
        void* object;
        std::uintptr_t source;
        std::uintptr_t target;
        void* expected;
    };
    // The source column matters as much as the target. A race may be passed as a form or as a
    // race, and both are accepted, but an NPC passed as a race gives null even though NPCs do have
    // a full name. A null object gives null and not a crash.
    const Case cases[] = {
        {"race as race", race, column.FormTypeDescriptor, column.RaceTypeDescriptor, race},
        {"npc as race", npc, column.FormTypeDescriptor, column.RaceTypeDescriptor, nullptr},
        {"spell as magic item", spell, column.FormTypeDescriptor, column.MagicItemTypeDescriptor,
         spell},
        {"effect as magic item", effect, column.FormTypeDescriptor, column.MagicItemTypeDescriptor,
         nullptr},
        {"effect as magic effect", effect, column.FormTypeDescriptor,
         column.MagicEffectTypeDescriptor, effect},
        {"faction", faction, column.FormTypeDescriptor, column.FactionTypeDescriptor, faction},
        {"perk", perk, column.FormTypeDescriptor, column.PerkTypeDescriptor, perk},
        {"worldspace", worldspace, column.FormTypeDescriptor, column.WorldspaceTypeDescriptor,
         worldspace},
        {"race seen as race, to full name", race, column.RaceTypeDescriptor,
         column.FullNameTypeDescriptor, reinterpret_cast<char*>(race) + host::full_name_at::kRace},
        {"worldspace seen as worldspace, to full name", worldspace, column.WorldspaceTypeDescriptor,
         column.FullNameTypeDescriptor,
         reinterpret_cast<char*>(worldspace) + host::full_name_at::kWorldspace},
        {"npc seen as race", npc, column.RaceTypeDescriptor, column.FullNameTypeDescriptor,
         nullptr},
        {"not a form", &notAForm, column.FormTypeDescriptor, column.FullNameTypeDescriptor,
         nullptr},
        {"null", nullptr, column.FormTypeDescriptor, column.FullNameTypeDescriptor, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_.Downcast(c.object, c.source, c.target), c.expected) << c.name;
    }
}

TEST_P(WorldTest, DisplayNameComesFromTheBaseUnlessTheReferenceHasItsOwn) {
    host::Form* pistol = world_.AddForm(form_type::kWeapon, 0x0000DF42);
    world_.SetFullName(pistol, "10mm Pistol");
    // Statics hold no full name, so this base can give its reference nothing to fall back on.
    host::Form* rock = world_.AddForm(form_type::kStatic, 0x0001F3A4);

    host::Reference* dropped = world_.AddReference(0xFF001A2B, pistol);
    host::Reference* renamed = world_.AddReference(0xFF001A2C, pistol);
    world_.SetDisplayName(renamed, "Old Faithful");
    host::Reference* nameless = world_.AddReference(0xFF001A2D, pistol);
    // This goes further than leaving the name unset. The base is a pistol with a name, yet the
    // reference must then give null and not fall back to "10mm Pistol".
    world_.SetNoDisplayName(nameless);
    host::Reference* placedRock = world_.AddReference(0xFF001A2E, rock);

    // Four outcomes are told apart: the base's name, the reference's own name, a name withheld
    // although the base has one, and no name anywhere. The last two both come out as null.
    EXPECT_STREQ(host_.DisplayName(dropped), "10mm Pistol");
    EXPECT_STREQ(host_.DisplayName(renamed), "Old Faithful");
    EXPECT_EQ(host_.DisplayName(nameless), nullptr);
    EXPECT_EQ(host_.DisplayName(placedRock), nullptr);
}

TEST_P(WorldTest, FormFromIdFindsFormsAndReferences) {
    host::Form* crate = world_.AddForm(form_type::kContainer, 0x0001F3A4);
    host::Reference* reference = world_.AddReference(0xFF001A2B, crate);
    EXPECT_EQ(host_.FormFromId(0x0001F3A4), crate);
    // The address of the form inside the reference is expected, because the lookup deals in forms
    // whatever the kind.
    EXPECT_EQ(host_.FormFromId(0xFF001A2B), &reference->form);
    // An ID that nothing was added under gives null.
    EXPECT_EQ(host_.FormFromId(0x000002D5), nullptr);
}

// A copy shares the compile and light-file index, nothing else of the words around them.
TEST_P(WorldTest, ThreadCopyIsADistinctRecordOfTheSameFile) {
    // The master takes slot 0, so Zephyr.esp gets compile index 1. A copy whose index had merely
    // been left at zero would then fail the comparison.
    world_.AddFile("Fallout4.esm");
    // Both files are added to the same world, one after the other, under different names, since a
    // second file of the same name would clash with the first.
    for (const sim::FileKind kind : {sim::FileKind::Regular, sim::FileKind::Light}) {
        host::FileRecord* file =
            world_.AddFile(kind == sim::FileKind::Light ? "Zephyr.esl" : "Zephyr.esp", kind);
        host::FileRecord* copy = world_.MakeThreadCopy(file);
        SCOPED_TRACE(file->name);

        EXPECT_NE(copy, file);
        // The link back to the parent is what marks a copy. The addresses differ, so two records
        // have to be matched through this link or by name, not by comparing pointers.
        EXPECT_EQ(copy->threadCopyParent, file);
        EXPECT_STREQ(copy->name, file->name);
        EXPECT_EQ(copy->compileIndex, file->compileIndex);
        // These words are expected to differ between a file and its copy. Comparing whole records
        // byte by byte would therefore call the two different files.
        EXPECT_NE(copy->unknown371, file->unknown371);
        EXPECT_NE(0, std::memcmp(copy->unknown374, file->unknown374, sizeof copy->unknown374));
        EXPECT_NE(copy->deletedFormTime, file->deletedFormTime);
        // 1.9.4 has no light files: the light-file index is padding there.
        if (GetParam() == sim::Runtime::V1_9_4) {
            EXPECT_NE(copy->lightIndex, file->lightIndex);
        } else {
            EXPECT_EQ(copy->lightIndex, file->lightIndex);
        }
    }
}

// A record of its own carries the identity it is given and is in no table or list.
TEST_P(WorldTest, FileRecordOfItsOwnIsInNoTable) {
    world_.AddFile("Fallout4.esm");
    // The two numbers are the compile index and the light-file index. They are stored as given and
    // no slot is taken, which lets a test build a record whose identity matches nothing that is
    // loaded.
    host::FileRecord* own = world_.MakeFileRecord("Elsewhere.esp", 0x40, 7);
    EXPECT_STREQ(own->name, "Elsewhere.esp");
    EXPECT_EQ(own->compileIndex, 0x40);
    EXPECT_EQ(own->lightIndex, 7);
    // The lookup by name covers the files that were added to the world, so a record made on its
    // own stays unknown to it.
    EXPECT_EQ(world_.FindFile("Elsewhere.esp"), nullptr);
    EXPECT_EQ(world_.FileList(), (std::vector<host::FileRecord*>{world_.FindFile("Fallout4.esm")}));
}

// A given order replaces the directory order, nodes without a record included; what is added
// later follows it.
TEST_P(WorldTest, FileListTakesAGivenOrder) {
    host::FileRecord* master = world_.AddFile("Fallout4.esm");
    host::FileRecord* old = world_.AddFile("Old.esp", sim::FileKind::Inactive);
    host::FileRecord* mod = world_.AddFile("Mod.esp");
    // The order given covers every file added so far, the inactive one too, and puts the master
    // last, which neither the load order nor the directory order would do.
    world_.SetFileListOrder({mod, nullptr, old, master});
    // Once an order has been given, new files go to the end. By name, Added.esp would otherwise
    // come first among the files.
    host::FileRecord* added = world_.AddFile("Added.esp");
    world_.AddEmptyFileListNode();

    // The two layouts keep the list at different places, but the list itself has the same type in
    // both, so one pointer can serve either runtime. The layout has to match the image's runtime.
    const auto* head =
        &(GetParam() == sim::Runtime::V1_10_26 ? host_.Files<host::DataHandler_1_10_26>()->allFiles
                                               : host_.Files<host::DataHandler_1_9_4>()->allFiles);
    EXPECT_EQ(AllFilesList(*head),
              (std::vector<std::string>{"Mod.esp", "(none)", "Old.esp", "Fallout4.esm", "Added.esp",
                                        "(none)"}));
    // The world's own view of the list has to match what is read through the image, with null
    // standing for a node without a record.
    EXPECT_EQ(world_.FileList(),
              (std::vector<host::FileRecord*>{mod, nullptr, old, master, added, nullptr}));
}

TEST_P(WorldTest, FormFileListIsAbsentEmptyOrInLoadOrder) {
    host::FileRecord* master = world_.AddFile("Fallout4.esm");
    host::FileRecord* mod = world_.AddFile("ZephyrTweaks.esp");
    // Three states that code reading the file list has to tell apart: no list at all, a list with
    // no entries, and a list in load order.
    host::Form* never = world_.AddForm(form_type::kStatic, 0x00000001);
    host::Form* empty = world_.AddForm(form_type::kStatic, 0x00000002);
    // Setting an empty list is not the same as setting none: it gives the form a real list with a
    // count of 0. The pointer has to be tested before the count is read.
    world_.SetFiles(empty, {});
    host::Form* changed = world_.AddForm(form_type::kStatic, 0x00000003);
    world_.SetFiles(changed, {master, mod});

    EXPECT_EQ(never->files, nullptr);
    ASSERT_NE(empty->files, nullptr);
    EXPECT_EQ(empty->files->count, 0u);
    ASSERT_EQ(changed->files->count, 2u);
    EXPECT_EQ(changed->files->files[0], master);
    EXPECT_EQ(changed->files->files[1], mod);
}

// Health is there before anything is added, and the game's table leads to it at 0xD8.
TEST_P(WorldTest, HealthIsAlwaysThereAndTheWellKnownTableHoldsIt) {
    // The form is there although the test has added nothing. Tests and scenarios therefore change
    // this form and do not add a second one under its ID.
    host::Form* health = world_.HealthActorValue();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->formId, 0x000002D4u);
    EXPECT_EQ(health->formType, Kind("AVIF"));
    EXPECT_EQ(host_.FormFromId(0x000002D4), health);
    EXPECT_STREQ(NameThroughSlot(host_.FullNameOf(health)), "Health");

    const auto* table = reinterpret_cast<const std::byte*>(host_.WellKnownActorValues());
    ASSERT_NE(table, nullptr);
    // The table is read here as raw bytes at a written-out offset and not through its layout's
    // field, so a mistake in the layout could not hide itself.
    host::Form* atHealth = nullptr;
    std::memcpy(&atHealth, table + 0xD8, sizeof atHealth);
    EXPECT_EQ(atHealth, health);
    // Two calls give the same address, so a caller may keep the pointer.
    EXPECT_EQ(host_.WellKnownActorValues(), host_.WellKnownActorValues());

    // Asked once before the form exists and once after. The first miss must not be remembered, or
    // the form added later would stay hidden.
    EXPECT_EQ(host_.FormFromId(0x000002D5), nullptr);
    host::Form* actionPoints = world_.AddForm(Kind("AVIF"), 0x000002D5);
    EXPECT_EQ(host_.FormFromId(0x000002D5), actionPoints);
}

// Two actors, so that a value, level or place that lands on the wrong one shows.
TEST_P(WorldTest, LevelsValuesAndPlacesAreEachActorsOwn) {
    // Both actors share this base, so any difference between them below has to come from the
    // actors themselves.
    host::Npc* base = world_.AddNpc(0x00020593);
    host::Actor* first = world_.AddActor(0x0010C3F1, base);
    host::Actor* second = world_.AddActor(0x0010C3F2, base);
    // A reference that is no actor. It shows that the place functions work for any reference and
    // not just for actors.
    host::Reference* door = world_.AddReference(0x0010C3F3, world_.AddForm(Kind("DOOR"), 0x100));
    host::Form* health = world_.HealthActorValue();
    host::Form* actionPoints = world_.AddForm(Kind("AVIF"), 0x000002D5);
    // The world hands out plain forms. The cast to the place's layout is right because each form
    // is made with the signature of that very kind.
    auto* location = reinterpret_cast<host::Location*>(world_.AddForm(Kind("LCTN"), 0x200));
    auto* worldspace = reinterpret_cast<host::Worldspace*>(world_.AddForm(Kind("WRLD"), 0x201));
    auto* zone = reinterpret_cast<host::EncounterZone*>(world_.AddForm(Kind("ECZN"), 0x202));

    // What holds before anything is set: an actor has level 1 and a value of 0, and no reference
    // has a place.
    EXPECT_EQ(host_.Level(first), 1);
    EXPECT_EQ(CurrentValueThroughSlot(&first->reference, health), 0.0f);
    for (host::Reference* reference : {&first->reference, door}) {
        EXPECT_EQ(host_.Location(reference), nullptr);
        EXPECT_EQ(host_.Worldspace(reference), nullptr);
        EXPECT_EQ(host_.EncounterZone(reference), nullptr);
    }

    // 65535 is the highest level 16 bits can hold, so a level read as a signed number or cut to a
    // byte would come out wrong.
    world_.SetActorLevel(first, 65535);
    world_.SetActorLevel(second, 7);
    world_.SetActorValue(first, health, 37.9f);
    world_.SetActorValue(first, actionPoints, -0.5f);
    world_.SetActorValue(second, health, -12.25f);
    world_.SetCurrentLocation(&first->reference, location);
    world_.SetWorldspace(&first->reference, worldspace);
    world_.SetEncounterZone(&first->reference, zone);
    // The door gets a worldspace and nothing else, so that its encounter zone can still be checked
    // as absent afterwards.
    world_.SetWorldspace(door, worldspace);

    EXPECT_EQ(host_.Level(first), 65535);
    EXPECT_EQ(host_.Level(second), 7);
    // 37.9 has no exact binary form, so its bits are compared to show that the value travels
    // through the call unrounded. The values below, such as -0.5 and -12.25, are exact and can be
    // compared directly.
    EXPECT_EQ(Bits(CurrentValueThroughSlot(&first->reference, health)), Bits(37.9f));
    EXPECT_EQ(CurrentValueThroughSlot(&first->reference, actionPoints), -0.5f);
    EXPECT_EQ(CurrentValueThroughSlot(&second->reference, health), -12.25f);
    // Action points were set on the first actor alone. The second has to read 0, which shows that
    // values are kept per actor and that one never set is not an error.
    EXPECT_EQ(CurrentValueThroughSlot(&second->reference, actionPoints), 0.0f);
    EXPECT_EQ(host_.Location(&first->reference), location);
    EXPECT_EQ(host_.Worldspace(&first->reference), worldspace);
    EXPECT_EQ(host_.EncounterZone(&first->reference), zone);
    EXPECT_EQ(host_.Location(&second->reference), nullptr);
    EXPECT_EQ(host_.Worldspace(&second->reference), nullptr);
    EXPECT_EQ(host_.Worldspace(door), worldspace);
    EXPECT_EQ(host_.EncounterZone(door), nullptr);
}

// Runs each test of the fixture once for each known runtime. Expectations that differ between
// runtimes therefore have to branch on the parameter inside the test.
INSTANTIATE_TEST_SUITE_P(Runtimes, WorldTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// The load order used by both data-handler tests: a light file between regular ones, inactive
// files, empty slots in both tables and a node without a record in the list of all files.
void AddLoadOrder(sim::World& world) {
    // The order of these calls decides the slot numbers. On 1.10.26 the regular files take 0 and
    // 1, the empty slot 2 and ZephyrTweaks.esp 3, while light files count separately from 0. On
    // 1.9.4 everything shares one count: ZephyrFlares.esl takes 1, DLCRobot.esm 2, and
    // ZephyrTweaks.esp ends up at 6. Inactive files and the empty list node take no number in
    // either.
    world.AddFile("Fallout4.esm");
    world.AddFile("ZephyrFlares.esl", sim::FileKind::Light);
    world.AddEmptyFileListNode();
    world.AddFile("aOldMod.esp", sim::FileKind::Inactive);
    world.AddFile("DLCRobot.esm");
    world.AddEmptyLoadSlot();
    world.AddFile("ZephyrLamps.esl", sim::FileKind::Light);
    world.AddEmptyLoadSlot(sim::FileKind::Light);
    world.AddFile("Zephyr_Old.esp", sim::FileKind::Inactive);
    world.AddFile("ZephyrTweaks.esp");
}

// In the order of a directory listing: names compared upper-cased, whatever their case.
const std::vector<std::string> kDirectoryOrder = {
    "(none)",           "aOldMod.esp",     "DLCRobot.esm",     "Fallout4.esm",
    "ZephyrFlares.esl", "ZephyrLamps.esl", "ZephyrTweaks.esp", "Zephyr_Old.esp"};

// Inactive files are loaded nowhere and carry the compile index of files the game did not load.
void ExpectInactive(const sim::World& world) {
    // The names are written in another case than when the files were added, so this also shows
    // that the lookup by name ignores case.
    for (const char* name : {"AOLDMOD.ESP", "zephyr_old.esp"}) {
        const host::FileRecord* file = world.FindFile(name);
        // A failed assertion leaves just this helper, and the calling test goes on. The check is
        // needed because the next line reads through the pointer.
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->compileIndex, 0xFF) << name;
    }
}

TEST(WorldFiles, Runtime_1_10_26_KeepsLightFilesInTheirOwnArray) {
    sim::HostImage image(sim::Runtime::V1_10_26);
    sim::World world(image);
    AddLoadOrder(world);
    // The Host is gone at the end of this statement. The pointer stays good because the handler
    // lives as long as the world and image above.
    const auto* files = Host(image).Files<host::DataHandler_1_10_26>();

    // Upper-casing decides the last two places: "_" is 0x5F, after "T" at 0x54, so
    // ZephyrTweaks.esp comes before Zephyr_Old.esp. Compared in lower case, "_" would come before
    // "t" at 0x74 and the two would swap. The node without a record sorts first.
    EXPECT_EQ(AllFilesList(files->allFiles), kDirectoryOrder);
    const auto& regular = files->files.regular;
    EXPECT_EQ(
        Names(regular.elements, regular.count),
        (std::vector<std::string>{"Fallout4.esm", "DLCRobot.esm", "(none)", "ZephyrTweaks.esp"}));
    // The array may have room to spare, so a reader has to stop at the count and not at the
    // capacity.
    EXPECT_GE(regular.capacity, regular.count);
    const auto& light = files->files.light;
    EXPECT_EQ(Names(light.elements, light.count),
              (std::vector<std::string>{"ZephyrFlares.esl", "ZephyrLamps.esl", "(none)"}));

    // A file's compile index is its slot number, empty slots included: ZephyrTweaks.esp follows an
    // empty slot 2 and so has index 3, not 2. Empty slots have no record to check and are passed
    // over.
    for (std::uint32_t index = 0; index < regular.count; ++index) {
        if (regular.elements[index] != nullptr) {
            EXPECT_EQ(regular.elements[index]->compileIndex, index);
        }
    }
    for (std::uint32_t index = 0; index < light.count; ++index) {
        if (light.elements[index] != nullptr) {
            // All light files share the compile index 0xFE, so that number alone does not identify
            // one. The light-file index, which is the slot in the light array, tells them apart.
            EXPECT_EQ(light.elements[index]->compileIndex, 0xFE);
            EXPECT_EQ(light.elements[index]->lightIndex, index);
        }
    }
    ExpectInactive(world);
}

TEST(WorldFiles, Runtime_1_9_4_KeepsEveryFileInTheFixedTable) {
    sim::HostImage image(sim::Runtime::V1_9_4);
    sim::World world(image);
    AddLoadOrder(world);
    const auto* files = Host(image).Files<host::DataHandler_1_9_4>();

    EXPECT_EQ(AllFilesList(files->allFiles), kDirectoryOrder);
    // The same files as in the other test, now in one sequence. The empty light slot takes a place
    // here as well, because this runtime keeps no separate count for light files.
    const std::vector<std::string> loadOrder = {
        "Fallout4.esm",    "ZephyrFlares.esl", "DLCRobot.esm",    "(none)",
        "ZephyrLamps.esl", "(none)",           "ZephyrTweaks.esp"};
    ASSERT_EQ(files->files.loadedCount, loadOrder.size());
    // The whole table of 255 is compared and not just the loaded part. The expected list is filled
    // up with "(none)", so that a stray pointer beyond the loaded count would be found.
    EXPECT_EQ(Names(files->files.loaded, 255), [&] {
        std::vector<std::string> slots = loadOrder;
        slots.resize(255, "(none)");
        return slots;
    }());
    // Light files are numbered like any other here: ZephyrLamps.esl stands in slot 4 and has
    // compile index 4, not 0xFE.
    for (std::uint32_t index = 0; index < files->files.loadedCount; ++index) {
        if (files->files.loaded[index] != nullptr) {
            EXPECT_EQ(files->files.loaded[index]->compileIndex, index);
        }
    }
    ExpectInactive(world);
}

// A file record as the plugin can tell it apart: name, identity, and whether it is a copy.
std::string FileText(const host::FileRecord* file) {
    if (file == nullptr) {
        return "(none) ";
    }
    // Wide enough for the longest result: "@FF.65535" needs ten characters with its terminator.
    char identity[16];
    std::snprintf(identity, sizeof identity, "@%02X.%u", file->compileIndex, file->lightIndex);
    return std::string(file->name) + identity + (file->threadCopyParent ? "(copy) " : " ");
}

// Works for any layout that starts with a form, which is what the cast relies on; the compiler
// does not check it. Races, cells and the three kinds of place go through here.
template <typename Place>
std::string FormIdOrNone(const Place* place) {
    return place != nullptr ? FormId(reinterpret_cast<const host::Form*>(place)->formId) : "none";
}

// Everything the plugin can read of a world, as text, so that two worlds can be compared.
std::string Describe(const sim::World& world) {
    // Built from the world's own image, so both worlds are read through the same functions the
    // plugin would call and not through the builder's records.
    const Host host(world.Image());
    std::ostringstream out;
    // Keeps a missing list apart from an empty one: the first gives "none", the second "[]".
    // Without that, a scenario that dropped "files": [] would pass as equal.
    const auto files = [](const host::FormFiles* list) {
        if (list == nullptr) {
            return std::string("none");
        }
        std::string names;
        for (std::uint32_t index = 0; index < list->count; ++index) {
            names += FileText(list->files[index]);
        }
        return "[" + names + "]";
    };
    // Lines follow the order in which the world lists its forms. The builder adds references in
    // between forms, while the scenario names all forms first, so the comparison needs an order
    // that does not depend on when a form was added.
    for (host::Form* form : world.Forms()) {
        // Checks along the way that each form the world lists can also be found by its ID through
        // the image.
        EXPECT_EQ(host.FormFromId(form->formId), form);
        out << FormId(form->formId) << " type " << int(form->formType) << " files "
            << files(form->files);
        // The stored text and the text the slot returns are both written, because they can differ:
        // the footlocker is stored as "Footlocker" and shown as "Old Footlocker".
        if (host::FullNameComponent* fullName = host.FullNameOf(form)) {
            out << " name '" << sim::PooledStringText(fullName->name) << "' shown '"
                << NameThroughSlot(fullName) << "'";
        }
        // The type has to be checked before the cast, since the reference's fields lie beyond the
        // end of a plain form. Actors pass too, because an actor starts with a reference.
        if (form->formType == form_type::kReference || form->formType == form_type::kActor) {
            auto* reference = reinterpret_cast<host::Reference*>(form);
            // The base is read without a null check, so a world described this way must give each
            // reference a base. The destroy test adds one without a base, but it does not call
            // this function.
            out << " base " << FormId(reference->baseForm->formId);
            const char* displayName = host.DisplayName(reference);
            // A null name is written as "(null)" so that it cannot be mistaken for an empty one.
            out << " display " << (displayName ? displayName : "(null)");
            // The extra can be there and still hold no base. That gives "leveled (none)", while a
            // reference without the extra gets no such words at all; the scenario's FF001A2C is
            // the first kind.
            if (const auto* leveled = reinterpret_cast<const host::ExtraLeveledCreature*>(
                    host.FindExtra(reference->extraData, extra_type::kLeveledCreature))) {
                out << " leveled "
                    << (leveled->originalBase ? FormId(leveled->originalBase->form.formId)
                                              : "(none)");
            }
            // An empty display text still counts as present and appears as a pair of quotes, which
            // separates it from a reference that has no text extra.
            if (const auto* text = reinterpret_cast<const host::ExtraTextDisplay*>(
                    host.FindExtra(reference->extraData, extra_type::kTextDisplay))) {
                out << " text '" << sim::PooledStringText(text->name) << "'";
            }
            out << " count " << world.CountWord(reference);
            // The hexadecimal setting stays on the stream until it is changed back. The six
            // numbers are written as bit patterns, because a NaN or a negative zero would lose
            // detail as decimal text.
            out << " at " << std::hex;
            for (const float value :
                 {reference->position.x, reference->position.y, reference->position.z,
                  reference->rotation.x, reference->rotation.y, reference->rotation.z}) {
                out << Bits(value) << " ";
            }
            // Back to decimal before anything else is written; otherwise the levels further on
            // would come out in hexadecimal and no longer read as what the scenario gave.
            out << std::dec;
            out << "cell " << FormIdOrNone(reference->parentCell) << " location "
                << FormIdOrNone(host.Location(reference)) << " worldspace "
                << FormIdOrNone(host.Worldspace(reference)) << " zone "
                << FormIdOrNone(host.EncounterZone(reference));
            // An actor extends a reference, so these fields exist for that type alone.
            if (form->formType == form_type::kActor) {
                auto* actor = reinterpret_cast<host::Actor*>(reference);
                out << " race " << FormIdOrNone(actor->race) << " level " << host.Level(actor);
                // Asks the actor for each actor value the world knows, not just those that were
                // set. A value never set reads as 0 and is written too, so one set by mistake on
                // the wrong actor shows as a difference.
                for (host::Form* actorValue : world.Forms()) {
                    if (actorValue->formType == form_type::kActorValue) {
                        out << " value " << FormId(actorValue->formId) << "=" << std::hex
                            << Bits(CurrentValueThroughSlot(reference, actorValue)) << std::dec;
                    }
                }
            }
        }
        // The numbers are written as stored. Flags come out in hexadecimal, and the stream is set
        // back to decimal before the levels.
        if (form->formType == form_type::kNpc) {
            const host::ActorBaseData& data = reinterpret_cast<host::Npc*>(form)->baseData;
            out << " flags " << std::hex << data.flags << std::dec << " level " << data.level
                << " min " << data.minLevel << " max " << data.maxLevel;
        }
        if (form->formType == form_type::kCell) {
            out << " cell flags " << reinterpret_cast<host::Cell*>(form)->flags;
        }
        // The byte-sized fields are widened to int first; streamed as they are, they would come
        // out as characters, and some of those cannot be seen in a failure message.
        if (form->formType == form_type::kEncounterZone) {
            const auto* zone = reinterpret_cast<host::EncounterZone*>(form);
            out << " zone min " << int(zone->minLevel) << " max " << int(zone->maxLevel)
                << " current " << zone->currentLevel << " flags " << int(zone->flags)
                << " location " << FormIdOrNone(zone->location);
        }
        out << "\n";
    }
    // The selection is part of the world's state but belongs to no form, so it gets a line of its
    // own at the end.
    const host::Reference* selected = world.SelectedReference();
    out << "selected " << (selected ? FormId(selected->form.formId) : "none") << "\n";
    return out.str();
}

// The files get their own description because their layout depends on the runtime. Inactive files
// appear in the list of all files alone, since they have no slot in any table.
std::string DescribeFiles(const sim::World& world) {
    const Host host(world.Image());
    const auto list = [](const host::HostListNode<host::FileRecord>& head) {
        std::string text = "all: ";
        for (const auto* node = &head; node != nullptr; node = node->next) {
            text += FileText(node->item);
        }
        return text;
    };
    // Walks the slots in order and writes empty ones as "(none)", so a file that moved to another
    // slot changes the text even if the same files are present.
    const auto table = [](const char* what, host::FileRecord* const* files, std::uint32_t count) {
        std::string text = std::string("\n") + what + ": ";
        for (std::uint32_t index = 0; index < count; ++index) {
            text += FileText(files[index]);
        }
        return text;
    };
    // The runtime decides which layout may be read. On 1.10.26 regular and light files are written
    // as two tables, on 1.9.4 as one.
    if (world.GetRuntime() == sim::Runtime::V1_10_26) {
        const auto* files = host.Files<host::DataHandler_1_10_26>();
        return list(files->allFiles) +
               table("regular", files->files.regular.elements, files->files.regular.count) +
               table("light", files->files.light.elements, files->files.light.count);
    }
    const auto* files = host.Files<host::DataHandler_1_9_4>();
    return list(files->allFiles) + table("loaded", files->files.loaded, files->files.loadedCount);
}

// Holds no image or world of its own, unlike the other fixture, because its tests need two worlds
// to compare, or a new one for each scenario file.
class ScenarioTest : public ::testing::TestWithParam<sim::Runtime> {};

// Has to describe the same world as BuildSmallScenario, so a change in one needs its match in the
// other. It tries the different ways to write one thing: a type as a signature or as the number
// 45, flags as a number or a hexadecimal string, and a list entry whose letter case differs from
// the file's. A zone also names a location defined after it, references take their kind from their
// base when no type is given, and a "comment" may stand among the actor values.
constexpr const char* kSmallScenario = R"json({
  "files": ["Fallout4.esm", {"name": "ZephyrFlares.esl", "light": true}, {"emptySlot": true},
            {"name": "zephyrOld.esp", "inactive": true}, "ZephyrTweaks.esp",
            {"emptySlot": true, "light": true}, {"name": "Gone.esl", "light": true, "inactive": true}],
  "fileList": ["ZephyrTweaks.esp", null, "zephyrOld.esp", "Gone.esl", "ZephyrFlares.esl",
               "fallout4.esm"],
  "forms": [
    {"id": "00020593", "type": "NPC_", "name": "Wasteland Drifter",
     "files": ["Fallout4.esm", {"threadCopy": "ZephyrTweaks.esp"}]},
    {"id": "FF000A2C", "type": 45, "name": "Wasteland Drifter"},
    {"id": "FE000805", "type": "WEAP", "name": "Signal Flare Pistol", "files": []},
    {"id": "0001F3A4", "type": "CONT", "name": "Footlocker", "shownName": "Old Footlocker",
     "files": ["Fallout4.esm", {"record": "Elsewhere.esp", "compileIndex": 64, "lightIndex": 2}]},
    {"id": "00000A01", "type": "QUST", "shownName": "Unmarked Quest"},
    {"id": "00020594", "type": "NPC_", "flags": "0x800008A3", "level": 1500, "minLevel": 65535,
     "maxLevel": 40},
    {"id": "00013746", "type": "RACE", "name": "Human"},
    {"id": "000002D5", "type": "AVIF", "name": "Action Points"},
    {"id": "000002D4", "type": "AVIF", "files": ["Fallout4.esm"]},
    {"id": "0000003C", "type": "WRLD", "name": "Commonwealth"},
    {"id": "0000D8E1", "type": "CELL", "interior": true},
    {"id": "0000D8E2", "type": "CELL", "interior": false},
    {"id": "0001F229", "type": "ECZN", "minLevel": 200, "maxLevel": 255, "currentLevel": 65535,
     "flags": 13, "location": "0001F228"},
    {"id": "0001F22A", "type": "ECZN", "flags": "0x2"},
    {"id": "0001F228", "type": "LCTN", "name": "Sanctuary Hills"}
  ],
  "references": [
    {"id": "0010C3F1", "base": "FF000A2C", "files": ["Fallout4.esm"], "leveledBase": "00020593"},
    {"id": "FF001A2B", "type": "REFR", "base": "FE000805", "displayText": ""},
    {"id": "FF001A2C", "base": "0001F3A4", "displayName": "Footlocker", "leveledBase": null},
    {"id": "FF001A2D", "base": "FE000805", "displayName": null,
     "position": [0.125, "-0.0", "inf"], "rotation": ["NaN", "-inf", -1234.5678],
     "cell": "0000D8E2", "worldspace": "0000003C", "encounterZone": "0001F22A"},
    {"id": "0010C3F2", "base": "00020594", "race": "00013746", "level": 65535,
     "actorValues": {"000002D4": 37.9, "comment": "health first", "000002D5": -3},
     "position": [2.675, 2048, -1e30], "rotation": [0, 1.5, -0.0],
     "cell": "0000D8E1", "location": "0001F228", "worldspace": "0000003C",
     "encounterZone": "0001F229"},
    {"id": "0010C3F3", "base": "00020594", "race": null, "level": 0}
  ],
  "selected": "0010C3F1"
})json";

void BuildSmallScenario(sim::World& world) {
    host::FileRecord* master = world.AddFile("Fallout4.esm");
    host::FileRecord* flares = world.AddFile("ZephyrFlares.esl", sim::FileKind::Light);
    world.AddEmptyLoadSlot();
    host::FileRecord* old = world.AddFile("zephyrOld.esp", sim::FileKind::Inactive);
    host::FileRecord* mod = world.AddFile("ZephyrTweaks.esp");
    world.AddEmptyLoadSlot(sim::FileKind::Light);
    // The scenario calls this file both light and inactive. Inactive is what counts: it takes no
    // light slot, so the builder adds it like any other inactive file.
    host::FileRecord* gone = world.AddFile("Gone.esl", sim::FileKind::Inactive);
    // An order must name every file added, so it can be given only once all of them exist.
    world.SetFileListOrder({mod, nullptr, old, gone, flares, master});

    host::Npc* drifter = world.AddNpc(0x00020593, "Wasteland Drifter");
    // The second entry is a thread copy and not the file itself. The description marks it with
    // "(copy)", so a loader that linked the plain record would be caught.
    world.SetFiles(&drifter->form, {master, world.MakeThreadCopy(mod)});
    host::Npc* made = world.AddNpc(0xFF000A2C, "Wasteland Drifter");
    host::Form* pistol = world.AddForm(form_type::kWeapon, 0xFE000805);
    world.SetFullName(pistol, "Signal Flare Pistol");
    world.SetFiles(pistol, {});
    host::Form* crate = world.AddForm(form_type::kContainer, 0x0001F3A4);
    world.SetFullName(crate, "Footlocker");
    // Set after the stored name and kept apart from it: the field still reads "Footlocker" while
    // the slot returns the other text.
    world.SetShownFullName(crate, "Old Footlocker");
    world.SetFiles(crate, {master, world.MakeFileRecord("Elsewhere.esp", 64, 2)});
    // This form gets no stored name, just a shown one, so the two must be able to exist
    // independently.
    world.SetShownFullName(world.AddForm(Kind("QUST"), 0x00000A01), "Unmarked Quest");

    host::Reference* actor = &world.AddActor(0x0010C3F1, made)->reference;
    world.SetFiles(&actor->form, {master});
    world.SetLeveledBase(actor, drifter);
    // An empty text still creates the extra, which is not the same as leaving the text out.
    world.SetDisplayText(world.AddReference(0xFF001A2B, pistol), "");
    host::Reference* footlocker = world.AddReference(0xFF001A2C, crate);
    world.SetDisplayName(footlocker, "Footlocker");
    // Null adds the leveled-base extra with no base in it, where leaving out the call would add no
    // extra.
    world.SetLeveledBase(footlocker, nullptr);
    host::Npc* settler = world.AddNpc(0x00020594);
    settler->baseData.flags = 0x800008A3;
    settler->baseData.level = 1500;
    // The least level is far above the greatest on purpose of the data given: 65535 against 40.
    // Both must be kept as they are, neither swapped nor limited.
    settler->baseData.minLevel = 65535;
    settler->baseData.maxLevel = 40;
    auto* human = reinterpret_cast<host::Race*>(world.AddForm(form_type::kRace, 0x00013746));
    world.SetFullName(&human->form, "Human");
    host::Form* actionPoints = world.AddForm(form_type::kActorValue, 0x000002D5);
    world.SetFullName(actionPoints, "Action Points");
    // The health form already exists in every new world, so just its file list is set. The
    // scenario names the same ID among its forms, and that entry has to reach this form and not
    // add another.
    world.SetFiles(world.HealthActorValue(), {master});
    auto* commonwealth =
        reinterpret_cast<host::Worldspace*>(world.AddForm(form_type::kWorldspace, 0x3C));
    world.SetFullName(&commonwealth->form, "Commonwealth");
    auto* vault = reinterpret_cast<host::Cell*>(world.AddForm(form_type::kCell, 0xD8E1));
    // The other cell is left with the flags it was created with, which is what "interior": false
    // has to produce.
    vault->flags = cell_flags::kInterior;
    auto* outside = reinterpret_cast<host::Cell*>(world.AddForm(form_type::kCell, 0xD8E2));
    auto* zone =
        reinterpret_cast<host::EncounterZone*>(world.AddForm(form_type::kEncounterZone, 0x1F229));
    zone->minLevel = 200;
    zone->maxLevel = 255;
    zone->currentLevel = 65535;
    zone->flags = 13;
    auto* wildZone =
        reinterpret_cast<host::EncounterZone*>(world.AddForm(form_type::kEncounterZone, 0x1F22A));
    wildZone->flags = 2;
    auto* sanctuary =
        reinterpret_cast<host::Location*>(world.AddForm(form_type::kLocation, 0x1F228));
    world.SetFullName(&sanctuary->form, "Sanctuary Hills");
    // Done here because the location had to exist first. The loader faces the same question, since
    // in the scenario the zone comes before its location.
    zone->location = sanctuary;

    host::Reference* dropped = world.AddReference(0xFF001A2D, pistol);
    world.SetNoDisplayName(dropped);
    // Negative zero and infinity have no plain JSON number, or lose their meaning on the way, so
    // the scenario writes them as strings. The builder uses the real float values, and the
    // description compares their bits.
    dropped->position = {0.125f, -0.0f, std::numeric_limits<float>::infinity()};
    dropped->rotation = {std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<float>::infinity(), -1234.5678f};
    dropped->parentCell = outside;
    world.SetWorldspace(dropped, commonwealth);
    world.SetEncounterZone(dropped, wildZone);

    // Takes the form pointers created above, so the forms have to come first: its race, places and
    // actor values all lead to them.
    host::Actor* placed = world.AddActor(0x0010C3F2, settler);
    placed->race = human;
    world.SetActorLevel(placed, 65535);
    // The same 37.9 stands in the scenario as a JSON number. Both have to end in the same 32-bit
    // float, or their bits will differ in the description.
    world.SetActorValue(placed, world.HealthActorValue(), 37.9f);
    world.SetActorValue(placed, actionPoints, -3.0f);
    placed->reference.position = {2.675f, 2048.0f, -1e30f};
    placed->reference.rotation = {0.0f, 1.5f, -0.0f};
    placed->reference.parentCell = vault;
    world.SetCurrentLocation(&placed->reference, sanctuary);
    world.SetWorldspace(&placed->reference, commonwealth);
    world.SetEncounterZone(&placed->reference, zone);
    // Level 0 is stored and must not be replaced by the default of 1. The race is left as the
    // world creates it, which has to match the scenario's "race": null.
    world.SetActorLevel(world.AddActor(0x0010C3F3, settler), 0);
    world.SelectInConsole(actor);
}

TEST_P(ScenarioTest, JsonBuildsTheSameWorldAsTheBuilder) {
    std::string built;
    {
        // The block ends the first world and its image before the second pair is made. The
        // description is plain text and survives them, so nothing compared later leads back into
        // the first world.
        sim::HostImage image(GetParam());
        sim::World world(image);
        BuildSmallScenario(world);
        built = DescribeFiles(world) + "\n" + Describe(world);
    }
    sim::HostImage image(GetParam());
    sim::World world(image);
    std::string error;
    ASSERT_TRUE(sim::LoadScenario(kSmallScenario, world, &error)) << error;
    // Text is compared because the two worlds can never share pointers. On a difference the
    // failure message shows both descriptions, with one line per form to look at.
    EXPECT_EQ(DescribeFiles(world) + "\n" + Describe(world), built);
}

// The folder comes from a macro that the build has to define as a path string, so the tests do not
// depend on the directory they are started in.
std::filesystem::path ScenariosFolder() {
    return ZEPHYRLENS_SCENARIOS_DIR;
}

// Read in binary so that line endings stay as they are in the file. A file that cannot be opened
// gives an empty string and no error of its own; the comparison in the caller then fails instead.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// New scenario files are covered as soon as they lie in the folder, with no list to keep up.
// Subfolders are not searched. The check does not abort, so one run names all the scenarios that
// fail.
TEST_P(ScenarioTest, EveryExampleScenarioLoads) {
    for (const auto& entry : std::filesystem::directory_iterator(ScenariosFolder())) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // A new image and world for each file, because scenarios may use the same IDs and file
        // names.
        sim::HostImage image(GetParam());
        sim::World world(image);
        std::string error;
        EXPECT_TRUE(sim::LoadScenarioFile(entry.path().string(), world, &error)) << error;
    }
}

TEST_P(ScenarioTest, DefaultScenarioSelectsALeveledActorWhoseBaseAModChanged) {
    // The built-in text has to match the file byte for byte. After an edit to default.json the
    // built-in text must follow, or this fails.
    EXPECT_EQ(sim::DefaultScenarioJson(), ReadFile(ScenariosFolder() / "default.json"));

    sim::HostImage image(GetParam());
    sim::World world(image);
    std::string error;
    ASSERT_TRUE(sim::LoadScenario(sim::DefaultScenarioJson(), world, &error)) << error;
    host::Reference* selected = world.SelectedReference();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->form.formType, form_type::kActor);
    // The leveled base has to come from the extra data, since the actor's own base may be another
    // NPC.
    const auto* leveled = reinterpret_cast<const host::ExtraLeveledCreature*>(
        Host(image).FindExtra(selected->extraData, extra_type::kLeveledCreature));
    ASSERT_NE(leveled, nullptr);
    ASSERT_NE(leveled->originalBase, nullptr);
    const host::FormFiles* files = leveled->originalBase->form.files;
    ASSERT_NE(files, nullptr);
    // Two entries at least: the first file in the list and a later one that changed the form.
    ASSERT_GE(files->count, 2u);
    // Compares the first and the last entry by name. Comparing pointers would not do, since a
    // thread copy of a file has its own address but the same name.
    EXPECT_STRNE(files->files[0]->name, files->files[files->count - 1]->name);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScenarioTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// The error is the complete text expected, not a part of it, so a change of wording in the loader
// needs the same change here.
struct MistakeCase {
    const char* json;
    const char* error;
};

// Each scenario gives its one-line error and leaves the world with only the forms the game always
// holds and no file.
void ExpectMistakes(const std::vector<MistakeCase>& cases) {
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case gets a new world, so that one mistake cannot prepare the ground for the next.
        // The runtime is fixed, and the check of the file list below uses the layout that belongs
        // to it.
        sim::HostImage image(sim::Runtime::V1_10_26);
        sim::World world(image);
        std::string error;
        // Not an assertion, so if a scenario is accepted by mistake, the remaining checks and
        // cases still run.
        EXPECT_FALSE(sim::LoadScenario(c.json, world, &error));
        EXPECT_EQ(error, c.error);
        const std::vector<host::Form*> always = {world.HealthActorValue(),
                                                 &world.ChargedAmmoKeyword()->form,
                                                 &world.ConditionArmorKeyword()->form};
        // The comparison covers the order as well as the members. Forms that come before the
        // mistake in a scenario must not stay behind, so loading has to find all mistakes before
        // it adds anything, or take back what it added.
        EXPECT_EQ(world.Forms(), always);
        // The head node is part of the handler and is there even without files; its empty item is
        // what shows that none was added.
        EXPECT_EQ(Host(image).Files<host::DataHandler_1_10_26>()->allFiles.item, nullptr);
    }
}

// Covers the whole way through a scenario: the JSON text, the members at the top, files and their
// order, forms, references, and the links between them. A link can fail in several ways, each with
// its own message: not defined, of the wrong kind, or a reference where a form is needed.
TEST(ScenarioMistakes, EachGivesOneLineAndLeavesTheWorldUnchanged) {
    // In the first row the text ends after 21 characters, so the parser reports column 22. IDs are
    // compared as numbers, so "00012e46" repeats "00012E46", and file names ignore case, so
    // "a.ESM" repeats "A.esm". The health form may be named once, as an AVIF, although the world
    // already holds it; naming it twice or using its ID for a reference is an error. Ranges depend
    // on the kind: the highest "maxLevel" is 65535 for an NPC_ but 255 for an ECZN.
    ExpectMistakes({
        {R"({"files": ["A.esm"], )",
         "not valid JSON: parse error at line 1, column 22: syntax error while parsing object "
         "key - unexpected end of input; expected string literal"},
        {R"({"description": 9e999})", "not valid JSON: number overflow parsing '9e999'"},
        {R"([])", "the scenario must be a JSON object, not []"},
        {R"({"file": []})", "scenario: unknown member \"file\" (did you mean \"files\"?)"},
        {R"({"forms": {}})", "scenario: \"forms\" must be an array, not {}"},
        {R"({"files": ["A.esm", "A.esm"]})", "file \"A.esm\": the name is used twice"},
        {R"({"files": ["A.esm", {"name": "a.ESM", "inactive": true}]})",
         "file \"a.ESM\": the name is used twice"},
        {R"({"files": ["A.esp", "A.esp\u0000x"]})",
         "entry 2 of \"files\": the file name must not contain a NUL byte"},
        {R"({"files": [""]})",
         "entry 1 of \"files\": the file name must have 1 to 259 characters, not 0"},
        {R"({"files": [{"name": "A.esp", "inactive": 1}]})",
         "entry 1 of \"files\": \"inactive\" must be true or false, not 1"},
        {R"({"files": [{"emptySlot": true, "name": "A.esp"}]})",
         "entry 1 of \"files\": an empty slot has no \"name\" and is not \"inactive\""},
        {R"({"files": [{"emptySlot": true, "inactive": true}]})",
         "entry 1 of \"files\": an empty slot has no \"name\" and is not \"inactive\""},
        {R"({"files": ["A.esp"], "fileList": ["B.esp", "A.esp"]})",
         "entry 1 of \"fileList\": file \"B.esp\" is not defined in \"files\""},
        {R"({"files": ["A.esp"], "fileList": ["A.esp", null, "a.esp"]})",
         "entry 3 of \"fileList\": file \"a.esp\" is listed twice"},
        {R"({"files": ["A.esp", {"name": "B.esp", "inactive": true}], "fileList": ["A.esp"]})",
         "fileList: file \"B.esp\" is missing"},
        {R"({"files": ["A.esp"], "fileList": ["A.esp", 7]})",
         "entry 2 of \"fileList\" must be a file name or null, not 7"},
        {R"({"fileList": {}})", "scenario: \"fileList\" must be an array, not {}"},
        {R"({"files": [{"name": "A.esl", "light": "yes"}]})",
         "entry 1 of \"files\": \"light\" must be true or false, not \"yes\""},
        {R"({"forms": [{"type": "NPC_"}]})", "entry 1 of \"forms\": \"id\" is missing"},
        {R"({"forms": [{"id": "12E46", "type": "NPC_"}]})",
         "entry 1 of \"forms\": \"id\" must be a form ID of 8 hexadecimal digits, like "
         "\"00012E46\", not \"12E46\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPCX"}]})",
         "form 00012E46: unknown form type \"NPCX\" (did you mean \"NPC_\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": 159}]})",
         "form 00012E46: \"type\" must be a record signature like \"NPC_\" or a form type number "
         "from 0 to 158, not 159"},
        {R"({"forms": [{"id": "00012E46", "type": "REFR"}]})",
         "form 00012E46: references and actors belong in \"references\""},
        {R"({"forms": [{"id": "00012E46", "type": "STAT", "name": "Rock"}]})",
         "form 00012E46: STAT has no full name to hold \"name\""},
        {R"({"forms": [{"id": "00012E46", "type": "KYWD", "shownName": "Tag"}]})",
         "form 00012E46: KYWD has no full name to hold \"shownName\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "files": [{"record": "A.esp"}]}]})",
         "form 00012E46: entry 1 of \"files\": a record of its own needs \"compileIndex\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_",
                        "files": [{"record": "A.esp", "compileIndex": 256}]}]})",
         "form 00012E46: entry 1 of \"files\": \"compileIndex\" must be a whole number from 0 to "
         "255, not 256"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_",
                        "files": [{"record": "A.esp", "compileIndex": 1, "lightIndex": -1}]}]})",
         "form 00012E46: entry 1 of \"files\": \"lightIndex\" must be a whole number from 0 to "
         "65535, not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_",
                        "files": [{"record": "A\u0000.esp", "compileIndex": 1}]}]})",
         "form 00012E46: entry 1 of \"files\": the file name must not contain a NUL byte"},
        {R"({"files": ["A.esp"], "forms": [{"id": "00012E46", "type": "NPC_",
                        "files": [{"threadCopy": "A.esp", "light": true}]}]})",
         "form 00012E46: entry 1 of \"files\": unknown member \"light\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "name": 7}]})",
         "form 00012E46: \"name\" must be a string, not 7"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "nmae": "Piper"}]})",
         "form 00012E46: unknown member \"nmae\" (did you mean \"name\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "files": ["Missing.esp"]}]})",
         "form 00012E46: entry 1 of \"files\": file \"Missing.esp\" is not defined in \"files\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}, {"id": "00012e46", "type": "NPC_"}]})",
         "form 00012E46: the form ID is used twice"},
        {R"({"references": [{"id": "00012E47", "base": "00012E46"}]})",
         "reference 00012E47: base 00012E46 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "type": "ACHR", "base": "00012E46"}]})",
         "reference 00012E47: an actor's base must be an NPC_, not STAT"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "leveledBase": "00012E46"}]})",
         "reference 00012E47: the leveled base must be an NPC_, not STAT"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46"},
                            {"id": "00012E48", "base": "00012E47"}]})",
         "reference 00012E48: base 00012E47 is a reference, not a form"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}], "selected": "00012E46"})",
         "scenario: the selected form 00012E46 is not a reference"},
        {R"({"selected": "00012E47"})", "scenario: the selected form 00012E47 is not defined"},
        // The world's own health actor value.
        {R"({"forms": [{"id": "000002D4", "type": "NPC_"}]})",
         "form 000002D4: the game's health actor value is an AVIF, not NPC_"},
        {R"({"forms": [{"id": "000002D4", "type": "AVIF"}, {"id": "000002D4", "type": "AVIF"}]})",
         "form 000002D4: the form ID is used twice"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "000002D4", "base": "00012E46"}]})",
         "reference 000002D4: the form ID is used twice"},
        // Members of some kinds only, and their ranges.
        {R"({"forms": [{"id": "00012E46", "type": "STAT", "level": 1}]})",
         "form 00012E46: STAT has no \"level\""},
        {R"({"forms": [{"id": "00012E46", "type": "CELL", "flags": 1}]})",
         "form 00012E46: CELL has no \"flags\""},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "interior": true}]})",
         "form 00012E46: ECZN has no \"interior\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "currentLevel": 1}]})",
         "form 00012E46: NPC_ has no \"currentLevel\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "flags": "0x100000000"}]})",
         "form 00012E46: \"flags\" must be a whole number from 0 to 4294967295 or the same in "
         "hexadecimal, like \"0xFFFFFFFF\", not \"0x100000000\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "flags": "80000822"}]})",
         "form 00012E46: \"flags\" must be a whole number from 0 to 4294967295 or the same in "
         "hexadecimal, like \"0xFFFFFFFF\", not \"80000822\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "flags": -1}]})",
         "form 00012E46: \"flags\" must be a whole number from 0 to 4294967295 or the same in "
         "hexadecimal, like \"0xFFFFFFFF\", not -1"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "level": 65536}]})",
         "form 00012E46: \"level\" must be a whole number from 0 to 65535, not 65536"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "maxLevel": 1.5}]})",
         "form 00012E46: \"maxLevel\" must be a whole number from 0 to 65535, not 1.5"},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "maxLevel": 256}]})",
         "form 00012E46: \"maxLevel\" must be a whole number from 0 to 255, not 256"},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "flags": "0x100"}]})",
         "form 00012E46: \"flags\" must be a whole number from 0 to 255 or the same in "
         "hexadecimal, like \"0xFF\", not \"0x100\""},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "currentLevel": 65536}]})",
         "form 00012E46: \"currentLevel\" must be a whole number from 0 to 65535, not 65536"},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "location": "00012E47"}]})",
         "form 00012E46: location 00012E47 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "ECZN", "location": "00012E47"},
                       {"id": "00012E47", "type": "CELL"}]})",
         "form 00012E46: location 00012E47 is CELL, not LCTN"},
        {R"({"forms": [{"id": "00012E46", "type": "CELL", "interior": 1}]})",
         "form 00012E46: \"interior\" must be true or false, not 1"},
        // Actors' members.
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "race": null}]})",
         "reference 00012E47: a REFR has no \"race\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "actorValues": {}}]})",
         "reference 00012E47: a REFR has no \"actorValues\": only an ACHR has one"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "race": "00012E46"}]})",
         "reference 00012E47: race 00012E46 is NPC_, not RACE"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "race": "00013746"}]})",
         "reference 00012E47: race 00013746 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "level": 65536}]})",
         "reference 00012E47: \"level\" must be a whole number from 0 to 65535, not 65536"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "actorValues": [37.9]}]})",
         "reference 00012E47: \"actorValues\" must be an object of form IDs and numbers, not "
         "[37.9]"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "actorValues": {"2D4": 1}}]})",
         "reference 00012E47: each key of \"actorValues\" must be a form ID of 8 hexadecimal "
         "digits, like \"00012E46\", not \"2D4\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "actorValues": {"000002D5": 1}}]})",
         "reference 00012E47: actor value 000002D5 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "actorValues": {"00012E46": 1}}]})",
         "reference 00012E47: actor value 00012E46 is NPC_, not AVIF"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "actorValues": {"000002D4": "NaN"}}]})",
         "reference 00012E47: actor value 000002D4 must be a number within the range of a 32-bit "
         "float, not \"NaN\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "actorValues": {"000002D4": 1e39}}]})",
         "reference 00012E47: actor value 000002D4 must be a number within the range of a 32-bit "
         "float, not 1e+39"},
        // Position, rotation and places.
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "position": [1, 2]}]})",
         "reference 00012E47: \"position\" must be an array of 3 numbers, each within the range "
         "of a 32-bit float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not [1,2]"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "position": [1, 2, "nan"]}]})",
         "reference 00012E47: \"position\" must be an array of 3 numbers, each within the range "
         "of a 32-bit float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not [1,2,\"nan\"]"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "rotation": [1, 2, -1e39]}]})",
         "reference 00012E47: \"rotation\" must be an array of 3 numbers, each within the range "
         "of a 32-bit float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not [1,2,-1e+39]"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}, {"id": "00012E48", "type": "WRLD"}],
             "references": [{"id": "00012E47", "base": "00012E46", "cell": "00012E48"}]})",
         "reference 00012E47: cell 00012E48 is WRLD, not CELL"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "location": "00012E48"}]})",
         "reference 00012E47: location 00012E48 is not defined"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}, {"id": "00012E48", "type": "CELL"}],
             "references": [{"id": "00012E47", "base": "00012E46", "worldspace": "00012E48"}]})",
         "reference 00012E47: worldspace 00012E48 is CELL, not WRLD"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}, {"id": "00012E48", "type": "LCTN"}],
             "references": [{"id": "00012E47", "base": "00012E46", "encounterZone": "00012E48"}]})",
         "reference 00012E47: encounterZone 00012E48 is LCTN, not ECZN"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46", "cell": 5}]})",
         "reference 00012E47: \"cell\" must be a form ID of 8 hexadecimal digits, like "
         "\"00012E46\", not 5"},
    });
}

// An unknown member or form type names the one most likely meant: within two edits, whatever the
// letter case, and only when no other is as near.
TEST(ScenarioMistakes, UnknownNamesSuggestTheOneMeant) {
    // "weapnTpe" lacks an "o" and a "y", two edits, so "weaponType" is suggested; "weapnTp" also
    // lacks the "e", a third edit, and gets no suggestion. "mixLevel" is one letter away from two
    // members and "STA" one away from two types, and a tie suggests neither. A difference in case
    // alone is still an error, but the right spelling is offered.
    ExpectMistakes({
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "weapontype": 9}]})",
         "form 00012E46: unknown member \"weapontype\" (did you mean \"weaponType\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "FACT", "MERCHANTCONTAINER": null}]})",
         "form 00012E46: unknown member \"MERCHANTCONTAINER\" (did you mean "
         "\"merchantContainer\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46", "actorValue": {}}]})",
         "reference 00012E47: unknown member \"actorValue\" (did you mean \"actorValues\"?)"},
        {R"({"Forms": []})", "scenario: unknown member \"Forms\" (did you mean \"forms\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT", "Comment": "rock"}]})",
         "form 00012E46: unknown member \"Comment\" (did you mean \"comment\"?)"},
        // Two edits away still suggests; three do not.
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "weapnTpe": 9}]})",
         "form 00012E46: unknown member \"weapnTpe\" (did you mean \"weaponType\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP", "weapnTp": 9}]})",
         "form 00012E46: unknown member \"weapnTp\""},
        // "minLevel" and "maxLevel" are as near.
        {R"({"forms": [{"id": "00012E46", "type": "NPC_", "mixLevel": 1}]})",
         "form 00012E46: unknown member \"mixLevel\""},
        // Members of an object within a member are those of that object.
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "activeEffects": {"inuse": 1}}]})",
         "reference 00012E47: unknown member \"inuse\" in \"activeEffects\" (did you mean "
         "\"inUse\"?)"},
        {R"({"console": {"canScrollMouse": {"Int": 1}}})",
         "console: unknown answer \"Int\" for \"canScrollMouse\" (did you mean \"int\"?)"},
        {R"({"console": {"canScrollMouse": {"float": 1}}})",
         "console: unknown answer \"float\" for \"canScrollMouse\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC"}]})",
         "form 00012E46: unknown form type \"NPC\" (did you mean \"NPC_\"?)"},
        {R"({"forms": [{"id": "00012E46", "type": "wEaP"}]})",
         "form 00012E46: unknown form type \"wEaP\" (did you mean \"WEAP\"?)"},
        // "STAT" and "STAG" are as near.
        {R"({"forms": [{"id": "00012E46", "type": "STA"}]})",
         "form 00012E46: unknown form type \"STA\""},
    });
}

// A wrong value names its place down to the entry of each list, counted from 1 as people count,
// and the value as the scenario gave it; a long value is cut, never within a character.
TEST(ScenarioMistakes, WrongValuesNameTheirEntryAndTheValueGiven) {
    // The long position array is cut after 37 bytes, and "..." brings it to 40. In the last row
    // the quote and the "x" take two bytes and each "é" two more in UTF-8, so byte 37 falls inside
    // a letter and the cut moves back to the one before. Nested lists name both places, as in
    // entry 2 of "inventory", entry 3 of "stacks".
    ExpectMistakes({
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}, {"id": "00012E47", "type": "STAT"},
                       5]})",
         "entry 3 of \"forms\" must be an object, not 5"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46"}, {"base": "00012E46"}]})",
         "entry 2 of \"references\": \"id\" is missing"},
        {R"({"files": ["A.esp", "B.esp", true]})",
         "entry 3 of \"files\" must be a file name or an object with \"name\" or \"emptySlot\", "
         "not true"},
        {R"({"files": ["A.esp"],
             "forms": [{"id": "00012E46", "type": "STAT",
                        "files": ["A.esp", {"record": "B.esp", "compileIndex": 300}]}]})",
         "form 00012E46: entry 2 of \"files\": \"compileIndex\" must be a whole number from 0 to "
         "255, not 300"},
        {R"({"forms": [{"id": "00012E46", "type": "WEAP",
                        "damage": [{"kind": 1, "amount": 1}, {"kind": -2, "amount": 1}]}]})",
         "form 00012E46: entry 2 of \"damage\": \"kind\" must be a whole number from 0 to "
         "4294967295, not -2"},
        {R"({"forms": [{"id": "00012E46", "type": "ARMO",
                        "keywords": ["0010B5C2", "0010B5C3", "2D4"]}]})",
         "form 00012E46: entry 3 of \"keywords\" must be a form ID of 8 hexadecimal digits, like "
         "\"00012E46\", not \"2D4\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "storedActorValues": [{"id": "000002C2", "value": 5},
                                                   {"id": "000002C3", "value": "five"}]}]})",
         "reference 00012E47: entry 2 of \"storedActorValues\": \"value\" must be a 32-bit float: "
         "a number within its range or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not "
         "\"five\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "activeEffects": {"effects": [null, {}, {"magnitude": 1e39}]}}]})",
         "reference 00012E47: entry 3 of \"effects\": \"magnitude\" must be a 32-bit float: a "
         "number within its range or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not 1e+39"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "activeEffects": {"inUse": 256}}]})",
         "reference 00012E47: \"inUse\" must be a whole number from 0 to 255, not 256"},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}, {"id": "00012E48", "type": "ARMO"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "equipment": [{"slot": 0, "item": "00012E48"},
                                           {"slot": "head", "item": "00012E48"}]}]})",
         "reference 00012E47: entry 2 of \"equipment\": \"slot\" must be a whole number from 0 to "
         "43, not \"head\""},
        {R"({"forms": [{"id": "00012E46", "type": "NPC_"}, {"id": "00012E48", "type": "MISC"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "inventory": [{"item": "00012E48"},
                                           {"item": "00012E48",
                                            "stacks": [{}, {}, {"count": 2147483648}]}]}]})",
         "reference 00012E47: entry 2 of \"inventory\": entry 3 of \"stacks\": \"count\" must be "
         "a whole number from -2147483648 to 2147483647, not 2147483648"},
        {R"({"forms": [{"id": "00012E46", "type": "STAT"}],
             "references": [{"id": "00012E47", "base": "00012E46",
                             "position": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                          16, 17]}]})",
         "reference 00012E47: \"position\" must be an array of 3 numbers, each within the range "
         "of a 32-bit float or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not "
         "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,..."},
        {R"({"references": [{"id": "00012E47", "base": "xéééééééééééééééééééééé"}]})",
         "reference 00012E47: \"base\" must be a form ID of 8 hexadecimal digits, like "
         "\"00012E46\", not \"xééééééééééééééééé..."},
    });
}

// As many files load as the game loads: 255 regular ones, and 4096 light ones on 1.10.26 (1.9.4
// loads light files as regular ones); empty slots take numbers, inactive files none.
TEST(ScenarioMistakes, FilesBeyondTheGamesLimitsAreNamed) {
    // Numbers of entries to generate, since lists this long could not well be written out. The
    // entries come in the order of these fields, which decides the entry number in the error.
    struct Case {
        sim::Runtime runtime;
        int regular;
        int emptySlots;
        int light;
        int inactive;
        const char* error;  // null: the scenario loads
    };
    // The rows stand on both sides of each limit. 253 files and 3 empty slots make 256, one too
    // many, so empty slots count. On 1.9.4, 200 regular and 55 light files fill the 255 slots
    // exactly, and one more light file fails. The inactive files in the rows that load come on top
    // and must not count.
    const Case cases[] = {
        {sim::Runtime::V1_10_26, 255, 0, 4096, 3, nullptr},
        {sim::Runtime::V1_10_26, 256, 0, 0, 0,
         "entry 256 of \"files\": the game loads at most 255 regular files"},
        {sim::Runtime::V1_10_26, 253, 3, 0, 0,
         "entry 256 of \"files\": the game loads at most 255 regular files"},
        {sim::Runtime::V1_10_26, 0, 0, 4097, 0,
         "entry 4097 of \"files\": the game loads at most 4096 light files"},
        {sim::Runtime::V1_9_4, 200, 0, 55, 3, nullptr},
        {sim::Runtime::V1_9_4, 200, 0, 56, 0,
         "entry 256 of \"files\": runtime 1.9.4 loads at most 255 files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.regular << " regular, " << c.emptySlots << " empty, "
                                        << c.light << " light");
        std::string files;
        // Puts the separator before each entry except the first, so the array has no trailing
        // comma, which JSON does not allow.
        const auto add = [&files](const std::string& entry) {
            files += (files.empty() ? "" : ", ") + entry;
        };
        for (int index = 0; index < c.regular; ++index) {
            add("\"Regular" + std::to_string(index) + ".esp\"");
        }
        for (int index = 0; index < c.emptySlots; ++index) {
            add(R"({"emptySlot": true})");
        }
        // The raw strings are cut in the middle of the name to let the number in: index 0 gives
        // {"light": true, "name": "Light0.esl"}. The number also keeps the names different, as a
        // repeated name would be another mistake.
        for (int index = 0; index < c.light; ++index) {
            add(R"({"light": true, "name": "Light)" + std::to_string(index) + R"(.esl"})");
        }
        for (int index = 0; index < c.inactive; ++index) {
            add(R"({"inactive": true, "name": "Old)" + std::to_string(index) + R"(.esp"})");
        }
        sim::HostImage image(c.runtime);
        sim::World world(image);
        std::string error;
        // Success is expected exactly when the row names no error.
        EXPECT_EQ(sim::LoadScenario(R"({"files": [)" + files + "]}", world, &error),
                  c.error == nullptr);
        // After a load that succeeds, the error string must still be empty.
        EXPECT_EQ(error, c.error != nullptr ? c.error : "");
        if (c.error == nullptr) {
            // Slots count files and empty slots alike. On 1.9.4 light files sit among the regular
            // ones, so the last row that loads has 200 + 0 + 55 = 255; on 1.10.26 the light files
            // are left out and the result is 255 as well.
            EXPECT_EQ(world.LoadedSlots(sim::FileKind::Regular),
                      static_cast<std::size_t>(c.regular + c.emptySlots +
                                               (c.runtime == sim::Runtime::V1_9_4 ? c.light : 0)));
            // The list of all files counts differently from the slots: inactive files are in it
            // and empty slots are not. The first row gives 255 + 4096 + 3 = 4354 and the one for
            // 1.9.4 gives 200 + 55 + 3 = 258.
            EXPECT_EQ(world.FileList().size(),
                      static_cast<std::size_t>(c.regular + c.light + c.inactive));
        }
    }
}

// A path that holds no scenario says what is there, before any of it is read as JSON.
TEST(ScenarioMistakes, PathWithoutAScenarioSaysWhatIsThere) {
    namespace fs = std::filesystem;
    // The process ID in the name keeps test runs at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("zephyrlens_scenario_paths_" + std::to_string(::getpid()));
    // Creates the outer folder along with the inner one. The inner one is the case of a folder
    // given in place of a file.
    fs::create_directories(folder / "scenarios");
    // Opening the stream is what creates the file; nothing is written to it. Both streams are
    // temporaries and close at the end of their statements, so the files are complete before any
    // case reads them.
    std::ofstream(folder / "empty.json", std::ios::binary).flush();
    std::ofstream(folder / "plain.json", std::ios::binary) << "{}";
    // A socket cannot be opened as a file, not even by an administrator.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket.json").string();
    // Has to be strictly smaller, which leaves room for the terminator. The plain string copy that
    // follows relies on this check, since the address field has a fixed size and the temporary
    // folder's path may be long.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding creates the socket's entry in the folder, and that is all the case needs. Nothing
    // listens or connects.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // The error is given without the path, because the folder's name changes from run to run; the
    // check puts the path in front. The path that goes on below plain.json treats a file as a
    // folder, and it is reported like a path that does not exist.
    const struct {
        fs::path path;
        const char* error;  // after the path; null: the scenario loads
    } cases[] = {
        {folder / "plain.json", nullptr},
        {folder / "absent.json", ": there is no such file"},
        {folder / "absent" / "scenario.json", ": there is no such file"},
        {folder / "plain.json" / "scenario.json", ": there is no such file"},
        {folder / "scenarios", ": is a folder, not a scenario file: give the path of a .json file"},
        {folder / "socket.json", ": the file cannot be read (No such device or address)"},
        {folder / "empty.json", ": the file is empty; a scenario is a JSON object, at least {}"},
    };
    // The file with an empty object comes first and has to load, which shows that the errors of
    // the others come from their paths and not from the way the test calls the loader.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        sim::HostImage image(sim::Runtime::V1_10_26);
        sim::World world(image);
        std::string error;
        EXPECT_EQ(sim::LoadScenarioFile(c.path.string(), world, &error), c.error == nullptr);
        // Compares the complete message, path included, and expects an empty one for the scenario
        // that loads.
        EXPECT_EQ(error, c.error != nullptr ? c.path.string() + c.error : "");
    }
    ::close(listener);
    // Closing the socket does not remove its entry from the folder; this does, together with
    // everything else the test created.
    fs::remove_all(folder);
}

}  // namespace
