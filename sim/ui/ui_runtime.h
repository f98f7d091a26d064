#pragma once
// The simulated UI runtime: movies whose roots create values through the host's virtual slots,
// the value operations installed in the host image at their offsets, and a reference count on
// every managed value, so that a test can ask after a native call whether the plugin leaked a
// reference or dropped one that was not its own.
//
// Reference rules, as the host's: a value made by a movie-root operation comes with one reference
// that belongs to the caller. A parent (an object holding a member, an array holding an element)
// holds a reference of its own, taken when the value is set or appended and dropped when it is
// replaced or the parent dies. ValueRelease drops one. A node whose count reaches 0 dies and drops
// what it holds; dead nodes stay as tombstones, so a release that arrives later is still seen.
// The test holds references too: on the values it makes (NewObject, NewString, ...) and on what a
// native function leaves in its result slot; Release gives them back.
//
// One runtime at a time per process: the value operations in the image reach it through Current.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/layouts/scaleform.h"
#include "ui/ui_audit.h"
#include "ui/ui_tree.h"

namespace sim {

class HostImage;
struct UiNode;
struct UiMovie;

// A method of a movie's object, called through ValueCallMethod. A managed answer (made with
// NewString, NewObject, ...) passes to the caller, who then owns its reference. No answer leaves
// the caller's result value as it was passed.
using UiMethod = std::function<std::optional<GFxValue>(std::span<const GFxValue> args)>;

struct UiSetMemberCall {
    UiNodeId target = 0;
    std::string name;
    bool isDisplayObject = false;  // the flag as the caller passed it
    UiTree value;
};

struct UiMethodCall {
    UiNodeId target = 0;
    std::string name;
    std::vector<UiTree> args;
    bool isDisplayObject = false;
    bool answered = false;  // a method of that name was registered
};

struct UiInvokeCall {
    GFxMovieView* movie = nullptr;
    std::string path;  // e.g. "root.dispatchEvent"
    std::vector<UiTree> args;
};

class UiRuntime {
public:
    // Installs the value operations at their offsets in `image`.
    explicit UiRuntime(HostImage& image);
    ~UiRuntime();
    UiRuntime(const UiRuntime&) = delete;
    UiRuntime& operator=(const UiRuntime&) = delete;

    static UiRuntime& Current();

    // A movie view whose root pointer leads to a root with the host's operation slots.
    GFxMovieView* CreateMovie(std::string name);
    void* RootOf(GFxMovieView* movie) const { return movie->movieRoot; }

    // Values the test makes and holds one reference on; `label` names them in audit reports.
    GFxValue NewObject(GFxMovieView* movie, std::string label = "object");
    GFxValue NewDisplayObject(GFxMovieView* movie, std::string label = "display object");
    GFxValue NewArray(GFxMovieView* movie, std::string label = "array");
    GFxValue NewString(GFxMovieView* movie, std::string_view bytes, std::string label = "string");
    // Gives back the test's reference on a managed value, and leaves the value undefined.
    void Release(GFxValue* value);

    void SetMethod(const GFxValue& object, std::string name, UiMethod method);
    void RemoveMethod(const GFxValue& object, std::string_view name);

    // Calls the function member `member` of `object` as the movie does: the handler's Invoke in
    // raw slot 1 of its table, with the host's call record (this, arguments, the user data given
    // at creation). `result` must point to a value: undefined, or one the test holds. What the
    // function leaves there, if new and managed, becomes the test's, labelled "<member> result".
    // False when there is no such function member.
    bool CallFunction(const GFxValue& object, std::string_view member,
                      std::span<const GFxValue> args, GFxValue* result);

    UiTree Read(const GFxValue& value) const;
    // The member as stored, without a reference for the caller; false when absent.
    bool GetMember(const GFxValue& object, std::string_view name, GFxValue* out) const;
    UiNodeId NodeOf(const GFxValue& value) const;  // 0 for plain values and unknown handles
    std::int32_t ReferenceCount(UiNodeId node) const;
    bool IsAlive(UiNodeId node) const;
    host::ui::FunctionHandler* HandlerOf(const GFxValue& function) const;
    void* UserDataOf(const GFxValue& function) const;

