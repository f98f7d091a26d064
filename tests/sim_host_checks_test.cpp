// The arguments the game relies on, checked by the simulated game and script extender: a wrong
// one stops the process with one line naming the host function and the value; right ones answer
// as the game does.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "extender/script_extender.h"
#include "game_numbers.h"
#include "host/calling_convention.h"
#include "host/layouts/extender.h"
#include "image/host_image.h"
#include "runtime_printer.h"
#include "thrown_call.h"
#include "world/world.h"

using namespace sim::game_numbers;

namespace {

using CheckedDowncastFunction = void*(HOSTCALL*)(void*, std::int32_t, const void*, const void*,
                                                 std::int32_t);
using FindExtraDataByTypeFunction = host::ExtraDataItem*(HOSTCALL*)(host::ExtraDataList*,
                                                                    std::uint8_t);

// The cast's and the lookup's arguments, reached as the plugin reaches them: base plus offset.
class HostChecksTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    // Turns an offset from the runtime's column into an address in the image. It does not check
    // what lies there, which lets a test pass a function's place as a descriptor.
    const void* Descriptor(std::uintptr_t offset) const { return image_.At<const void>(offset); }

    // Passes all five arguments through unchanged, including the two that must be zero, so that a
    // test can get each of them wrong.
    void* Cast(void* object, std::int32_t second, const void* source, const void* target,
               std::int32_t fifth) const {
        return Function<CheckedDowncastFunction>(image_.Column().CheckedDowncast)(
            object, second, source, target, fifth);
    }

    // Takes the type as a raw byte, so that values beyond the covered types, such as 0xD8 and
    // 0xFF, can be asked for.
    host::ExtraDataItem* FindExtra(host::ExtraDataList* list, std::uint8_t type) const {
        return Function<FindExtraDataByTypeFunction>(image_.Column().FindExtraDataByType)(list,
                                                                                          type);
    }

    // The cast checks nothing: F must match the signature and calling convention of the function
    // at that offset.
    template <typename F>
    F Function(std::uintptr_t offset) const {
        return reinterpret_cast<F>(image_.Base() + offset);
    }

    // The image has to be declared before the world, which is constructed from it. Members are
    // built in this order and destroyed in reverse, so the image also outlives the world.
    sim::HostImage image_{GetParam()};
    sim::World world_{image_};
};

// Writes an offset as upper-case hexadecimal without padding, so 0x1a40 becomes "0x1A40". The
// result goes into a regular expression and holds no character that needs escaping there. At most
// 2 + 16 characters and the terminator are written, well within the buffer.
std::string HexOffset(std::uintptr_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zX", static_cast<std::size_t>(offset));
    return text;
}

// Every call in the table breaks one rule and must end the process. The calls after it use known
// descriptors and zero flags, and must return.
TEST_P(HostChecksTest, CastStopsOnAnythingButZeroFlagsAndKnownDescriptors) {
    const auto& column = image_.Column();
    host::Form* race = world_.AddForm(form_type::kRace, 0x00013746);
    const void* form = Descriptor(column.FormTypeDescriptor);
    const void* raceClass = Descriptor(column.RaceTypeDescriptor);
    // A function's place, not a descriptor; and an address outside the image.
    const void* notADescriptor = Descriptor(column.ActorLevel);
    const int outside = 0;

    // The lines are regular expressions, hence the escaped plus sign; ".*" covers addresses that
    // change from run to run. The calls are wrapped in functions so that none is made until the
    // death test runs it. The last row pairs a null object with a null source: a null object alone
    // is answered with null, so the descriptors must be checked before the object.
    const struct {
        const char* name;
        std::function<void()> call;
        std::string line;
    } cases[] = {
        {"2nd argument 1", [&] { Cast(race, 1, form, raceClass, 0); },
         "simulated game: CheckedDowncast: the 2nd argument is 1, not 0"},
        {"5th argument -1", [&] { Cast(race, 0, form, raceClass, -1); },
         "simulated game: CheckedDowncast: the 5th argument is -1, not 0"},
        {"unknown source", [&] { Cast(race, 0, notADescriptor, raceClass, 0); },
         "simulated game: CheckedDowncast: the source descriptor host base \\+ " +
             HexOffset(column.ActorLevel) + " is not a type descriptor"},
        {"unknown target", [&] { Cast(race, 0, form, notADescriptor, 0); },
         "simulated game: CheckedDowncast: the target descriptor host base \\+ " +
             HexOffset(column.ActorLevel) + " is not a type descriptor"},
        {"target outside the image", [&] { Cast(race, 0, form, &outside, 0); },
         "simulated game: CheckedDowncast: the target descriptor .* is outside the host image"},
        {"null source, even for a null object", [&] { Cast(nullptr, 0, nullptr, raceClass, 0); },
         "simulated game: CheckedDowncast: the source descriptor .* is outside the host image"},
    };
    for (const auto& c : cases) {
        // The call runs in a child process, so this one survives to try the next case. The anchors
        // leave no room for other error output before or after the expected line.
        EXPECT_DEATH(c.call(), "^" + c.line + "\n$") << c.name;
    }

    // The right arguments answer as the game's cast does.
    EXPECT_EQ(Cast(race, 0, form, raceClass, 0), race);
    // Both descriptors are known here, but a race is not a perk: a cast that does not fit is an
    // ordinary null answer, not a stop.
    EXPECT_EQ(Cast(race, 0, form, Descriptor(column.PerkTypeDescriptor), 0), nullptr);
    EXPECT_EQ(Cast(nullptr, 0, form, raceClass, 0), nullptr);
}

