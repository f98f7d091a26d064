/*
 * Connects the host's calling interface to the simulated UI runtime and carries out the operations
 * on its nodes. A call arrives through an image function or a movie root slot, lands in a static
 * forwarder, and passes to the current UiRuntime. There the root or handle is first matched to a
 * known movie or node, and only then is anything changed. Calls the host would not accept are
 * noted with Misuse, so that an audit can list them; some are refused as well, others are carried
 * out all the same.
 */
#include "ui/ui_host_operations.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "image/game_slots.h"
#include "image/host_image.h"
#include "thrown_call.h"
#include "ui/ui_node.h"
#include "ui/ui_runtime.h"

namespace sim {

using namespace ui_detail;

// The functions the image's thunks and the root's slots lead to, in the host's convention.
struct UiHostOperations {
    static bool HOSTCALL SetProperty(void* objectInterface, void* object, const char* name,
                                     const GFxValue* value, bool isDisplayObject) {
        // The forwarders enter the game function before they touch the runtime, so an armed throw
        // leaves nodes, counts and records as they were.
        EnterGameFunction("SetProperty");
        return UiRuntime::Current().SetProperty(objectInterface, object, name, value,
                                                isDisplayObject);
    }

    static bool HOSTCALL Append(void* objectInterface, void* array, const GFxValue* value) {
        EnterGameFunction("Append");
        return UiRuntime::Current().Append(objectInterface, array, value);
    }

    // Gives back, so it never throws (thrown_call.h): the plugin's guards call it from their
    // destructors.
    static void HOSTCALL Release(void* objectInterface, GFxValue* value, void* data) {
        UiRuntime::Current().ReleaseValue(objectInterface, value, data);
    }

    static bool HOSTCALL CallMethod(void* objectInterface, void* object, GFxValue* result,
                                    const char* name, const GFxValue* args, std::uint32_t argCount,
                                    bool isDisplayObject) {
        EnterGameFunction("CallMethod");
        return UiRuntime::Current().CallMethod(objectInterface, object, result, name, args,
                                               argCount, isDisplayObject);
    }

    static void HOSTCALL CreateString(void* root, GFxValue* out, const char* text) {
        EnterGameFunction("CreateString");
        UiRuntime::Current().CreateString(root, out, text);
    }

    static void HOSTCALL CreateObject(void* root, GFxValue* out, const char* className,
                                      const GFxValue* args, std::uint32_t argCount) {
        EnterGameFunction("CreateObject");
        UiRuntime::Current().CreateObject(root, out, className, args, argCount);
    }

    static void HOSTCALL CreateArray(void* root, GFxValue* out) {
        EnterGameFunction("CreateArray");
        UiRuntime::Current().CreateArray(root, out);
    }

    static void HOSTCALL CreateFunction(void* root, GFxValue* out,
                                        host::ui::FunctionHandler* handler, void* userData) {
        EnterGameFunction("CreateFunction");
        UiRuntime::Current().CreateFunction(root, out, handler, userData);
    }

