// The simulated UI runtime, driven the way the plugin drives the game's: value operations called
// at image base plus offset, movie-root operations through the raw slots of the root's table,
// native functions entered through slot 1 of a hand-made handler table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "extender/script_extender.h"
#include "game_numbers.h"
#include "host/calling_convention.h"
#include "host/layouts/extender.h"
#include "image/host_image.h"
#include "runtime_printer.h"
#include "ui/ui_host_operations.h"
#include "ui/ui_movie_setup.h"
#include "ui/ui_render.h"
#include "ui/ui_runtime.h"
#include "ui/ui_values.h"

using namespace sim::game_numbers;

namespace {

using host::ui::FunctionCall;
using host::ui::FunctionHandler;

// Each test runs on its own image, runtime and movie, because the test framework builds a new
// fixture object for each test and each parameter. Node ids, recorded calls and misuses therefore
// never carry over between tests, though they do add up over the loop inside one test.
class UiRuntimeTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    UiRuntimeTest() : image_(GetParam()), ui_(image_), movie_(ui_.CreateMovie("console")) {}

    // The offset is the one for the runtime under test, taken from image_.Column(), so the same
    // test body follows the parameter. The cast checks nothing: the Function type has to match the
    // operation at that offset in arguments and calling convention.
    template <typename Function>
    Function HostFunction(std::uintptr_t offset) const {
        return reinterpret_cast<Function>(image_.Base() + offset);
    }

    // The first word of the root points to its table of operations, and `slot` is an index into
    // that table, not a byte offset. As with HostFunction, nothing checks that Operation fits the
    // slot.
    template <typename Operation>
    static Operation RootSlot(void* root, std::size_t slot) {
        return reinterpret_cast<Operation>((*static_cast<void***>(root))[slot]);
    }

    // The root as the plugin finds it: through the view's field at +0x18.
    void* Root() const { return movie_->movieRoot; }

    // The returned value carries one reference that belongs to the caller. Storing it in an object
    // or array adds another, so the caller still has to release its own.
    GFxValue CreateString(const char* text) {
        GFxValue out{};
        RootSlot<host::ui::RootCreateString>(Root(), host::ui::kRootCreateStringSlot)(Root(), &out,
                                                                                      text);
        return out;
    }

    // A null class name asks for a plain object. `args` are constructor arguments, kept apart from
    // the members that SetMember adds later, and `argCount` has to match what `args` points to.
    GFxValue CreateObject(const char* className = nullptr, const GFxValue* args = nullptr,
                          std::uint32_t argCount = 0) {
        GFxValue out{};
        RootSlot<host::ui::RootCreateObject>(Root(), host::ui::kRootCreateObjectSlot)(
            Root(), &out, className, args, argCount);
        return out;
    }

    GFxValue CreateArray() {
        GFxValue out{};
        RootSlot<host::ui::RootCreateArray>(Root(), host::ui::kRootCreateArraySlot)(Root(), &out);
        return out;
    }

    // The new function value takes a reference on `handler` and gives it up when the value dies,
    // not when one of several references to the value is released. The handler has to live at
    // least that long.
    GFxValue CreateFunction(FunctionHandler* handler, void* userData) {
        GFxValue out{};
        RootSlot<host::ui::RootCreateFunction>(Root(), host::ui::kRootCreateFunctionSlot)(
            Root(), &out, handler, userData);
        return out;
    }

    bool SetMember(GFxValue* target, const char* name, const GFxValue& value) {
        // The type word is masked before the comparison because it can hold more than the kind.
        // The flag is worked out from the target so that ordinary tests never pass a mismatched
        // one, which the audit would report as a misuse.
        const bool isDisplayObject = (target->type & ui_value::kTypeMask) ==
                                     static_cast<std::uint32_t>(ui_value::kDisplayObject);
        return SetMemberFlagged(target, name, value, isDisplayObject);
    }

    // Takes the flag as given, so that a test can pass one that contradicts the target. The
    // operation gets the target's interface and object handle separately instead of the value
    // itself.
    bool SetMemberFlagged(GFxValue* target, const char* name, const GFxValue& value,
                          bool isDisplayObject) {
        return HostFunction<sim::UiValueSetProperty>(image_.Column().ValueSetProperty)(
            target->objectInterface, target->data.object, name, &value, isDisplayObject);
    }

    // The array takes its own reference on an object or string value; the one the caller holds is
    // unaffected and still has to be released.
    bool Append(GFxValue* array, const GFxValue& value) {
        return HostFunction<sim::UiValueAppend>(image_.Column().ValueAppend)(
            array->objectInterface, array->data.object, &value);
    }

    // Keeps the value as it was, so that a test can release it again.
    void ReleaseKeeping(GFxValue* value) {
        HostFunction<sim::UiValueRelease>(image_.Column().ValueRelease)(value->objectInterface,
                                                                        value, value->data.object);
    }

