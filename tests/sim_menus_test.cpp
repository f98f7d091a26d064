// The simulated UI object on its own, without the plugin: its host functions reached at image base
// plus offset, its menu table read as a plugin reads it, its event source, its heap, the console's
// scroll method through the image's slot, and the game's code at the name call site.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "game_numbers.h"
#include "host/calling_convention.h"
#include "host/layouts/ui.h"
#include "image/game_slots.h"
#include "image/host_image.h"
#include "image/name_call_site.h"
#include "menus/menus.h"
#include "runtime_printer.h"
#include "ui/ui_host_operations.h"
#include "ui/ui_render.h"
#include "ui/ui_runtime.h"
#include "ui/ui_values.h"
#include "world/world.h"

using namespace sim::game_numbers;

namespace {

using HashPointerKeyFunction = void(HOSTCALL*)(std::uint32_t*, std::uint64_t, std::uint32_t);
using HeapAllocateFunction = void*(HOSTCALL*)(void*, std::size_t, std::uint32_t, bool);
using HeapFreeFunction = void(HOSTCALL*)(void*, void*, bool);
using AddSinkFunction = void(HOSTCALL*)(host::EventSource*, host::EventSink*);
using ScrollMethod = bool(HOSTCALL*)(void*, void*);

class MenusTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    template <typename Function>
    Function HostFunction(std::uintptr_t offset) const {
        return reinterpret_cast<Function>(image_.Base() + offset);
    }

    std::uint32_t Hash(std::uint64_t key) const {
        std::uint32_t hash = 0;
        HostFunction<HashPointerKeyFunction>(image_.Column().HashPointerKey)(&hash, key, 0);
        return hash;
    }

    // The lookup as a plugin makes it: the game's hash, the home slot, then the chain.
    const host::ui::MenuTableEntry* Look(host::PooledString name) const {
        const auto& table = menus_.Interface()->menuTable;
        const host::ui::MenuTableEntry* entry =
            &table.entries[table.SlotOf(Hash(reinterpret_cast<std::uint64_t>(name.entry)))];
        if (entry->next == nullptr) {
            return nullptr;
        }
        while (entry->name.entry != name.entry) {
            if (entry->next == table.endOfChain) {
                return nullptr;
            }
            entry = entry->next;
        }
        return entry;
    }

    std::string Json(const GFxValue& value) const { return sim::ToJson(ui_.Read(value), 0); }

    void* MainHeap() const { return image_.At<void>(image_.Column().MainHeapGlobal); }

    // Puts the sink at the front of the list as a plugin must on this runtime: through the game's
    // function on 1.9.4, under the lock with the main heap's functions on 1.10.26.
    void AddAtFront(host::EventSink* sink) {
        const auto& column = image_.Column();
        host::EventSource* source = menus_.MenuOpenCloseSource();
        if (GetParam() == sim::Runtime::V1_9_4) {
            HostFunction<AddSinkFunction>(column.AddMenuOpenCloseSink)(source, sink);
            return;
        }
        menus_.LockSource();
        auto& sinks = source->sinks;
        if (std::find(sinks.elements, sinks.elements + sinks.count, sink) !=
            sinks.elements + sinks.count) {
            menus_.UnlockSource();
            return;
        }
        if (sinks.count == sinks.capacity) {
            const std::uint32_t capacity = sinks.capacity + 10;
            auto* elements = static_cast<host::EventSink**>(HostFunction<HeapAllocateFunction>(
                column.HeapAllocate)(MainHeap(), capacity * sizeof(void*), 0, false));
            std::memcpy(elements, sinks.elements, sinks.count * sizeof(void*));
            HostFunction<HeapFreeFunction>(column.HeapFree)(MainHeap(), sinks.elements, false);
            sinks.elements = elements;
            sinks.capacity = capacity;
        }
        std::memmove(sinks.elements + 1, sinks.elements, sinks.count * sizeof(void*));
        sinks.elements[0] = sink;
        ++sinks.count;
        menus_.UnlockSource();
    }