    // The runtime keeps a record of the calls below and of every value that died, for the
    // audit. A long run that makes millions of values, such as a benchmark, turns that off: a dead
    // value is then forgotten at once (a late release of it is a release of an unknown handle,
    // or of a new value made at the same place), and no calls are recorded.
    void KeepRecords(bool keep) { keepRecords_ = keep; }
    const std::vector<UiSetMemberCall>& SetMemberCalls() const { return setMemberCalls_; }
    const std::vector<UiMethodCall>& MethodCalls() const { return methodCalls_; }
    const std::vector<UiInvokeCall>& InvokeCalls() const { return invokeCalls_; }

    UiAudit Audit() const;

private:
    friend struct UiHostOperations;

    // The host's side, reached from the movie roots' slots and the installed value operations.
    void CreateString(void* root, GFxValue* out, const char* text);
    void CreateObject(void* root, GFxValue* out, const char* className, const GFxValue* args,
                      std::uint32_t argCount);
    void CreateArray(void* root, GFxValue* out);
    void CreateFunction(void* root, GFxValue* out, host::ui::FunctionHandler* handler,
                        void* userData);
    bool InvokePath(void* root, const char* path, GFxValue* result, const GFxValue* args,
                    std::uint32_t argCount);
    bool SetProperty(void* objectInterface, void* object, const char* name, const GFxValue* value,
                     bool isDisplayObject);
    bool Append(void* objectInterface, void* array, const GFxValue* value);
    void ReleaseValue(void* objectInterface, GFxValue* value, void* data);
    bool CallMethod(void* objectInterface, void* object, GFxValue* result, const char* name,
                    const GFxValue* args, std::uint32_t argCount, bool isDisplayObject);

    UiMovie* MovieOfRoot(void* root, const char* operation);
    UiMovie* MovieOfView(GFxMovieView* movie) const;
    UiNode* NewNode(UiMovie* movie, UiKind kind, std::string origin);
    UiNode* NodeOfHandle(const void* handle) const;
    UiNode* NodeOfValue(const GFxValue& value) const;
    UiNode* TargetOf(void* objectInterface, void* handle, const char* operation);
    GFxValue ValueOf(const UiNode* node) const;
    // `operation` names the operation in a misuse's message.
    bool TakeValue(const GFxValue* value, UiMovie* movie,
                   const std::function<std::string()>& operation, GFxValue* stored);
    void AddReference(UiNode* node);
    void DropReference(UiNode* node);
    void DropStored(const GFxValue& stored);
    void Die(UiNode* node);
    void Misuse(std::string what);
    // The movie reads a string: one that is not UTF-8 is noted for the audit, with its node, or
    // with where it came from for a plain string that goes into no node.
    void NoteRead(const UiNode* node);
    void NotePlainString(const char* text, std::string where);
    // `call` names the operation, e.g. invoke "root.dispatchEvent".
    void NoteArguments(const GFxValue* args, std::uint32_t count, const std::string& call);
    // The first parent a value is put in names its place: as its member `name`, or (null) as
    // the element appended last.
    void NotePlace(const GFxValue& stored, const UiNode* parent, const char* name);
    std::string PlaceOf(const UiNode* node) const;
    UiTree ReadValue(const GFxValue& value, std::vector<const UiNode*>* visiting) const;
    UiTree ReadNode(const UiNode* node, std::vector<const UiNode*>* visiting) const;
    std::vector<UiTree> ReadValues(const GFxValue* values, std::uint32_t count) const;
    std::string DescribeNode(const UiNode* node,
                             const std::unordered_map<const UiNode*, std::string>& paths) const;

    std::vector<std::unique_ptr<UiMovie>> movies_;
    std::vector<std::unique_ptr<UiNode>> nodes_;  // node n at index n - 1; never shrinks
    std::unordered_map<const void*, UiNode*> handles_;
    std::vector<UiSetMemberCall> setMemberCalls_;
    std::vector<UiMethodCall> methodCalls_;
    std::vector<UiInvokeCall> invokeCalls_;
    std::vector<std::string> misuses_;
    struct BrokenRead {
        UiNodeId node = 0;  // 0: a plain string that went into no node
        std::string where;  // for such a string
        std::string bytes;
    };
    std::vector<BrokenRead> brokenReads_;
    bool keepRecords_ = true;
};

}  // namespace sim