    // Blanks the value after giving the reference up, so that the dead handle is not used again by
    // mistake. Anything needed from the value, such as its node id, has to be read beforehand.
    void Release(GFxValue* value) {
        ReleaseKeeping(value);
        *value = GFxValue{};
    }

    // One InfoEntry line appended to `list`, as the plugin builds it; `releaseEntry` false leaves
    // the plugin's own reference on the entry behind.
    sim::UiNodeId AddLine(GFxValue* list, const char* text, bool releaseEntry = true) {
        // The entry's count goes 1 on creation, 2 once the list holds it, and back to 1 when the
        // plugin's reference is released. With `releaseEntry` false it stays at 2 with one holder,
        // which is what the audit calls a leak.
        GFxValue entry = CreateObject();
        GFxValue string = CreateString(text);
        SetMember(&entry, "text", string);
        Release(&string);
        SetMember(&entry, "filterFlag", sim::UiUInt(2));
        Append(list, entry);
        // Read before the release below, which blanks `entry`.
        const sim::UiNodeId id = ui_.NodeOf(entry);
        if (releaseEntry) {
            Release(&entry);
        }
        return id;
    }

    // The order of these members matters: ui_ is built from image_ and movie_ is created by ui_,
    // and members are constructed in the order they are declared. Destruction runs the other way,
    // so the image outlives the runtime that refers to it.
    sim::HostImage image_;
    sim::UiRuntime ui_;
    GFxMovieView* movie_;
};