    sim::HostImage image_{GetParam()};
    sim::UiRuntime ui_{image_};
    sim::World world_{image_};
    sim::Menus menus_{image_, ui_, world_.Arena()};
};

// Expected values from an independent bitwise CRC-32 in Python (reflected 0xEDB88320, start 0,
// no final inversion, the key's 8 little-endian bytes), confirmed equal to
// zlib.crc32(data, 0xFFFFFFFF) ^ 0xFFFFFFFF.
TEST_P(MenusTest, HashPointerKeyIsTheGamesCrcAndTakesOnlySeedZero) {
    const struct {
        std::uint64_t key;
        std::uint32_t hash;
    } cases[] = {
        {0x0000000000000000, 0x00000000},  // no inversion anywhere: zero stays zero
        {0x0000000000000001, 0xCCAA009E}, {0x0000200000001CC0, 0xE295F76D},
        {0x0123456789ABCDEF, 0x21193D2E}, {0xFFFFFFFFFFFFFFFF, 0x44660075},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hash(c.key), c.hash) << std::hex << c.key;
    }
    const auto hashKey = HostFunction<HashPointerKeyFunction>(image_.Column().HashPointerKey);
    std::uint32_t hash = 0;
    EXPECT_DEATH(hashKey(&hash, 1, 0xFFFFFFFF),
                 "^simulated game: HashPointerKey: seed 0xFFFFFFFF; the game hashes names with "
                 "seed 0\n$");
    EXPECT_DEATH(hashKey(nullptr, 1, 0),
                 "^simulated game: HashPointerKey: no place for the hash\n$");
}

// Every start menu is found by a reader that hashes and walks as the game does, at least one
// through a chain of two; taking a chain's head out leaves the rest findable.
TEST_P(MenusTest, MenuTableIsFoundByTheGamesHashAndChainWalk) {
    const auto& table = menus_.Interface()->menuTable;
    EXPECT_EQ(menus_.Interface(), *image_.At<host::ui::UserInterface*>(image_.Column().UIGlobal));
    std::size_t longestChain = 0;
    for (const char* name : sim::Menus::kStartMenus) {
        SCOPED_TRACE(name);
        const host::PooledString interned = menus_.Intern(name);
        const host::ui::MenuTableEntry* entry = Look(interned);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->menu, nullptr);
        EXPECT_STREQ(sim::PooledStringText(entry->name), name);
        const std::uint32_t slot =
            table.SlotOf(Hash(reinterpret_cast<std::uint64_t>(interned.entry)));
        longestChain = std::max(longestChain, menus_.ChainLengthAt(slot));
    }
    EXPECT_GE(longestChain, 2u);
    EXPECT_EQ(table.freeSlots, table.capacity - std::size(sim::Menus::kStartMenus));
    EXPECT_EQ(Look(menus_.Intern("NotAMenu")), nullptr);

    // Out go the start menus one by one, chain heads included; the rest stay findable.
    for (std::size_t gone = 0; gone < std::size(sim::Menus::kStartMenus); ++gone) {
        menus_.UnregisterMenu(sim::Menus::kStartMenus[gone]);
        EXPECT_EQ(Look(menus_.Intern(sim::Menus::kStartMenus[gone])), nullptr);
        for (std::size_t kept = gone + 1; kept < std::size(sim::Menus::kStartMenus); ++kept) {
            EXPECT_NE(Look(menus_.Intern(sim::Menus::kStartMenus[kept])), nullptr)
                << sim::Menus::kStartMenus[kept] << " after " << sim::Menus::kStartMenus[gone];
        }
    }
    EXPECT_EQ(table.freeSlots, table.capacity);
}

// A sink of the test's: it records that it saw the event and answers as told.
struct TestSink {
    void* vtable;
    const char* name;
    host::EventResult answer;
};

std::vector<std::string> g_received;

