/*
 * Plays the part of the game's UI runtime: it makes movies and value nodes, counts references to
 * them, calls native functions and turns values back into trees. A managed value carries a node's
 * handle, and each use looks that handle up in handles_ before the node is touched. A new node
 * starts with one reference for its maker; TakeValue adds one for a parent, DropReference takes
 * one away, and the last drop runs Die, which lets go of the children. Wrong use by native code is
 * collected through Misuse, while wrong use by the test aborts. keepRecords_ decides whether dead
 * nodes and broken strings are remembered.
 */
#include "ui/ui_runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game_numbers.h"
#include "image/game_slots.h"
#include "ui/ui_host_operations.h"
#include "ui/ui_node.h"
#include "ui/utf8_text.h"

namespace sim {

using namespace game_numbers;
using namespace ui_detail;

namespace {

// The one running runtime, for code that has no reference to it. The constructor sets it and the
// destructor clears it, so a second runtime may follow once the first is gone.
UiRuntime* g_current = nullptr;

}  // namespace

UiRuntime::UiRuntime(HostImage& image) {
    if (g_current != nullptr) {
        std::fprintf(stderr, "simulated UI runtime: only one per process\n");
        std::abort();
    }
    // Set before the operations are installed, so that Current already answers from then on.
    g_current = this;
    InstallUiValueOperations(image);
}

UiRuntime::~UiRuntime() {
    g_current = nullptr;
}

UiRuntime& UiRuntime::Current() {
    if (g_current == nullptr) {
        std::fprintf(stderr, "simulated UI runtime: none is running\n");
        std::abort();
    }
    return *g_current;
}

// The view, root and object interface point at one another inside the same UiMovie, so a movie
// must never be copied or moved. It lives behind a unique pointer, which keeps the returned view's
// address valid when movies_ grows.
GFxMovieView* UiRuntime::CreateMovie(std::string name) {
    auto movie = std::make_unique<UiMovie>();
    movie->name = std::move(name);
    movie->view.vtable = UiMovieViewTable();
    movie->view.movieRoot = &movie->root;
    movie->root.vtable = UiMovieRootTable();
    movie->root.owner = movie.get();
    movie->objectInterface.vtable = UiObjectInterfaceTable();
    movie->objectInterface.movie = &movie->view;
    movies_.push_back(std::move(movie));
    return &movies_.back()->view;
}

// --- Values the test holds ---

UiMovie* UiRuntime::MovieOfView(GFxMovieView* view) const {
    // Compares addresses without following the given pointer, so a view from elsewhere ends in the
    // message below rather than in a bad read.
    for (const auto& movie : movies_) {
        if (&movie->view == view) {
            return movie.get();
        }
    }
    std::fprintf(stderr, "simulated UI runtime: not a movie of this runtime\n");
    std::abort();
}

// The node's initial count of 1 is the test's own reference, and testHolds records whose it is.
// Release later takes back both.
GFxValue UiRuntime::NewObject(GFxMovieView* movie, std::string label) {
    UiNode* node = NewNode(MovieOfView(movie), UiKind::Object, "the test");
    node->label = std::move(label);
    node->testHolds = 1;
    return ValueOf(node);
}

GFxValue UiRuntime::NewDisplayObject(GFxMovieView* movie, std::string label) {
    UiNode* node = NewNode(MovieOfView(movie), UiKind::DisplayObject, "the test");
    node->label = std::move(label);
    node->testHolds = 1;
    return ValueOf(node);
}

GFxValue UiRuntime::NewArray(GFxMovieView* movie, std::string label) {
    UiNode* node = NewNode(MovieOfView(movie), UiKind::Array, "the test");
    node->label = std::move(label);
    node->testHolds = 1;
    return ValueOf(node);
}

GFxValue UiRuntime::NewString(GFxMovieView* movie, std::string_view bytes, std::string label) {
    UiNode* node = NewNode(MovieOfView(movie), UiKind::String, "the test");
    node->label = std::move(label);
    node->bytes = bytes;
    // text must be set after bytes is filled, as it points into that string's buffer; changing
    // bytes later would require setting it again.
    node->text = node->bytes.c_str();
    node->testHolds = 1;
    return ValueOf(node);
}

// Gives back one reference held by the test and empties the value. A plain value or an unknown
// handle is just emptied.
void UiRuntime::Release(GFxValue* value) {
    UiNode* node = NodeOfValue(*value);
    if (node != nullptr) {
        if (node->testHolds == 0) {
            std::fprintf(stderr,
                         "simulated UI runtime: the test releases #%u, which it does not "
                         "hold\n",
                         node->id);
            std::abort();
        }
        // Lowered before the reference is dropped, because dropping the last one may destroy the
        // node. A node that is already dead loses only the hold, so the test's release is not
        // counted among the releases after death.
        --node->testHolds;
        if (node->alive) {
            DropReference(node);
        }
    }
    *value = GFxValue{};
}

void UiRuntime::SetMethod(const GFxValue& object, std::string name, UiMethod method) {
    UiNode* node = NodeOfValue(object);
    if (node == nullptr || !IsObjectKind(node->kind)) {
        std::fprintf(stderr, "simulated UI runtime: methods go on objects\n");
        std::abort();
    }
    // A method already set under the same name is replaced.
    node->methods[std::move(name)] = std::move(method);
}

void UiRuntime::RemoveMethod(const GFxValue& object, std::string_view name) {
    if (UiNode* node = NodeOfValue(object)) {
        // The map's transparent comparison lets find take the string_view directly, and the
        // iterator it returns is then used to erase. A missing name or an unknown object is
        // ignored.
        const auto found = node->methods.find(name);
        if (found != node->methods.end()) {
            node->methods.erase(found);
        }
    }
}

// --- Calling native functions as the movie does ---

bool UiRuntime::CallFunction(const GFxValue& object, std::string_view member,
                             std::span<const GFxValue> args, GFxValue* result) {
    // Returns false without calling anything when there is no result slot, no such member, or the
    // member is not a live function. GetMember adds no reference, so functionValue is only
    // borrowed. The caller must have initialised *result, since it is inspected before the call
    // too.
    GFxValue functionValue{};
    if (result == nullptr || !GetMember(object, member, &functionValue)) {
        return false;
    }
    UiNode* function = NodeOfValue(functionValue);
    if (function == nullptr || !function->alive || function->kind != UiKind::Function) {
        return false;
    }
    // Cannot be null here: GetMember succeeds only for an object that has a node.
    UiNode* target = NodeOfValue(object);

    // Slot 0 holds the object itself and the arguments follow, so two arguments make three entries
    // with argCount 2. The call keeps pointers into this vector, which therefore must not change
    // until the handler returns. Without arguments, args points just past the end and must not be
    // read.
    std::vector<GFxValue> argsWithThis;
    argsWithThis.push_back(object);
    argsWithThis.insert(argsWithThis.end(), args.begin(), args.end());

    host::ui::FunctionCall call{};
    call.result = result;
    call.movie = &target->movie->view;
    call.thisValue = &argsWithThis[0];
    call.argsWithThis = argsWithThis.data();
    call.args = argsWithThis.data() + 1;
    call.argCount = static_cast<std::uint32_t>(args.size());
    call.userData = function->userData;

    // Remembered so that a value which was already in the slot is not mistaken for the function's
    // answer.
    const UiNode* before = NodeOfValue(*result);
    host::ui::FunctionHandler* handler = function->handler;
    const auto invoke = reinterpret_cast<host::ui::FunctionHandler::Invoke>(
        static_cast<void**>(handler->vtable)[slots::kNativeFunctionInvoke]);
    // A handler may remove the very member it was called through; with no extra reference that
    // could destroy the node in the middle of the call.
    AddReference(function);  // the movie keeps the function alive while it runs
    invoke(handler, &call);
    DropReference(function);

    if (IsManaged(*result)) {
        UiNode* answer = NodeOfValue(*result);
        if (answer == nullptr) {
            Misuse(std::string(member) + " left an unknown value in its result slot");
        } else if (answer != before) {
            // A new managed answer becomes the test's to release. The count is not raised, because
            // the reference the handler left in the slot is the one being passed on. If the slot
            // still names the same node as before, no hold is added.
            ++answer->testHolds;
            answer->label = std::string(member) + " result";
        }
    }
    return true;
}

// --- Reading ---

UiTree UiRuntime::Read(const GFxValue& value) const {
    // Each read starts with an empty path, which ReadNode uses to notice a value that contains
    // itself.
    std::vector<const UiNode*> visiting;
    return ReadValue(value, &visiting);
}

bool UiRuntime::GetMember(const GFxValue& object, std::string_view name, GFxValue* out) const {
    const UiNode* node = NodeOfValue(object);
    if (node == nullptr) {
        return false;
    }
    // Searches in first-set order and hands out the stored value without adding a reference, so it
    // is good only as long as the object keeps it. On a miss, *out is left as it was.
    for (const auto& [memberName, value] : node->members) {
        if (memberName == name) {
            *out = value;
            return true;
        }
    }
    return false;
}

// Ids start at 1, which leaves 0 free to mean a plain value or an unknown handle.
UiNodeId UiRuntime::NodeOf(const GFxValue& value) const {
    const UiNode* node = NodeOfValue(value);
    return node != nullptr ? node->id : 0;
}

std::int32_t UiRuntime::ReferenceCount(UiNodeId node) const {
    // Node id n sits in slot n - 1. The slot itself is tested as well, since Die empties it when
    // no records are kept; such a node reports 0, just like an id that was never given out.
    return node >= 1 && node <= nodes_.size() && nodes_[node - 1] ? nodes_[node - 1]->count : 0;
}

bool UiRuntime::IsAlive(UiNodeId node) const {
    return node >= 1 && node <= nodes_.size() && nodes_[node - 1] && nodes_[node - 1]->alive;
}

host::ui::FunctionHandler* UiRuntime::HandlerOf(const GFxValue& function) const {
    const UiNode* node = NodeOfValue(function);
    return node != nullptr ? node->handler : nullptr;
}

void* UiRuntime::UserDataOf(const GFxValue& function) const {
    const UiNode* node = NodeOfValue(function);
    return node != nullptr ? node->userData : nullptr;
}

// Plain values are read from their own data, managed ones through their node. Whatever cannot be
// read becomes an Invalid tree with the reason in its text, so one bad value does not stop the
// rest from being read.
UiTree UiRuntime::ReadValue(const GFxValue& value, std::vector<const UiNode*>* visiting) const {
    const std::uint32_t code = TypeCode(value);
    UiTree tree;
    if (!IsManaged(value)) {
        switch (code) {
            case Code(ui_value::kUndefined):
                return UiScalarTree(UiKind::Undefined);
            case Code(ui_value::kNull):
                return UiScalarTree(UiKind::Null);
            case Code(ui_value::kBool):
                return UiBoolTree(value.data.boolean);
            case Code(ui_value::kInt):
                return UiIntTree(value.data.int32);
            case Code(ui_value::kUInt):
                return UiUIntTree(value.data.uint32);
            case Code(ui_value::kNumber):
                return UiNumberTree(value.data.number);
            case Code(ui_value::kString):
                if (value.data.string != nullptr) {
                    return UiStringTree(value.data.string);
                }
                // A plain string with a null pointer leaves the switch here and is reported as
                // invalid below.
                break;
            default:
                break;
        }
        tree.kind = UiKind::Invalid;
        tree.text = "plain value of type " + std::to_string(value.type);
        return tree;
    }
    const UiNode* node = NodeOfValue(value);
    // The type in the value must agree with the kind of its node. A function passes as an object,
    // because ValueOf gives both the object type; an array's handle under the string type does not
    // match.
    const bool matches =
        node != nullptr &&
        ((code == Code(ui_value::kString) && node->kind == UiKind::String) ||
         (code == Code(ui_value::kObject) &&
          (node->kind == UiKind::Object || node->kind == UiKind::Function)) ||
         (code == Code(ui_value::kArray) && node->kind == UiKind::Array) ||
         (code == Code(ui_value::kDisplayObject) && node->kind == UiKind::DisplayObject));
    if (!matches) {
        tree.kind = UiKind::Invalid;
        tree.text = node == nullptr ? "unknown handle" : "type does not match its node";
        return tree;
    }
    return ReadNode(node, visiting);
}

// visiting holds the nodes from the root down to this one, not all those seen so far. A node
// reached twice through siblings is thus read in full both times, and only one found within itself
// becomes Invalid. This is what ends the recursion on cycles. Whether the node is alive is not
// asked, so kept records can still be read.
UiTree UiRuntime::ReadNode(const UiNode* node, std::vector<const UiNode*>* visiting) const {
    UiTree tree;
    if (std::find(visiting->begin(), visiting->end(), node) != visiting->end()) {
        tree.kind = UiKind::Invalid;
        tree.text = "#" + std::to_string(node->id) + " inside itself";
        return tree;
    }
    tree.kind = node->kind;
    tree.text = node->bytes;
    tree.className = node->className;
    tree.constructorArgs = node->constructorArgs;
    visiting->push_back(node);
    for (const auto& [name, value] : node->members) {
        tree.members.push_back({name, ReadValue(value, visiting)});
    }
    for (const GFxValue& element : node->elements) {
        tree.elements.push_back(ReadValue(element, visiting));
    }
    // Taken off the path again so that a later sibling may show the same node.
    visiting->pop_back();
    return tree;
}

std::vector<UiTree> UiRuntime::ReadValues(const GFxValue* values, std::uint32_t count) const {
    std::vector<UiTree> trees;
    // A null pointer gives an empty list whatever the count says.
    for (std::uint32_t index = 0; values != nullptr && index < count; ++index) {
        trees.push_back(Read(values[index]));
    }
    return trees;
}

// --- Nodes and references ---

UiNode* UiRuntime::NewNode(UiMovie* movie, UiKind kind, std::string origin) {
    // The id comes from the size of nodes_, whose slots are emptied but never removed, so ids are
    // not reused. The handle is the address of a field inside the node, and the unique pointer
    // keeps it fixed while nodes_ grows.
    auto node = std::make_unique<UiNode>();
    node->id = static_cast<UiNodeId>(nodes_.size() + 1);
    node->kind = kind;
    node->movie = movie;
    node->origin = std::move(origin);
    handles_[node->Handle()] = node.get();
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

UiNode* UiRuntime::NodeOfHandle(const void* handle) const {
    // The handle serves purely as a key and is not followed, so an unknown one yields null instead
    // of a crash.
    const auto found = handles_.find(handle);
    return found != handles_.end() ? found->second : nullptr;
}

UiNode* UiRuntime::NodeOfValue(const GFxValue& value) const {
    return IsManaged(value) ? NodeOfHandle(value.data.object) : nullptr;
}

// Builds the value for a node without adding a reference; the caller decides which existing one it
// stands for. Object and Function both keep the initial object type.
GFxValue UiRuntime::ValueOf(const UiNode* node) const {
    ValueType type = ui_value::kObject;
    switch (node->kind) {
        case UiKind::String:
            type = ui_value::kString;
            break;
        case UiKind::Array:
            type = ui_value::kArray;
            break;
        case UiKind::DisplayObject:
            type = ui_value::kDisplayObject;
            break;
        default:
            break;
    }
    GFxValue value{};
    value.objectInterface = &node->movie->objectInterface;
    value.type = Code(type) | ui_value::kManagedBit;
    value.data.object = const_cast<UiNode*>(node)->Handle();
    return value;
}

// Makes `value` fit to be held by a parent on `movie`: a managed value gains the parent's
// reference; a plain string is copied into a string of the movie's own, as the host copies it.
bool UiRuntime::TakeValue(const GFxValue* value, UiMovie* movie,
                          const std::function<std::string()>& operation, GFxValue* stored) {
    // On false, *stored is untouched and a misuse has been noted. The description comes as a
    // function so that its text is built only when there is something to report.
    if (value == nullptr) {
        Misuse(operation() + " without a value");
        return false;
    }
    const std::uint32_t code = TypeCode(*value);
    if (!IsManaged(*value)) {
        if (code == Code(ui_value::kString) && value->data.string != nullptr) {
            // The copy's initial count of 1 becomes the parent's reference, so AddReference is not
            // called here as it is for managed values. The caller's buffer may go away afterwards.
            UiNode* copy = NewNode(movie, UiKind::String, "copy of a plain string");
            copy->bytes = value->data.string;
            copy->text = copy->bytes.c_str();
            NoteRead(copy);
            *stored = ValueOf(copy);
            return true;
        }
        if (IsPlainScalar(code)) {
            *stored = *value;
            // A plain value has nothing to release, so the stored one keeps no link to an object
            // interface.
            stored->objectInterface = nullptr;
            return true;
        }
        Misuse(operation() + " with a plain value of type " + std::to_string(value->type));
        return false;
    }
    UiNode* node = NodeOfValue(*value);
    // Both the node's movie and the interface carried in the value must belong to the parent's
    // movie, so a value with the right handle but a different interface is refused too.
    if (node == nullptr || !node->alive || node->movie != movie ||
        value->objectInterface != &movie->objectInterface) {
        Misuse(operation() + " with a value that is unknown, released or another movie's");
        return false;
    }
    AddReference(node);
    *stored = *value;
    return true;
}

void UiRuntime::AddReference(UiNode* node) {
    ++node->count;
}

// A release after death is only tallied. The count stays at 0, which means Die runs once per node.
void UiRuntime::DropReference(UiNode* node) {
    if (!node->alive) {
        ++node->releasesAfterDeath;
        return;
    }
    if (--node->count == 0) {
        Die(node);
    }
}

// Plain stored values have no node and need no release.
void UiRuntime::DropStored(const GFxValue& stored) {
    if (UiNode* node = NodeOfValue(stored)) {
        DropReference(node);
    }
}

// Dead nodes keep their content for reports, but hold nothing any more; without records they go.
void UiRuntime::Die(UiNode* node) {
    // Marked dead first: if dropping the children leads back to this node, DropReference sees it
    // as dead and does not start Die again.
    node->alive = false;
    // Takes back the function node's share in its handler. The handler is not destroyed here; a
    // fall from 2 to 1 is normal, while reaching 0 is noted as a misuse.
    if (node->handler != nullptr && --node->handler->refCount <= 0) {
        Misuse("the handler of function #" + std::to_string(node->id) +
               " fell to reference count " + std::to_string(node->handler->refCount) +
               ": nobody else held it");
    }
    // Each child loses the reference that storing it had added, and may die in turn, so a whole
    // branch can go at once.
    for (const auto& member : node->members) {
        DropStored(member.second);
    }
    for (const GFxValue& element : node->elements) {
        DropStored(element);
    }
    if (!keepRecords_) {
        // The handle has to be erased while the node still exists, since it is computed from it.
        // After the reset, neither this function nor its callers may use the node.
        handles_.erase(node->Handle());
        nodes_[node->id - 1].reset();
    }
}

void UiRuntime::Misuse(std::string what) {
    misuses_.push_back(std::move(what));
}

// --- What the movie reads ---

void UiRuntime::NoteRead(const UiNode* node) {
    // Notes a string node whose bytes are not UTF-8. The place is left empty because the node's id
    // identifies it.
    if (keepRecords_ && !IsUtf8(node->bytes)) {
        brokenReads_.push_back({node->id, "", node->bytes});
    }
}

void UiRuntime::NotePlainString(const char* text, std::string where) {
    if (keepRecords_ && text != nullptr && !IsUtf8(text)) {
        // Plain strings have no node, so the id is 0 and the caller's description tells where the
        // text was met.
        brokenReads_.push_back({0, std::move(where), text});
    }
}

void UiRuntime::NoteArguments(const GFxValue* args, std::uint32_t count, const std::string& call) {
    for (std::uint32_t index = 0; args != nullptr && index < count; ++index) {
        // A managed string was read when it was made.
        if (!IsManaged(args[index]) && TypeCode(args[index]) == Code(ui_value::kString)) {
            NotePlainString(args[index].data.string,
                            "argument " + std::to_string(index + 1) + " of " + call);
        }
    }
}

// Records only the first place a node is put, and never itself as its own parent. A null name
// means an array element, whose index is taken from the current size: with three elements the step
// is "[2]". The element must therefore be appended before this is called.
void UiRuntime::NotePlace(const GFxValue& stored, const UiNode* parent, const char* name) {
    UiNode* node = keepRecords_ ? NodeOfValue(stored) : nullptr;
    if (node != nullptr && node->parent == 0 && node != parent) {
        node->parent = parent->id;
        node->step = name != nullptr ? std::string(".") + name
                                     : "[" + std::to_string(parent->elements.size() - 1) + "]";
    }
}

// The steps from the first value up the chain of first places that has no place of its own: its
// label, or its number.
std::string UiRuntime::PlaceOf(const UiNode* node) const {
    // Built from the end backwards: a node at "[2]" in the member "list" of a value labelled
    // "root" first gives "[2]", then ".list[2]", and finally "root.list[2]". The seen list stops
    // the walk when first places form a circle.
    std::string place;
    std::vector<const UiNode*> seen;
    while (node != nullptr && std::find(seen.begin(), seen.end(), node) == seen.end()) {
        seen.push_back(node);
        if (node->parent == 0) {
            return (node->label.empty() ? "#" + std::to_string(node->id) : node->label) + place;
        }
        place = node->step + place;
        const UiNodeId parent = node->parent;
        // An ancestor whose record is gone gives null, which ends the loop and leads to the last
        // return with the steps gathered so far.
        node = parent <= nodes_.size() ? nodes_[parent - 1].get() : nullptr;
    }
    return "(a value inside itself or forgotten)" + place;
}

}  // namespace sim