TEST_P(UiRuntimeTest, BuildingAndReleasingAsThePluginDoesAuditsCleanAndReadsBack) {
    // Values from NewObject are the test's own. The audit stays clean while `target` is still
    // unreleased, so such a value is not taken for a plugin's leak.
    GFxValue target = ui_.NewObject(movie_, "target");
    GFxValue list = CreateArray();
    const sim::UiNodeId first = AddLine(&list, "Name: Sample");
    AddLine(&list, "Level: 3");
    SetMember(&target, "lines", list);
    // The id is kept because the release on the next line blanks `list`, while the checks below
    // still ask about that node.
    const sim::UiNodeId listId = ui_.NodeOf(list);
    Release(&list);

    const sim::UiAudit audit = ui_.Audit();
    EXPECT_TRUE(audit.Clean()) << audit.Describe();
    const sim::UiTree tree = ui_.Read(target);
    EXPECT_EQ(sim::ToJson(tree, 0), R"({"lines":[{"text":"Name: Sample","filterFlag":2},)"
                                    R"({"text":"Level: 3","filterFlag":2}]})");
    EXPECT_EQ(tree.Member("lines")->elements[0].Member("filterFlag")->kind, sim::UiKind::UInt);
    EXPECT_EQ(ui_.ReferenceCount(listId), 1);  // the target's

    // Dropping the last holder takes the whole tree down.
    ui_.Release(&target);
    // Releasing `target` ends the only hold on the list, whose count goes from 1 to 0. The list
    // then lets go of its entries, so the first line dies without any release of its own.
    EXPECT_FALSE(ui_.IsAlive(listId));
    EXPECT_FALSE(ui_.IsAlive(first));
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

// A leak is a count higher than the number of places that hold the node. The second entry was
// created (1) and appended (2) but never released by its maker, so its count is 2 while only the
// list holds it.
TEST_P(UiRuntimeTest, AMissingReleaseIsALeakNamingTheNodeAndWhereItHangs) {
    GFxValue target = ui_.NewObject(movie_, "target");
    GFxValue list = CreateArray();
    AddLine(&list, "Name: Sample");
    const sim::UiNodeId kept = AddLine(&list, "Level: 3", /*releaseEntry=*/false);
    SetMember(&target, "lines", list);
    Release(&list);

    const sim::UiAudit audit = ui_.Audit();
    ASSERT_EQ(audit.leaked.size(), 1u) << audit.Describe();
    EXPECT_EQ(audit.leaked[0].node, kept);
    EXPECT_EQ(audit.leaked[0].count, 2);
    EXPECT_EQ(audit.leaked[0].held, 1);
    EXPECT_NE(audit.leaked[0].description.find("object {text, filterFlag}"), std::string::npos)
        << audit.leaked[0].description;
    // The path is worked out from where the node hangs when the audit runs: the list became
    // target's member "lines" after the entry was appended, and the entry is its second element,
    // hence index 1.
    EXPECT_NE(audit.leaked[0].description.find("at target.lines[1]"), std::string::npos)
        << audit.leaked[0].description;
    EXPECT_TRUE(audit.overReleased.empty());
    EXPECT_TRUE(audit.misuses.empty());
}

// Returns a pointer into `reports`, good only as long as that vector lives and is not changed, or
// null when the node has no report.
const sim::UiNodeReport* FindReport(const std::vector<sim::UiNodeReport>& reports,
                                    sim::UiNodeId node) {
    for (const sim::UiNodeReport& report : reports) {
        if (report.node == node) {
            return &report;
        }
    }
    return nullptr;
}

TEST_P(UiRuntimeTest, ReleasesThatAreNotTheCallersAreReported) {
    // `held` is the number of places still holding the string, and `releasesAfterDeath` counts the
    // releases that came once its count was already 0. Attached, the string starts at 2, so two
    // releases bring it to 0 and a third comes after death. Unattached, it starts at 1, so the
    // second release is already late.
    struct Case {
        const char* name;
        bool attachFirst;
        int releases;
        std::int32_t held;
        std::int32_t releasesAfterDeath;
    };
    const Case cases[] = {
        // Its count falls to 0 while the entry still holds it.
        {"attached, released twice", true, 2, 1, 0},
        {"unattached, released twice", false, 2, 0, 1},
        {"attached, released three times", true, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GFxValue target = ui_.NewObject(movie_, "target");
        GFxValue string = CreateString("twice");
        const sim::UiNodeId id = ui_.NodeOf(string);
        if (c.attachFirst) {
            SetMember(&target, "text", string);
        }
        for (int release = 0; release < c.releases; ++release) {
            // The handle has to survive each round, so this uses the release that leaves the value
            // as it was; Release would blank it after the first.
            ReleaseKeeping(&string);
        }

        // Earlier cases' reports stay; this case's node must have its own.
        const sim::UiAudit audit = ui_.Audit();
        const sim::UiNodeReport* report = FindReport(audit.overReleased, id);
        ASSERT_NE(report, nullptr) << audit.Describe();
        // The count stops at 0 however many releases follow; the surplus shows in
        // releasesAfterDeath instead of as a negative count.
        EXPECT_EQ(report->count, 0);
        EXPECT_EQ(report->held, c.held);
        EXPECT_EQ(report->releasesAfterDeath, c.releasesAfterDeath);
        EXPECT_NE(report->description.find("#" + std::to_string(id) + " string \"twice\""),
                  std::string::npos)
            << report->description;
        EXPECT_TRUE(audit.leaked.empty()) << audit.Describe();
    }
}

// A runtime that keeps no records (a benchmark's) forgets a value when it dies, with what it held,
// and records no calls; a late release is still a misuse, of a handle it no longer knows.
TEST_P(UiRuntimeTest, WithoutRecordsADeadValueIsForgottenAndALateReleaseStillSeen) {
    // Has to come before the values are made, so that nothing about them is recorded from the
    // start.
    ui_.KeepRecords(false);
    GFxValue list = CreateArray();
    const sim::UiNodeId entry = AddLine(&list, "forgotten");
    const sim::UiNodeId listId = ui_.NodeOf(list);
    // A bare copy of the handle, which takes no reference. Release blanks `list` but not this
    // copy, so the dead handle can still be passed in below.
    GFxValue late = list;

    Release(&list);

    EXPECT_FALSE(ui_.IsAlive(listId));
    EXPECT_FALSE(ui_.IsAlive(entry));
    // A forgotten node reads as count 0 and not alive, so asking about an id the runtime has
    // dropped is answered and not treated as an error.
    EXPECT_EQ(ui_.ReferenceCount(entry), 0);
    EXPECT_TRUE(ui_.SetMemberCalls().empty());
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();

    ReleaseKeeping(&late);
    const sim::UiAudit audit = ui_.Audit();
    ASSERT_EQ(audit.misuses.size(), 1u) << audit.Describe();
    EXPECT_NE(audit.misuses[0].find("unknown handle"), std::string::npos) << audit.misuses[0];
}

TEST_P(UiRuntimeTest, SetMemberRecordsTheDisplayObjectFlagAndFlagsOneThatDoesNotMatch) {
    struct Case {
        bool displayObject;
        bool flag;
    };
    const Case cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "display object " << c.displayObject << ", flag " << c.flag);
        // Misuses pile up over the loop, since all the cases share one runtime, so each case
        // compares against the number before it.
        const std::size_t misusesBefore = ui_.Audit().misuses.size();
        GFxValue target = c.displayObject ? ui_.NewDisplayObject(movie_) : ui_.NewObject(movie_);
        // A flag that does not match is reported, but the member is still set and the call still
        // succeeds.
        EXPECT_TRUE(SetMemberFlagged(&target, "filterFlag", sim::UiUInt(2), c.flag));

        const sim::UiSetMemberCall& call = ui_.SetMemberCalls().back();
        EXPECT_EQ(call.target, ui_.NodeOf(target));
        EXPECT_EQ(call.name, "filterFlag");
        EXPECT_EQ(call.isDisplayObject, c.flag);
        EXPECT_EQ(ui_.Audit().misuses.size() - misusesBefore, c.flag == c.displayObject ? 0u : 1u);
    }
}