host::EventResult HOSTCALL TestSinkReceive(TestSink* self,
                                           const host::ui::MenuOpenCloseEvent* event,
                                           host::EventSource*) {
    g_received.push_back(std::string(self->name) + " " + sim::PooledStringText(event->menuName) +
                         (event->opening != 0 ? " opens" : " closes"));
    return self->answer;
}

const void* const kTestSinkTable[] = {nullptr, reinterpret_cast<const void*>(&TestSinkReceive)};

// The list starts exactly full with the game's sinks, grows by 10 from the main heap for a sink
// at the front; an event reaches the sinks in list order until one answers stop.
TEST_P(MenusTest, EventsReachSinksInListOrderUntilOneStops) {
    host::EventSource* source = menus_.MenuOpenCloseSource();
    ASSERT_EQ(source->sinks.count, sim::Menus::kGameSinks);
    ASSERT_EQ(source->sinks.capacity, sim::Menus::kGameSinks);
    const std::size_t allocationsBefore = menus_.HeapAllocations();

    TestSink going{const_cast<void**>(kTestSinkTable), "going", event_result::kContinue};
    AddAtFront(reinterpret_cast<host::EventSink*>(&going));
    EXPECT_EQ(source->sinks.capacity, sim::Menus::kGameSinks + 10);
    EXPECT_EQ(menus_.HeapAllocations(), allocationsBefore + 1);
    EXPECT_EQ(menus_.HeapFrees(), 1u);
    EXPECT_EQ(menus_.LiveHeapBlocks(), 1u);

    g_received.clear();
    menus_.SendMenuOpenCloseEvent("HUDMenu", true);
    EXPECT_EQ(g_received, std::vector<std::string>{"going HUDMenu opens"});
    ASSERT_EQ(menus_.EventsSeenByGameSinks().size(), sim::Menus::kGameSinks);
    EXPECT_EQ(menus_.EventsSeenByGameSinks()[0].menuName, "HUDMenu");
    EXPECT_TRUE(menus_.EventsSeenByGameSinks()[0].opening);

    TestSink stopping{const_cast<void**>(kTestSinkTable), "stopping", event_result::kStop};
    AddAtFront(reinterpret_cast<host::EventSink*>(&stopping));
    AddAtFront(reinterpret_cast<host::EventSink*>(&stopping));  // present: nothing changes
    const std::vector<host::EventSink*> expected = {reinterpret_cast<host::EventSink*>(&stopping),
                                                    reinterpret_cast<host::EventSink*>(&going),
                                                    menus_.GameSinks()[0], menus_.GameSinks()[1]};
    EXPECT_EQ(menus_.Sinks(), expected);
    g_received.clear();
    menus_.SendMenuOpenCloseEvent("Console", false);
    EXPECT_EQ(g_received, std::vector<std::string>{"stopping Console closes"});
    EXPECT_EQ(menus_.EventsSeenByGameSinks().size(), sim::Menus::kGameSinks);
    EXPECT_EQ(source->lock.ownerThreadId, 0u);
    EXPECT_EQ(source->lock.recursionCount, 0u);
}

// A lock the game's code left held, here by this very thread (which could take it again), stops
// the game's next event, naming the holder by its system thread number.
TEST_P(MenusTest, EventWhileTheLockIsHeldStops) {
    menus_.LockSource();
    const host::SpinLock& lock = menus_.MenuOpenCloseSource()->lock;
    ASSERT_EQ(lock.ownerThreadId, static_cast<std::uint32_t>(gettid()));
    ASSERT_EQ(lock.recursionCount, 1u);
    EXPECT_DEATH(menus_.SendMenuOpenCloseEvent("HUDMenu", true),
                 "^simulated game: the menu open/close source's lock is still held \\(owner "
                 "thread " +
                     std::to_string(gettid()) + ", count 1\\) when the game sends an event\n$");
    menus_.UnlockSource();
    EXPECT_EQ(lock.ownerThreadId, 0u);
}