    static bool HOSTCALL Invoke(void* root, const char* path, GFxValue* result,
                                const GFxValue* args, std::uint32_t argCount) {
        // The name to arm is "Invoke", as given here, although the runtime's method is InvokePath.
        EnterGameFunction("Invoke");
        return UiRuntime::Current().InvokePath(root, path, result, args, argCount);
    }
};

namespace {

// Indexed by the Table argument of Trap, so the order must match the 0, 1 and 2 passed to
// TrapTable below.
constexpr const char* kTableNames[] = {"movie root", "movie view", "object interface"};

// A slot the plugin must not reach: the simulation does not know what the game would do there.
template <std::size_t Table, std::size_t Slot>
void HOSTCALL Trap() {
    // A call through a table does not say which slot it used. Each slot therefore has its own
    // instantiation, with table and slot number built in for the message.
    std::fprintf(stderr, "simulated UI runtime: %s slot %zu is not implemented\n",
                 kTableNames[Table], Slot);
    std::abort();
}

// Expands to one Trap address per index, in slot order: element 5 is Trap<Table, 5>.
template <std::size_t Table, std::size_t... Slots>
std::array<const void*, sizeof...(Slots)> TrapTable(std::index_sequence<Slots...>) {
    return {reinterpret_cast<const void*>(&Trap<Table, Slots>)...};
}

std::array<const void*, kUiMovieRootSlotCount> MakeRootTable() {
    // Every slot starts as a trap and the supported ones are then overwritten, so a slot left out
    // here stops the process with its number instead of jumping through an empty entry.
    auto table = TrapTable<0>(std::make_index_sequence<kUiMovieRootSlotCount>());
    table[slots::kRootCreateString] =
        reinterpret_cast<const void*>(&UiHostOperations::CreateString);
    table[slots::kRootCreateObject] =
        reinterpret_cast<const void*>(&UiHostOperations::CreateObject);
    table[slots::kRootCreateArray] = reinterpret_cast<const void*>(&UiHostOperations::CreateArray);
    table[slots::kRootCreateFunction] =
        reinterpret_cast<const void*>(&UiHostOperations::CreateFunction);
    table[slots::kRootInvokeByPath] = reinterpret_cast<const void*>(&UiHostOperations::Invoke);
    return table;
}

// Host objects store their table as a plain void*, so const is cast away here; the tables are not
// meant to be written through it.
void* AsTable(const void* const* slots) {
    return const_cast<void*>(static_cast<const void*>(slots));
}

}  // namespace

void InstallUiValueOperations(HostImage& image) {
    const AddressColumn& column = image.Column();
    image.SetFunction(column.ValueSetProperty,
                      reinterpret_cast<const void*>(&UiHostOperations::SetProperty));
    image.SetFunction(column.ValueAppend, reinterpret_cast<const void*>(&UiHostOperations::Append));
    image.SetFunction(column.ValueRelease,
                      reinterpret_cast<const void*>(&UiHostOperations::Release));
    image.SetFunction(column.ValueCallMethod,
                      reinterpret_cast<const void*>(&UiHostOperations::CallMethod));
}

void* UiMovieRootTable() {
    // Built on the first call and kept until the process ends, so the address stays valid for
    // every host object that stores it and is the same on each call.
    static const auto table = MakeRootTable();
    return AsTable(table.data());
}

void* UiMovieViewTable() {
    static const auto table = TrapTable<1>(std::make_index_sequence<16>());
    return AsTable(table.data());
}

void* UiObjectInterfaceTable() {
    static const auto table = TrapTable<2>(std::make_index_sequence<8>());
    return AsTable(table.data());
}

// What the operations do, on the runtime's nodes.

UiMovie* UiRuntime::MovieOfRoot(void* root, const char* operation) {
    // A root is recognised by its address inside one of the runtime's movies. The pointer is only
    // compared, never read through, so a wrong one is reported rather than followed.
    for (const auto& movie : movies_) {
        if (&movie->root == root) {
            return movie.get();
        }
    }
    Misuse(std::string(operation) + " on something that is not a movie root");
    return nullptr;
}

void UiRuntime::CreateString(void* root, GFxValue* out, const char* text) {
    UiMovie* movie = MovieOfRoot(root, "create-string");
    if (movie == nullptr || out == nullptr || text == nullptr) {
        Misuse("create-string without a movie, a value to fill or a text");
        return;
    }
    UiNode* node = NewNode(movie, UiKind::String, "create-string");
    // The text is copied, so the caller's buffer may go once the call returns. The node's text
    // pointer leads into that copy and has to be set again if bytes is ever changed.
    node->bytes = text;
    node->text = node->bytes.c_str();
    NoteRead(node);
    *out = ValueOf(node);
}

void UiRuntime::CreateObject(void* root, GFxValue* out, const char* className, const GFxValue* args,
                             std::uint32_t argCount) {
    UiMovie* movie = MovieOfRoot(root, "create-object");
    if (movie == nullptr || out == nullptr) {
        Misuse("create-object without a movie or a value to fill");
        return;
    }
    UiNode* node = NewNode(movie, UiKind::Object, "create-object");
    // Constructor arguments count only together with a class name; without one they are neither
    // kept nor checked. An empty name is still a name, and differs here from null.
    if (className != nullptr) {
        node->className = className;
        node->constructorArgs = ReadValues(args, argCount);
        NotePlainString(className, "class name of create-object");
        NoteArguments(args, argCount, "create-object " + Quoted(className));
    }
    *out = ValueOf(node);
}

void UiRuntime::CreateArray(void* root, GFxValue* out) {
    UiMovie* movie = MovieOfRoot(root, "create-array");
    if (movie == nullptr || out == nullptr) {
        Misuse("create-array without a movie or a value to fill");
        return;
    }
    *out = ValueOf(NewNode(movie, UiKind::Array, "create-array"));
}

void UiRuntime::CreateFunction(void* root, GFxValue* out, host::ui::FunctionHandler* handler,
                               void* userData) {
    UiMovie* movie = MovieOfRoot(root, "create-function");
    if (movie == nullptr || out == nullptr || handler == nullptr) {
        Misuse("create-function without a movie, a value to fill or a handler");
        return;
    }
    UiNode* node = NewNode(movie, UiKind::Function, "create-function");
    node->handler = handler;
    node->userData = userData;
    // The node keeps the handler pointer, so it takes a reference of its own, besides those the
    // caller holds.
    ++handler->refCount;
    *out = ValueOf(node);
}

bool UiRuntime::InvokePath(void* root, const char* path, GFxValue* result, const GFxValue* args,
                           std::uint32_t argCount) {
    UiMovie* movie = MovieOfRoot(root, "invoke");
    if (movie == nullptr) {
        return false;
    }
    // A null path is noted but does not end the call: it is recorded as "" and answered like any
    // other.
    if (path == nullptr) {
        Misuse("invoke without a path");
    }
    if (keepRecords_) {
        invokeCalls_.push_back(
            {&movie->view, path != nullptr ? path : "", ReadValues(args, argCount)});
    }
    NoteArguments(args, argCount, "invoke " + Quoted(path));
    // No movie code runs, so there is no answer to give: the result becomes a default value, and
    // the call reports success for any known root.
    if (result != nullptr) {
        *result = GFxValue{};
    }
    return true;
}

UiNode* UiRuntime::TargetOf(void* objectInterface, void* handle, const char* operation) {
    // The order of checks matters: the later ones read the node, so an unknown handle has to be
    // turned away first. A released node can still be found by its handle, which is why alive is
    // tested separately and the message can give its id.
    UiNode* node = NodeOfHandle(handle);
    if (node == nullptr) {
        Misuse(std::string(operation) + " on an unknown handle");
        return nullptr;
    }
    if (!node->alive) {
        Misuse(std::string(operation) + " on #" + std::to_string(node->id) + ", already released");
        return nullptr;
    }
    if (objectInterface != &node->movie->objectInterface) {
        Misuse(std::string(operation) + " on #" + std::to_string(node->id) +
               " with another object interface than its movie's");
        return nullptr;
    }
    return node;
}

bool UiRuntime::SetProperty(void* objectInterface, void* object, const char* name,
                            const GFxValue* value, bool isDisplayObject) {
    UiNode* target = TargetOf(objectInterface, object, "ValueSetProperty");
    if (target == nullptr) {
        return false;
    }
    // Recorded before the checks below, so a set that is then refused still shows up among the
    // calls. Only a call whose target was turned away is missing.
    if (keepRecords_) {
        setMemberCalls_.push_back({target->id, name != nullptr ? name : "", isDisplayObject,
                                   value != nullptr ? Read(*value) : UiTree{}});
    }
    // Named only in a misuse's message.
    const auto where = [&] {
        return "ValueSetProperty " + Quoted(name) + " on #" + std::to_string(target->id) + " (" +
               KindName(target->kind) + ")";
    };
    // Arrays, display objects and functions take members as well as plain objects do; of the node
    // kinds only strings are refused.
    if (name == nullptr || !IsObjectKind(target->kind)) {
        Misuse(where() + ": no name, or not an object");
        return false;
    }
    // A wrong flag is noted, but the member is still set.
    if (isDisplayObject != (target->kind == UiKind::DisplayObject)) {
        Misuse(where() + " with the display-object flag " + (isDisplayObject ? "set" : "clear"));
    }
    GFxValue stored{};
    // When the value cannot be taken, the target keeps its members as they were, including any old
    // value under this name.
    if (!TakeValue(value, target->movie, where, &stored)) {
        return false;
    }
    NotePlace(stored, target, name);
    // Members are searched in order and replaced in place, which keeps them in first-set order:
    // setting text, filterFlag and text again leaves text first.
    for (auto& [memberName, memberValue] : target->members) {
        if (memberName == name) {
            // The old value is copied out because its place is overwritten next. It is dropped
            // only once the member holds the new one, so whatever the drop sets off no longer
            // finds the old value here.
            const GFxValue old = memberValue;
            memberValue = stored;
            DropStored(old);
            return true;
        }
    }
    target->members.emplace_back(name, stored);
    return true;
}

bool UiRuntime::Append(void* objectInterface, void* array, const GFxValue* value) {
    UiNode* target = TargetOf(objectInterface, array, "ValueAppend");
    if (target == nullptr) {
        return false;
    }
    const auto where = [&] { return "ValueAppend on #" + std::to_string(target->id); };
    // Stricter than SetProperty: only an array has elements, so every other kind is refused before
    // the value is taken.
    if (target->kind != UiKind::Array) {
        Misuse(where() + ", which is not an array");
        return false;
    }
    GFxValue stored{};
    if (!TakeValue(value, target->movie, where, &stored)) {
        return false;
    }
    target->elements.push_back(stored);
    // The null name marks an element, which has a position under its parent and no member name.
    NotePlace(stored, target, nullptr);
    return true;
}

void UiRuntime::ReleaseValue(void* objectInterface, GFxValue* value, void* data) {
    // The value itself may be null, in which case data alone says what is released. An unmanaged
    // value holds no reference, so nothing is dropped for it.
    if (value != nullptr && !IsManaged(*value)) {
        Misuse("ValueRelease of a value that is not managed");
        return;
    }
    // When the two disagree, the mismatch is noted and data decides which node loses a reference.
    if (value != nullptr && value->data.object != data) {
        Misuse("ValueRelease with data that is not the value's");
    }
    // TargetOf is not used here because it would refuse a released node. A release that comes too
    // late has to reach DropReference, and one with the wrong object interface is noted but still
    // counts.
    UiNode* node = NodeOfHandle(data);
    if (node == nullptr) {
        Misuse("ValueRelease of an unknown handle");
        return;
    }
    if (objectInterface != &node->movie->objectInterface) {
        Misuse("ValueRelease of #" + std::to_string(node->id) +
               " with another object interface than its movie's");
    }
    DropReference(node);
}

bool UiRuntime::CallMethod(void* objectInterface, void* object, GFxValue* result, const char* name,
                           const GFxValue* args, std::uint32_t argCount, bool isDisplayObject) {
    UiNode* target = TargetOf(objectInterface, object, "ValueCallMethod");
    if (target == nullptr) {
        return false;
    }
    // A string_view made from a null name would be undefined, so a null name goes straight to "not
    // found".
    const auto method =
        name != nullptr ? target->methods.find(std::string_view(name)) : target->methods.end();
    const bool answered = method != target->methods.end();
    // Kept whatever keepRecords_ says, unlike the records of sets and invokes, and written before
    // the method runs. A call to a method the target lacks is recorded too, with answered false.
    methodCalls_.push_back({target->id, name != nullptr ? name : "", ReadValues(args, argCount),
                            isDisplayObject, answered});
    NoteArguments(args, argCount, "call-method " + Quoted(name));
    if (isDisplayObject != (target->kind == UiKind::DisplayObject)) {
        Misuse("ValueCallMethod " + Quoted(name) + " on #" + std::to_string(target->id) + " (" +
               KindName(target->kind) + ") with the display-object flag " +
               (isDisplayObject ? "set" : "clear"));
    }
    if (!answered) {
        return false;
    }
    // With null args the method sees an empty span, whatever argCount says.
    const std::optional<GFxValue> given =
        method->second(std::span<const GFxValue>(args, args ? argCount : 0));
    if (!given) {
        return true;  // the method ran and left the result as passed
    }
    const GFxValue answer = *given;
    UiNode* node = NodeOfValue(answer);
    // The test's hold on the answer passes to the caller: testHolds goes down while count stays,
    // so a node with count 1 and one test hold ends with count 1 and none, and that one reference
    // is now the caller's to release.
    if (node != nullptr && node->testHolds > 0) {
        --node->testHolds;  // the caller owns it now
    }
    if (result != nullptr) {
        *result = answer;
    } else if (node != nullptr) {
        // Nobody receives the answer, so the reference meant for the caller is dropped here;
        // otherwise the node would stay counted with no holder and look like a leak.
        DropReference(node);
    }
    return true;
}

}  // namespace sim