TEST_P(UiRuntimeTest, ReplacingAMemberKeepsItsPlaceDropsTheOldValueAndCopiesPlainStrings) {
    GFxValue target = ui_.NewObject(movie_, "target");
    GFxValue old = CreateString("old");
    SetMember(&target, "text", old);
    const sim::UiNodeId oldId = ui_.NodeOf(old);
    Release(&old);
    // Set between the two writes of "text" so that the order can be seen: had the second write
    // removed and re-added the member, the JSON below would start with filterFlag.
    SetMember(&target, "filterFlag", sim::UiUInt(2));

    // A plain string points into the caller's memory; the runtime must keep its own copy.
    char buffer[] = "new";
    GFxValue plain = sim::UiPlainValue(ui_value::kString);
    plain.data.string = buffer;
    SetMember(&target, "text", plain);
    // Changes the caller's buffer after the call. If the runtime had kept the pointer, the member
    // would now read "Xew".
    buffer[0] = 'X';

    EXPECT_EQ(sim::ToJson(ui_.Read(target), 0), R"({"text":"new","filterFlag":2})");
    EXPECT_FALSE(ui_.IsAlive(oldId));
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

// A native function as the plugin makes one: plain data with a table of host-convention
// functions, slot 0 the destructor and slot 1 Invoke.
struct ProbeHandler {
    // Has to stay the first member: ProbeInvoke is handed a pointer to this part and casts it to
    // the whole ProbeHandler.
    FunctionHandler base;
    int invocations = 0;
    FunctionCall seen{};  // its pointers are good only during the call
    GFxValue resultOnEntry{};
    GFxValue thisOnEntry{};
    std::vector<GFxValue> argsOnEntry;
};

// Dropping the last function value lowers the handler's reference count but must not destroy the
// handler, which here is a local of the test. The failure is recorded without stopping the test,
// so the caller still gets a return value.
void* HOSTCALL ProbeDestructor(FunctionHandler*, std::uint32_t) {
    ADD_FAILURE() << "the runtime called the destructor slot";
    return nullptr;
}

void HOSTCALL ProbeInvoke(FunctionHandler* self, FunctionCall* call) {
    auto* probe = reinterpret_cast<ProbeHandler*>(self);
    // Everything is copied before the array is created, because that call writes over
    // *call->result and the test wants to see what was there on entry. The copied values take no
    // references; the arguments can be read after the call because the test still holds them.
    ++probe->invocations;
    probe->seen = *call;
    probe->resultOnEntry = *call->result;
    probe->thisOnEntry = *call->thisValue;
    probe->argsOnEntry.assign(call->args, call->args + call->argCount);
    // Answer with an array made on the calling movie, as GetExtraData does.
    void* root = call->movie->movieRoot;
    reinterpret_cast<host::ui::RootCreateArray>(
        (*static_cast<void***>(root))[host::ui::kRootCreateArraySlot])(root, call->result);
}

// The position in the table is the slot number, so these two entries cannot change places. The
// table is static and thus outlives each handler that points to it.
const void* const kProbeTable[] = {reinterpret_cast<const void*>(&ProbeDestructor),
                                   reinterpret_cast<const void*>(&ProbeInvoke)};

TEST_P(UiRuntimeTest, FunctionValuesHoldTheirHandlerAndAreCalledThroughSlotOne) {
    ProbeHandler probe;
    probe.base.vtable = const_cast<void*>(static_cast<const void*>(kProbeTable));
    // This one reference is the test's own. Creating the function value makes it 2, and it returns
    // to 1 when that value dies.
    probe.base.refCount = 1;
    int userData = 0;

    GFxValue target = ui_.NewObject(movie_, "plugin object");
    GFxValue function = CreateFunction(&probe.base, &userData);
    EXPECT_EQ(probe.base.refCount, 2);
    SetMember(&target, "Probe", function);
    Release(&function);
    EXPECT_EQ(probe.base.refCount, 2);  // the function value lives on as a member

    GFxValue argument = ui_.NewString(movie_, "argument");
    const GFxValue args[] = {argument, sim::UiNumber(2.5)};
    GFxValue result{};
    ASSERT_TRUE(ui_.CallFunction(target, "Probe", args, &result));

    ASSERT_EQ(probe.invocations, 1);
    const FunctionCall& seen = probe.seen;
    // The native function gets the address of the caller's own result, so what it writes there is
    // what the caller reads after the call.
    EXPECT_EQ(seen.result, &result);
    EXPECT_EQ(probe.resultOnEntry.type, 0u);
    EXPECT_EQ(seen.movie, movie_);
    EXPECT_EQ(probe.thisOnEntry.data.object, target.data.object);
    // `this` and the arguments lie in one run of values: argsWithThis[0] is `this` and args starts
    // one further on. argCount leaves `this` out, so two arguments give 2 although the run holds
    // three values.
    EXPECT_EQ(seen.argsWithThis, seen.thisValue);
    EXPECT_EQ(seen.args, seen.argsWithThis + 1);
    EXPECT_EQ(seen.argCount, 2u);
    ASSERT_EQ(probe.argsOnEntry.size(), 2u);
    EXPECT_EQ(ui_.Read(probe.argsOnEntry[0]).text, "argument");
    EXPECT_EQ(ui_.Read(probe.argsOnEntry[1]).number, 2.5);
    EXPECT_EQ(seen.userData, &userData);
    EXPECT_EQ(sim::ToJson(ui_.Read(result), 0), "[]");
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();  // the result is the caller's

    // Replacing the member kills the function value, which lets go of the handler.
    SetMember(&target, "Probe", sim::UiUInt(0));
    EXPECT_EQ(probe.base.refCount, 1);
    // The member still exists but now holds an unsigned number, so there is nothing to call and
    // the call reports false.
    EXPECT_FALSE(ui_.CallFunction(target, "Probe", {}, &result));
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

TEST_P(UiRuntimeTest, InvokeByPathAndMethodCallsAreRecordedAndAnswered) {
    GFxValue type = CreateString("OnConsoleOpen");
    GFxValue event = CreateObject("flash.events.Event", &type, 1);
    const bool invoked = RootSlot<host::ui::RootInvoke>(Root(), host::ui::kRootInvokeSlot)(
        Root(), "root.dispatchEvent", nullptr, &event, 1);
    // Both values are released before the record is looked at, which shows that the record has its
    // own copy of the event, constructor arguments included, and does not depend on live handles.
    Release(&event);
    Release(&type);

    EXPECT_TRUE(invoked);
    ASSERT_EQ(ui_.InvokeCalls().size(), 1u);
    const sim::UiInvokeCall& dispatch = ui_.InvokeCalls()[0];
    EXPECT_EQ(dispatch.movie, movie_);
    EXPECT_EQ(dispatch.path, "root.dispatchEvent");
    ASSERT_EQ(dispatch.args.size(), 1u);
    EXPECT_EQ(dispatch.args[0].className, "flash.events.Event");
    ASSERT_EQ(dispatch.args[0].constructorArgs.size(), 1u);
    EXPECT_EQ(dispatch.args[0].constructorArgs[0].text, "OnConsoleOpen");

    GFxValue console = ui_.NewDisplayObject(movie_, "console");
    ui_.SetMethod(console, "canScrollMouse",
                  [](std::span<const GFxValue>) { return sim::UiBool(false); });
    const auto callMethod = HostFunction<sim::UiValueCallMethod>(image_.Column().ValueCallMethod);
    // Starts as the opposite of what the method returns, so that an operation which never wrote
    // its answer would be noticed.
    GFxValue answer = sim::UiBool(true);
    EXPECT_TRUE(callMethod(console.objectInterface, console.data.object, &answer, "canScrollMouse",
                           nullptr, 0, true));
    EXPECT_EQ(ui_.Read(answer).kind, sim::UiKind::Bool);
    EXPECT_FALSE(answer.data.boolean);
    // Calling a method that was never set returns false but is recorded all the same, which is why
    // two calls are expected below, the second one unanswered.
    EXPECT_FALSE(callMethod(console.objectInterface, console.data.object, &answer, "missing",
                            nullptr, 0, true));

    ASSERT_EQ(ui_.MethodCalls().size(), 2u);
    EXPECT_EQ(ui_.MethodCalls()[0].name, "canScrollMouse");
    EXPECT_TRUE(ui_.MethodCalls()[0].isDisplayObject);
    EXPECT_TRUE(ui_.MethodCalls()[0].answered);
    EXPECT_FALSE(ui_.MethodCalls()[1].answered);
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

// A class name is kept, read back and shown only when one was given: null makes a plain object,
// "" an object of a class named "".
TEST_P(UiRuntimeTest, ClassNameIsThereOnlyWhenGivenEvenEmpty) {
    GFxValue plain = CreateObject(nullptr);
    GFxValue unnamed = CreateObject("");
    const GFxValue x = sim::UiInt(3);
    GFxValue point = CreateObject("Point", &x, 1);
    // Gives the member the same value as the constructor argument to show that the two are
    // separate. The text form prints the argument in the parentheses after the class and the
    // member on its own line, while the JSON has the class and the member but no constructor
    // arguments.
    SetMember(&point, "x", x);

    const sim::UiTree plainTree = ui_.Read(plain);
    const sim::UiTree unnamedTree = ui_.Read(unnamed);
    const sim::UiTree pointTree = ui_.Read(point);
    EXPECT_FALSE(plainTree.className.has_value());
    EXPECT_EQ(unnamedTree.className, std::optional<std::string>(""));
    EXPECT_EQ(pointTree.className, std::optional<std::string>("Point"));

    EXPECT_EQ(sim::ToJson(plainTree, 0), "{}");
    EXPECT_EQ(sim::ToJson(unnamedTree, 0), "{\"(class)\":\"\"}");
    EXPECT_EQ(sim::ToJson(pointTree, 0), "{\"(class)\":\"Point\",\"x\":3}");
    EXPECT_EQ(sim::ToText(plainTree), "object\n");
    EXPECT_EQ(sim::ToText(unnamedTree), "object \"\"()\n");
    EXPECT_EQ(sim::ToText(pointTree), "object \"Point\"(3)\n  x: 3\n");

    Release(&plain);
    Release(&unnamed);
    Release(&point);
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

// Globals, because the callback is registered as a bare function pointer and gets nothing but the
// movie and the object, so it has no way to reach the fixture.
GFxValue g_handedOver{};
GFxMovieView* g_handedMovie = nullptr;

bool HOSTCALL RecordMovie(GFxMovieView* movie, GFxValue* pluginObject) {
    g_handedMovie = movie;
    // Copies the handle without taking a reference, so it is good only while the test keeps the
    // object alive.
    g_handedOver = *pluginObject;
    return true;
}

// The movie reads every string it is handed as UTF-8, class names and the arguments of calls
// among them: the audit names each one that is not, by the place it was first put in (or the
// call it was handed to), with its bytes as they came.
TEST_P(UiRuntimeTest, StringsThatAreNotUtf8AreNamedWhereTheMovieHasThem) {
    GFxValue target = ui_.NewObject(movie_, "target");
    GFxValue list = CreateArray();
    // In these literals a \x escape swallows each hex digit that follows it. The letter after the
    // last byte has to be outside 0-9 and a-f, as r is here, or the literal has to be split.
    AddLine(&list, "Name: W\xC3\xBCrde");  // UTF-8
    AddLine(&list, "Name: W\xFCrde");      // code page 1252
    GFxValue entry = CreateObject();
    GFxValue plain = sim::UiPlainValue(ui_value::kString);
    plain.data.string = "\xD0";  // a sequence cut short, copied by the movie
    SetMember(&entry, "value", plain);
    Append(&list, entry);
    Release(&entry);
    SetMember(&target, "lines", list);
    Release(&list);
    GFxValue loose = CreateString("\xFF");
    // The string is never put anywhere, so its node id is the only name the audit has for it. The
    // id is read before the release blanks the value.
    const std::string looseId = "#" + std::to_string(ui_.NodeOf(loose));
    Release(&loose);
    // The class name is proper UTF-8 and the argument is not, so only the argument is named.
    // Arguments are counted from 1 in these names.
    GFxValue event = CreateObject("Ev\xC3\xBCnt", &plain, 1);
    Release(&event);
    GFxValue oddClass = CreateObject("Ev\xFCnt");
    Release(&oddClass);
    const GFxValue eventArgs[] = {sim::UiInt(1), plain};
    RootSlot<host::ui::RootInvoke>(Root(), host::ui::kRootInvokeSlot)(Root(), "root.dispatchEvent",
                                                                      nullptr, eventArgs, 2);
    // No method "setText" was ever set on the target, yet the argument is checked and named like
    // any other.
    HostFunction<sim::UiValueCallMethod>(image_.Column().ValueCallMethod)(
        target.objectInterface, target.data.object, nullptr, "setText", &plain, 1, false);
    // Put in two places: the first names it.
    GFxValue twice = CreateString("\xE9");
    SetMember(&target, "first", twice);
    SetMember(&target, "second", twice);
    Release(&twice);

    const sim::UiAudit audit = ui_.Audit();
    // Broken texts are listed apart from leaks, over-releases and misuses and do not make an audit
    // unclean, so a caller who cares about them has to look at brokenTexts as well.
    EXPECT_TRUE(audit.Clean()) << audit.Describe();
    // The rows are in the order in which the strings reached the movie, and the comparison below
    // goes by index, so a string added above needs its row at the matching place. looseId has to
    // outlive the table, which points into it.
    const struct {
        const char* where;
        const char* member;
        const char* bytes;
    } expected[] = {
        {"target.lines[1].text", "text", "Name: W\xFCrde"},
        {"target.lines[2].value", "value", "\xD0"},
        {looseId.c_str(), "", "\xFF"},
        {"argument 1 of create-object \"Ev\xC3\xBCnt\"", "", "\xD0"},
        {"class name of create-object", "", "Ev\xFCnt"},
        {"argument 2 of invoke \"root.dispatchEvent\"", "", "\xD0"},
        {"argument 1 of call-method \"setText\"", "", "\xD0"},
        {"target.first", "first", "\xE9"},
    };
    // Gathers what was found for the failure message. The size check that prints it stops the test
    // before the loop below could index past the shorter list.
    std::string found;
    for (const sim::UiBrokenText& text : audit.brokenTexts) {
        found += "\n  " + text.where;
    }
    ASSERT_EQ(audit.brokenTexts.size(), std::size(expected)) << "found:" << found;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(audit.brokenTexts[i].where, expected[i].where) << i;
        EXPECT_EQ(audit.brokenTexts[i].member, expected[i].member) << i;
        EXPECT_EQ(audit.brokenTexts[i].bytes, expected[i].bytes) << i;
    }
    ui_.Release(&target);
}

TEST_P(UiRuntimeTest, SettingUpAMovieHandsEachCallbackAFreshObjectOnIt) {
    sim::ScriptExtender extender(sim::DefaultSettings(GetParam()));
    auto* scaleform =
        static_cast<host::extender::ScaleformInterface*>(extender.InterfaceRecord()->QueryInterface(
            sim::game_numbers::extender::kScaleformInterfaceId));
    // Registered before any movie is set up, since the callbacks are run by the setup call in the
    // loop below.
    ASSERT_TRUE(scaleform->Register("Probe", &RecordMovie));

    for (const auto kind : {sim::PluginObjectKind::Object, sim::PluginObjectKind::DisplayObject}) {
        GFxValue pluginObject = sim::SetUpMovieForPlugins(ui_, extender, movie_, kind);
        EXPECT_EQ(g_handedMovie, movie_);
        EXPECT_EQ(g_handedOver.data.object, pluginObject.data.object);
        EXPECT_EQ(ui_.Read(g_handedOver).kind, kind == sim::PluginObjectKind::DisplayObject
                                                   ? sim::UiKind::DisplayObject
                                                   : sim::UiKind::Object);
        // Handing the object to the callback leaves no reference behind, and the callback took
        // none.
        EXPECT_EQ(ui_.ReferenceCount(ui_.NodeOf(pluginObject)), 1);  // the test's alone
    }
    EXPECT_TRUE(ui_.Audit().Clean()) << ui_.Audit().Describe();
}

TEST_P(UiRuntimeTest, AMovieRootSlotTheSimulationLacksStopsTheProcessNamingIt) {
    using AnyOperation = void(HOSTCALL*)(void* root, GFxValue* out, const void* argument);
    for (const std::size_t slot :
         {host::ui::kRootCreateWideStringSlot, host::ui::kRootGetVariableSlot}) {
        GFxValue out{};
        // The call runs in a child process, so the loop goes on to the next slot after the first
        // one has stopped it. The expected text is matched against what the child wrote to
        // standard error.
        EXPECT_DEATH(RootSlot<AnyOperation>(Root(), slot)(Root(), &out, nullptr),
                     "movie root slot " + std::to_string(slot) + " is not implemented");
    }
}

// Runs each test of the fixture once for each entry in sim::kRuntimes, so a runtime added there is
// covered without any change here.
INSTANTIATE_TEST_SUITE_P(Runtimes, UiRuntimeTest, ::testing::ValuesIn(sim::kRuntimes),
                         testing_support::RuntimeTestName);

// --- Renderings ---

TEST(UiRenderTest, JsonWritesEachKindAndEveryTextAsTheMovieShowsIt) {
    struct Case {
        const char* name;
        sim::UiTree tree;
        std::string json;
    };
    sim::UiTree function = sim::UiScalarTree(sim::UiKind::Function);
    const Case cases[] = {
        {"printable bytes as they are", sim::UiStringTree("Name: ~/ok"), R"("Name: ~/ok")"},
        {"quote and backslash escaped", sim::UiStringTree(R"(say "hi" C:\x)"),
         R"("say \"hi\" C:\\x")"},
        {"control bytes and DEL", sim::UiStringTree("\x01\t\n\x1F\x7F"),
         R"("\u0001\u0009\u000A\u001F\u007F")"},
        {"UTF-8 as it is",
         sim::UiStringTree("W\xC3\xBCrde \xD0\x98\xD0\xBC\xD1\x8F "
                           "\xE5\x90\x8D \xF0\x9F\x98\x80"),
         "\"W\xC3\xBCrde \xD0\x98\xD0\xBC\xD1\x8F \xE5\x90\x8D \xF0\x9F\x98\x80\""},
        {"each byte of code page 1252 text as U+FFFD", sim::UiStringTree("W\xFCrde \x80"),
         "\"W\xEF\xBF\xBDrde \xEF\xBF\xBD\""},
        {"a sequence cut short as one U+FFFD", sim::UiStringTree("a\xE5\x90"), "\"a\xEF\xBF\xBD\""},
        {"overlong form and surrogate byte by byte", sim::UiStringTree("\xC0\xAF\xED\xA0\x80"),
         "\"" + std::string(5, '*') + "\""},
        {"an embedded NUL", sim::UiStringTree(std::string("a\0b", 3)), R"("a\u0000b")"},
        {"int", sim::UiIntTree(-5), "-5"},
        {"uint", sim::UiUIntTree(4294967295u), "4294967295"},
        {"number, shortest form", sim::UiNumberTree(0.1), "0.1"},
        {"whole number", sim::UiNumberTree(100.0), "100"},
        {"large number", sim::UiNumberTree(1e21), "1e+21"},
        {"negative zero", sim::UiNumberTree(-0.0), "-0"},
        {"NaN", sim::UiNumberTree(std::numeric_limits<double>::quiet_NaN()), "null"},
        {"infinity", sim::UiNumberTree(-std::numeric_limits<double>::infinity()), "null"},
        {"bool", sim::UiBoolTree(true), "true"},
        {"null", sim::UiScalarTree(sim::UiKind::Null), "null"},
        {"undefined", sim::UiScalarTree(sim::UiKind::Undefined), "null"},
        {"function", function, "null"},
        {"members in set order, names escaped",
         sim::UiObjectTree({{"z", sim::UiIntTree(1)}, {"a\"\xE9", sim::UiArrayTree({})}}),
         "{\"z\":1,\"a\\\"\xEF\xBF\xBD\":[]}"},
        {"empty object", sim::UiObjectTree({}), "{}"},
    };
    for (const Case& c : cases) {
        // A copy, because the table is const. Each round swaps one '*' for three bytes that
        // contain none, so the loop ends; it also means that an expected text in the table cannot
        // contain a real asterisk.
        std::string json = c.json;
        // '*' stands for U+FFFD where a table row would be unreadable with it spelled out.
        for (std::size_t at; (at = json.find('*')) != std::string::npos;) {
            json.replace(at, 1, "\xEF\xBF\xBD");
        }
        EXPECT_EQ(sim::ToJson(c.tree, 0), json) << c.name;
    }
}

// Each string value that is not UTF-8, found where the JSON has it, with its exact bytes.
TEST(UiRenderTest, StringsThatAreNotUtf8AreFoundByJsonPointerWithTheirBytes) {
    sim::UiTree event = sim::UiObjectTree({});
    // The class name is not a member of the tree, but it is searched too, under the "(class)" key
    // that the JSON gives it.
    event.className = "Ev\xFCnt";
    const sim::UiTree tree = sim::UiObjectTree({
        {"ok", sim::UiStringTree("W\xC3\xBCrde")},
        {"lines", sim::UiArrayTree({sim::UiStringTree("fine"),
                                    sim::UiObjectTree({{"text", sim::UiStringTree("W\xFCrde")}})})},
        {"a/b~c", sim::UiStringTree(std::string("\xE5\x90\0", 3))},
        {"event", event},
    });
    const std::vector<sim::NonUtf8String> found = sim::NonUtf8Strings(tree);
    // "ok" is valid UTF-8 and is left out. The other three come in member order, with the class
    // name found at the place of its object.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].pointer, "/lines/1/text");
    EXPECT_EQ(sim::HexBytes(found[0].bytes), "57FC726465");
    // In a JSON pointer a slash inside a name is written ~1 and a tilde ~0, so the member "a/b~c"
    // becomes a~1b~0c.
    EXPECT_EQ(found[1].pointer, "/a~1b~0c");
    // The zero byte at the end belongs to the string. It survives because the tree was given an
    // explicit length of 3, and it shows as the final 00.
    EXPECT_EQ(sim::HexBytes(found[1].bytes), "E59000");
    EXPECT_EQ(found[2].pointer, "/event/(class)");
    EXPECT_EQ(found[2].bytes, "Ev\xFCnt");
}

TEST(UiRenderTest, IndentedJsonAndTextPutEachValueOnItsOwnLine) {
    const sim::UiTree tree = sim::UiArrayTree({sim::UiObjectTree({
        {"text", sim::UiStringTree("Perks(1) >")},
        {"filterFlag", sim::UiUIntTree(2)},
        {"extraInfo", sim::UiArrayTree({sim::UiObjectTree({}), sim::UiStringTree("\xE9\n")})},
    })});
    // An empty object stays on one line as {} even when indenting, and there is no newline after
    // the last bracket.
    EXPECT_EQ(sim::ToJson(tree, 2),
              "[\n"
              "  {\n"
              "    \"text\": \"Perks(1) >\",\n"
              "    \"filterFlag\": 2,\n"
              "    \"extraInfo\": [\n"
              "      {},\n"
              "      \"\xEF\xBF\xBD\\u000A\"\n"
              "    ]\n"
              "  }\n"
              "]");
    EXPECT_EQ(sim::ToText(tree),
              "array (1)\n"
              "  [0]: object\n"
              "    text: \"Perks(1) >\"\n"
              "    filterFlag: 2\n"
              "    extraInfo: array (2)\n"
              "      [0]: object\n"
              "      [1]: \"\xEF\xBF\xBD\\x0A\"\n");
}

}  // namespace