// Only runtime 1.10.26 lends plugins its main heap.
using MainHeapTest = MenusTest;

// The main heap takes back only its own live blocks, on its own terms.
TEST_P(MainHeapTest, StopsOnDoubleFreeForeignBlockAndWrongArguments) {
    const auto& column = image_.Column();
    const auto allocate = HostFunction<HeapAllocateFunction>(column.HeapAllocate);
    const auto free = HostFunction<HeapFreeFunction>(column.HeapFree);
    void* block = allocate(MainHeap(), 96, 0, false);
    ASSERT_NE(block, nullptr);
    free(MainHeap(), block, false);
    int foreign = 0;
    EXPECT_DEATH(free(MainHeap(), block, false),
                 "^simulated game: HeapFree frees 0x[0-9a-f]+, which is no live block of the main "
                 "heap \\(freed twice, or never allocated there\\)\n$");
    EXPECT_DEATH(free(MainHeap(), &foreign, false), "which is no live block of the main heap");
    EXPECT_DEATH(allocate(&foreign, 96, 0, false),
                 "^simulated game: HeapAllocate: heap .* is not "
                 "the main heap");
    EXPECT_DEATH(allocate(MainHeap(), 96, 16, false), "HeapAllocate: alignment 16");
    EXPECT_DEATH(allocate(MainHeap(), 96, 0, true), "HeapAllocate: the aligned flag is set");
}