TEST_P(HostChecksTest, ExtraDataLookupStopsOnAListOrTypeTheGameWouldMisread) {
    host::Reference* reference = world_.AddReference(0x00001001, nullptr);
    host::ExtraDataList stranger{};  // laid out like a list, but not the world's

    // The presence bits fill 0x1B = 27 bytes, which covers 27 * 8 = 216 types, 0 to 0xD7. Type
    // 0xD8 is 216, and 216 >> 3 = 27 is already one byte past the end. The first two rows use
    // 0x2D, which is in range, so only the list can be what stops them.
    const struct {
        const char* name;
        host::ExtraDataList* list;
        std::uint8_t type;
        const char* line;
    } cases[] = {
        {"null list", nullptr, 0x2D, "a null extra-data list"},
        {"a list the world did not make", &stranger, 0x2D,
         ".* is not an extra-data list of the world"},
        {"first type past the presence bits", reference->extraData, 0xD8,
         "type 0xD8 is past the presence bits \\(0x1B bytes\\)"},
        {"last type", reference->extraData, 0xFF,
         "type 0xFF is past the presence bits \\(0x1B bytes\\)"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(FindExtra(c.list, c.type),
                     std::string("^simulated game: FindExtraDataByType: ") + c.line + "\n$")
            << c.name;
    }
}

// The presence bit decides first: clear, the answer is null whatever hangs in the chain; set,
// the chain is walked, up to the last type the bits cover.
TEST_P(HostChecksTest, ExtraDataLookupTrustsThePresenceBitsThenWalksTheChain) {
    host::Reference* reference = world_.AddReference(0x00001001, nullptr);
    host::ExtraDataList* list = reference->extraData;
    // Type 0xD7 is 215: 215 >> 3 = 26 is the last of the 27 presence bytes and 215 & 7 = 7 its top
    // bit.
    constexpr auto kLastCovered = static_cast<host::ExtraType>(0xD7);
    auto* text = world_.AddExtra<host::ExtraTextDisplay>(reference, extra_type::kTextDisplay);
    auto* last = world_.AddExtra<host::ExtraDataItem>(reference, kLastCovered);
    // Gives the whole presence byte that holds the type's bit, by reference, so that it can be
    // changed in place together with mask(). For type 0x99 = 153 that is byte 153 >> 3 = 19.
    const auto bit = [&](host::ExtraType type) -> std::uint8_t& {
        return list->presence[static_cast<std::uint8_t>(type) >> 3];
    };
    // The type's low three bits choose the bit within its byte: 0x99 & 7 = 1 gives the mask 0x02.
    const auto mask = [](host::ExtraType type) {
        return static_cast<std::uint8_t>(1u << (static_cast<std::uint8_t>(type) & 7));
    };

    // These first lookups change no bits by hand, so they also show that AddExtra sets the
    // presence bit as well as hanging the item in the chain. The lookup gives the common item, so
    // the text display is compared by its header.
    EXPECT_EQ(FindExtra(list, 0x99), &text->header);
    EXPECT_EQ(FindExtra(list, 0xD7), last);

    // Set without an item: the walk finds nothing.
    bit(extra_type::kLeveledCreature) |= mask(extra_type::kLeveledCreature);
    EXPECT_EQ(FindExtra(list, 0x2D), nullptr);

    // Cleared while the item stays in the chain.
    bit(extra_type::kTextDisplay) &= static_cast<std::uint8_t>(~mask(extra_type::kTextDisplay));
    // The complement of the mask is widened to int, so it is cast back to a byte: ~0x80 becomes
    // 0x7F, which clears the top bit and keeps the others.
    bit(kLastCovered) &= static_cast<std::uint8_t>(~mask(kLastCovered));
    EXPECT_EQ(FindExtra(list, 0x99), nullptr);
    EXPECT_EQ(FindExtra(list, 0xD7), nullptr);
}

// The game reads an actor's or reference's own data, and an actor value's: anything else given
// would be misread.
TEST_P(HostChecksTest, LevelPlacesAndActorValuesStopOnAnythingButTheWorldsOwn) {
    host::Npc* base = world_.AddNpc(0x00020593);
    host::Actor* actor = world_.AddActor(0x0010C3F1, base);
    host::Reference* door = world_.AddReference(0x0010C3F2, nullptr);
    host::Form* cell = world_.AddForm(form_type::kCell, 0x0000D8E1);
    host::Actor stranger{};  // laid out like an actor, but not the world's
    const auto& column = image_.Column();
    using Level = std::uint16_t(HOSTCALL*)(void*);
    using Place = void*(HOSTCALL*)(void*);
    // The answer is dropped, since the table only asks whether the call stops. The untyped
    // parameter lets objects of the wrong kind through the compiler.
    const auto level = [&](void* object) { Function<Level>(column.ActorLevel)(object); };
    // Location, worldspace and encounter zone are called with the same signature, so one helper
    // serves all three and the offset picks the function.
    const auto place = [&](std::uintptr_t offset, void* object) {
        Function<Place>(offset)(object);
    };
    // This function is reached through a virtual table rather than an offset. The first pointer in
    // the actor's value-owner part is the table, and the object passed is the address of that
    // part, not of the actor. The actor is a right one in every call, so only the actor value can
    // be at fault.
    const auto currentValue = [&](const void* actorValue) {
        const auto* table = static_cast<void* const*>(actor->reference.actorValueOwnerPart);
        reinterpret_cast<host::Reference::CurrentActorValue>(
            table[host::Reference::kCurrentActorValueSlot])(
            &actor->reference.actorValueOwnerPart,
            static_cast<const host::ActorValueInfo*>(actorValue));
    };

    // The wrong objects are null, real forms of another kind, and a stranger of the right type.
    // The stranger shows that the check goes by whether the world made the object, not by how its
    // memory looks.
    const struct {
        const char* name;
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {"level of null", [&] { level(nullptr); }, "ActorLevel: .* is not an actor of the world"},
        {"level of a plain reference", [&] { level(door); },
         "ActorLevel: .* is not an actor of the world"},
        {"level of an actor base", [&] { level(base); },
         "ActorLevel: .* is not an actor of the world"},
        {"level of a stranger", [&] { level(&stranger); },
         "ActorLevel: .* is not an actor of the world"},
        {"location of null", [&] { place(column.ReferenceCurrentLocation, nullptr); },
         "ReferenceCurrentLocation: .* is not a reference of the world"},
        {"location of a cell", [&] { place(column.ReferenceCurrentLocation, cell); },
         "ReferenceCurrentLocation: .* is not a reference of the world"},
        {"worldspace of an actor base", [&] { place(column.ReferenceWorldspace, base); },
         "ReferenceWorldspace: .* is not a reference of the world"},
        {"encounter zone of a stranger", [&] { place(column.ReferenceEncounterZone, &stranger); },
         "ReferenceEncounterZone: .* is not a reference of the world"},
        {"current value of null", [&] { currentValue(nullptr); },
         "actor-value current value: .* is not an actor-value form of the world"},
        {"current value of a cell", [&] { currentValue(cell); },
         "actor-value current value: .* is not an actor-value form of the world"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(c.call(), std::string("^simulated game: ") + c.line + "\n$") << c.name;
    }

    // The world's own answer.
    EXPECT_EQ(Function<Level>(column.ActorLevel)(actor), 1);
    // The door passes the check, so its lack of a worldspace comes back as null instead of
    // stopping the process.
    EXPECT_EQ(Function<Place>(column.ReferenceWorldspace)(door), nullptr);
}

// The fixture builds its image from the parameter, so every check is repeated with the offsets of
// each runtime.
INSTANTIATE_TEST_SUITE_P(Runtimes, HostChecksTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// --- The script extender ---

void HOSTCALL IgnoreMessage(host::extender::Message*) {}

// The extender's interfaces, reached through its interface record as a plugin reaches them.
class ExtenderChecksTest : public ::testing::Test {
protected:
    // The handle is set before the extender is built from the settings. The tests below rely on
    // its being 5.
    ExtenderChecksTest() {
        settings_.pluginHandle = 5;
        extender_ = std::make_unique<sim::ScriptExtender>(settings_);
    }

    const host::extender::Interface& Record() const { return *extender_->InterfaceRecord(); }
    // QueryInterface hands out an untyped pointer, so the cast is right only for this interface
    // id.
    host::extender::MessagingInterface& Messaging() const {
        return *static_cast<host::extender::MessagingInterface*>(
            Record().QueryInterface(sim::game_numbers::extender::kMessagingInterfaceId));
    }
    // The handle, asked for as a plugin asks during its query.
    std::uint32_t HandleDuringLoad() {
        // The handle can be asked for only between these two calls. It stays good afterwards: the
        // listener test registers with it once loading has ended.
        extender_->BeginLoadingPlugins();
        const std::uint32_t handle = Record().GetPluginHandle();
        extender_->EndLoadingPlugins();
        return handle;
    }

    // Held as a member so that the constructor can change it before making the extender, which is
    // why the extender sits behind a pointer.
    sim::ScriptExtenderSettings settings_ = sim::DefaultSettings(sim::Runtime::V1_10_26);
    std::unique_ptr<sim::ScriptExtender> extender_;
};

// Asks before, during and after loading, so the end of loading must close the window again.
TEST_F(ExtenderChecksTest, PluginHandleIsGivenOnlyWhileLoadingPlugins) {
    EXPECT_DEATH(Record().GetPluginHandle(),
                 "^simulated script extender: GetPluginHandle called outside a plugin's Query "
                 "and Load\n$");
    EXPECT_EQ(HandleDuringLoad(), 5u);
    EXPECT_DEATH(Record().GetPluginHandle(), "GetPluginHandle called outside");
}

// The first attempt uses 5, the very number handed out a moment later, and is still refused: a
// handle counts only once the extender has given it.
TEST_F(ExtenderChecksTest, ListenerNeedsAHandedOutHandleAndAKnownSender) {
    EXPECT_DEATH(Messaging().RegisterListener(5, "F4SE", &IgnoreMessage),
                 "^simulated script extender: RegisterListener with plugin handle 0x5, which the "
                 "extender never handed out\n$");
    const std::uint32_t handle = HandleDuringLoad();

    // The first two rows pair a wrong handle with a good sender, the other three a good handle
    // with a wrong sender, so each row can fail for one reason only.
    const struct {
        const char* name;
        std::uint32_t handle;
        const char* sender;
        const char* line;
    } wrong[] = {
        {"the extender's own handle", 0, "F4SE", "plugin handle 0x0, which the extender never"},
        {"the invalid handle", sim::game_numbers::extender::kInvalidPluginHandle, "F4SE",
         "plugin handle 0xFFFFFFFF, which the extender never"},
        {"another plugin's sender", handle, "Zephyrlens",
         "sender \"Zephyrlens\", which the extender does not know"},
        {"the extender's name with more", handle, "F4SE2",
         "sender \"F4SE2\", which the extender does not know"},
        {"an empty sender", handle, "", "sender \"\", which the extender does not know"},
    };
    for (const auto& c : wrong) {
        EXPECT_DEATH(Messaging().RegisterListener(c.handle, c.sender, &IgnoreMessage),
                     std::string("^simulated script extender: RegisterListener .*") + c.line)
            << c.name;
    }

    // Its own name in any case, and null for every sender, register.
    for (const char* sender : {"F4SE", "f4Se", static_cast<const char*>(nullptr)}) {
        EXPECT_TRUE(Messaging().RegisterListener(handle, sender, &IgnoreMessage));
    }
    // The same function and handle registered three times make three listeners; they are not
    // merged. The refused attempts ran in child processes and add nothing here.
    EXPECT_EQ(extender_->Listeners().size(), 3u);
}

// A test makes a game function throw to reach the plugin's catches; the functions that give back
// are never among them, as the game's never throw (thrown_call.h). Asked for one, the simulation
// stops, so no test can make the plugin's guards meet a release that throws.
TEST(ThrownCallChecksTest, OnlyFunctionsThatTakeCanBeMadeToThrow) {
    for (const char* function :
         {"Release", "HeapFree", "HostArrayFree", "DestroyReference", "DestroyInstanceData"}) {
        EXPECT_DEATH(sim::ThrowFromNextCall(function),
                     "^simulated game: " + std::string(function) +
                         " gives back, and the game's functions that give back never throw\n$");
    }
    // The throw is armed by name and happens on entering that function. ThrownCallMade then tells
    // that it was reached, so a test can be sure its armed throw did not go unused.
    sim::ThrowFromNextCall("CreateObject");
    EXPECT_THROW(sim::EnterGameFunction("CreateObject"), sim::GameFunctionThrew);
    EXPECT_TRUE(sim::ThrownCallMade());
}

}  // namespace