// The console's input part carries the game's table in the image: slot 1 is the scroll-method
// slot, whose method records the call and answers as set. The stage answers "canScrollMouse".
TEST_P(MenusTest, ConsoleScrollMethodAndItsStagesAnswers) {
    GFxMovieView* movie = ui_.CreateMovie("Console");
    host::ui::Menu* console = menus_.PlaceOpenMenu(sim::Menus::kConsole, movie);
    ASSERT_EQ(menus_.MenuOf(sim::Menus::kConsole), console);
    EXPECT_EQ(Look(menus_.Intern(sim::Menus::kConsole))->menu, console);
    void* part = menus_.ConsoleInputPart();
    ASSERT_EQ(part, &console->inputUserPart);
    EXPECT_EQ(*static_cast<void**>(part),
              image_.At<void>(image_.Column().ScrollMethodSlot - sizeof(void*)));

    int argument = 0;
    menus_.SetScrollMethodResult(false);
    EXPECT_FALSE(menus_.CallConsoleScrollMethod(&argument));
    menus_.SetScrollMethodResult(true);
    const auto method = *image_.At<ScrollMethod>(image_.Column().ScrollMethodSlot);
    EXPECT_TRUE(method(part, &argument));
    ASSERT_EQ(menus_.ScrollMethodCalls().size(), 2u);
    EXPECT_EQ(menus_.ScrollMethodCalls()[1].object, part);
    EXPECT_EQ(menus_.ScrollMethodCalls()[1].argument, &argument);
    EXPECT_DEATH(method(console, &argument), "^simulated game: the scroll method ran on");

    const auto callMethod = HostFunction<sim::UiValueCallMethod>(image_.Column().ValueCallMethod);
    const auto ask = [&](const sim::ScrollAnswer& answer, GFxValue* result) {
        menus_.SetScrollAnswer(answer);
        return callMethod(console->stage.objectInterface, console->stage.data.object, result,
                          "canScrollMouse", nullptr, 0, true);
    };
    using Kind = sim::ScrollAnswer::Kind;
    const auto answerOf = [](Kind kind, bool boolean = false) {
        sim::ScrollAnswer answer;
        answer.kind = kind;
        answer.boolean = boolean;
        return answer;
    };
    GFxValue result = sim::UiBool(true);
    EXPECT_TRUE(ask(answerOf(Kind::Bool, false), &result));
    EXPECT_EQ(Json(result), "false");
    result = sim::UiInt(7);
    EXPECT_TRUE(ask(answerOf(Kind::LeaveUntouched), &result));
    EXPECT_EQ(Json(result), "7");
    EXPECT_FALSE(ask(answerOf(Kind::NoMethod), &result));
    EXPECT_EQ(Json(result), "7");
    sim::ScrollAnswer text = answerOf(Kind::String);
    text.text = "yes";
    EXPECT_TRUE(ask(text, &result));
    EXPECT_EQ(Json(result), "\"yes\"");
    EXPECT_FALSE(ui_.Audit().Clean()) << "the caller owns the answer until it releases it";
    HostFunction<sim::UiValueRelease>(image_.Column().ValueRelease)(result.objectInterface, &result,
                                                                    result.data.object);

    menus_.RemoveOpenMenu(sim::Menus::kConsole);
    EXPECT_EQ(menus_.ConsoleInputPart(), nullptr);
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

// Real code around the name call site: the game's routine gives its own text; with the six bytes
// a plugin writes there, the same routine gives the display name through the host function.
TEST_P(MenusTest, NameCallSiteRunsTheGamesRoutineOrThePatchedCall) {
    const auto& column = image_.Column();
    host::Npc* npc = world_.AddNpc(0x00020593, "Wasteland Drifter");
    host::Reference* reference =
        world_.AddReference(0x0010C3F1, reinterpret_cast<host::Form*>(npc));
    const auto routine = image_.At<std::remove_pointer_t<sim::NameRoutine>>(column.NameCallSite -
                                                                            sim::kNameRoutineLead);
    EXPECT_STREQ(routine(reference), sim::kUnpatchedNameText);
    EXPECT_EQ(world_.DisplayNameCalls(), 0);

    const auto displacement =
        static_cast<std::int32_t>(column.ReferenceDisplayName - (column.NameCallSite + 5));
    std::uint8_t patch[6] = {0xE8, 0, 0, 0, 0, 0x90};
    std::memcpy(patch + 1, &displacement, sizeof displacement);
    image_.WriteCode(column.NameCallSite, patch, sizeof patch);
    EXPECT_STREQ(routine(reference), "Wasteland Drifter");
    EXPECT_EQ(world_.DisplayNameCalls(), 1);
}

// A denied page keeps its bytes and access, and the system refuses to make it writable.
TEST_P(MenusTest, DeniedPageRefusesWriteAccess) {
    const auto& column = image_.Column();
    image_.DenyProtectionChanges(column.NameCallSite);
    const std::uintptr_t site = image_.Base() + column.NameCallSite;
    std::uint8_t before[6];
    std::memcpy(before, reinterpret_cast<const void*>(site), sizeof before);
    const std::uintptr_t page = site & ~static_cast<std::uintptr_t>(getpagesize() - 1);

    errno = 0;
    EXPECT_NE(mprotect(reinterpret_cast<void*>(page), site + 6 - page,
                       PROT_READ | PROT_WRITE | PROT_EXEC),
              0);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(image_.IsWritable(column.NameCallSite));
    EXPECT_EQ(std::memcmp(before, reinterpret_cast<const void*>(site), sizeof before), 0);
    EXPECT_EQ(before[0], 0xFF);  // the game's call through its pointer
    const auto routine = image_.At<std::remove_pointer_t<sim::NameRoutine>>(column.NameCallSite -
                                                                            sim::kNameRoutineLead);
    EXPECT_STREQ(routine(nullptr), sim::kUnpatchedNameText);
    // Other code pages still change as before.
    void* other = reinterpret_cast<void*>((image_.Base() + column.ActorLevel) &
                                          ~static_cast<std::uintptr_t>(getpagesize() - 1));
    EXPECT_EQ(mprotect(other, 1, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
    mprotect(other, 1, PROT_READ | PROT_EXEC);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, MenusTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);
INSTANTIATE_TEST_SUITE_P(Runtimes, MainHeapTest, ::testing::Values(sim::Runtime::V1_10_26),
                         testing_support::RuntimeTestName);

}  // namespace
