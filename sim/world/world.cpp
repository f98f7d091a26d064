/*
 * Builds the game's objects in arena memory, in the layouts of the host structures, and keeps
 * lookup tables beside them: forms by ID, kinds by address, state by reference and references by
 * handle. Construction makes the world the current one and publishes its data handler through a
 * host global; destruction withdraws both. File changes go to the world's own lists first and are
 * then republished, because the game's structures may point into those lists. References and
 * actors pass through MakeReference, which creates the state that later setters and getters look
 * up. Misuse ends in StopSimulation.
 */
#include "world/world.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "game_numbers.h"
#include "stop.h"
#include "world/world_form_kinds.h"
#include "world/world_host_functions.h"
#include "world/world_items.h"
#include "world/world_vtables.h"

namespace sim {

using namespace game_numbers;

namespace {

// Not owned. The destructor clears it only while it still names the world being destroyed, so a
// newer world stays current when an older one goes.
World* g_current = nullptr;

// Handles are not form IDs, so that a plugin that confuses the two finds nothing.
constexpr std::uint32_t kFirstHandle = 0x00100001;
// 1.9.4's fixed table holds as many files as either runtime loads regular files.
static_assert(std::extent_v<decltype(host::DataHandlerFiles_1_9_4::loaded)> ==
              World::kMaxRegularFiles);
// The game puts a light file's form-ID byte on its record.
constexpr auto kLightFileCompileIndex = static_cast<std::uint8_t>(form_id::kLightFile);
// Our reading: a file the game did not load gets the compile index of forms it made at run time.
constexpr auto kInactiveFileCompileIndex = static_cast<std::uint8_t>(form_id::kMadeAtRunTime);
// What a per-thread copy's own bytes differ by from its parent's.
constexpr std::uint8_t kThreadCopyPadding = 0xA5;
constexpr std::uint64_t kThreadCopyTimestamp = 0x01D9A5A5'5A5A0000;
// The game's table of well-known actor values: its size and where the health entry lies.
constexpr std::size_t kWellKnownActorValuesSize = 0x478;
constexpr std::size_t kWellKnownHealthAt = 0xD8;

// The vtable fields are plain pointers, so const is cast away to fill them; the tables themselves
// are not written through it.
void* TableAddress(const void* const* table) {
    return const_cast<void*>(static_cast<const void*>(table));
}

// The first node lies inside the data handler, so n files need n - 1 nodes from `nodes`: of A, B
// and C, A goes into the head, B into nodes[0] and C into nodes[1]. The nodes are reused by each
// publication, so every `next` is reset before it is linked. A null record still takes a node.
template <typename DataHandler>
void PublishAllFilesList(DataHandler* dataHandler, const std::vector<host::FileRecord*>& files,
                         const std::vector<host::HostListNode<host::FileRecord>*>& nodes) {
    host::HostListNode<host::FileRecord>* node = &dataHandler->allFiles;
    node->item = files.empty() ? nullptr : files.front();
    node->next = nullptr;
    for (std::size_t index = 1; index < files.size(); ++index) {
        node->next = nodes[index - 1];
        node = node->next;
        node->item = files[index];
        node->next = nullptr;
    }
}

// Changes ASCII letters only and does not depend on the locale.
char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The array borrows the vector's storage. A push_back may move that storage, so the array has to
// be published again after each change.
void PublishArray(host::HostArray<host::FileRecord*>* array,
                  std::vector<host::FileRecord*>& files) {
    array->elements = files.data();
    array->capacity = static_cast<std::uint32_t>(files.capacity());
    array->count = static_cast<std::uint32_t>(files.size());
}

}  // namespace

// Strictly less than the field's size, which leaves room for the terminating NUL. A NUL inside the
// name would cut it short for code that reads it as a C string.
bool IsValidFileName(std::string_view name) {
    return !name.empty() && name.size() < sizeof(host::FileRecord::name) &&
           name.find('\0') == std::string_view::npos;
}

// Windows lists a folder in the order of the upper-cased names.
bool FileNameLess(std::string_view a, std::string_view b) {
    // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
    // Upper-casing also decides where punctuation falls: "_a" comes after "zeta", since '_' is
    // 0x5F and 'Z' is 0x5A.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(UpperCase(x)) < static_cast<unsigned char>(UpperCase(y));
    });
}

const char* PooledStringText(host::PooledString string) {
    const host::PooledStringEntry* entry = string.entry;
    // The flag has to be tested before `link` is read: in an entry made by MakeString that field
    // holds the text length, not an address. A missing entry gives empty text, so the result is
    // never null.
    while (entry != nullptr && (entry->state & pooled_string::kLinkFlag) != 0) {
        entry = entry->link;
    }
    return entry != nullptr ? entry->Characters() : "";
}

World* CurrentWorld() {
    return g_current;
}

World::World(HostImage& image) : World(image, nullptr) {}

World::World(HostImage& image, WorldArena& arena) : World(image, &arena) {}

// Without an arena from the caller the world makes its own, and arena_ refers to whichever is
// used. ownArena_ must be initialised before arena_, and a borrowed arena must outlive the world.
World::World(HostImage& image, WorldArena* arena)
    : image_(image),
      ownArena_(arena == nullptr ? std::make_unique<WorldArena>() : nullptr),
      arena_(arena == nullptr ? *ownArena_ : *arena),
      nextHandle_(kFirstHandle),
      items_(std::make_unique<WorldItems>()) {
    // The two runtimes lay the data handler out differently. PublishFiles repeats this test to
    // choose its cast, so the runtime must not change during the world's life.
    if (GetRuntime() == Runtime::V1_10_26) {
        dataHandler_ = Allocate<host::DataHandler_1_10_26>();
    } else {
        dataHandler_ = Allocate<host::DataHandler_1_9_4>();
    }
    // The world's own forms go through MakeForm like any other, so their IDs are taken from here
    // on and a later form with one of them stops the simulation.
    health_ = MakeForm(form_type::kActorValue, kHealthFormId);
    SetFullName(health_, "Health");
    wellKnownActorValues_ = Allocate(kWellKnownActorValuesSize);
    // The table is raw bytes, so the pointer to the health form is copied to its offset rather
    // than assigned to a field.
    std::memcpy(static_cast<std::byte*>(wellKnownActorValues_) + kWellKnownHealthAt, &health_,
                sizeof health_);
    chargedAmmoKeyword_ =
        reinterpret_cast<host::Keyword*>(MakeForm(form_type::kKeyword, kChargedAmmoKeywordId));
    conditionArmorKeyword_ =
        reinterpret_cast<host::Keyword*>(MakeForm(form_type::kKeyword, kConditionArmorKeywordId));
    MakeCamera();
    g_current = this;
    SetDestroyWitness(this);
    InstallWorldHostFunctions(image_);
    image_.SetGlobal<void*>(image_.Column().DataHandlerGlobal, dataHandler_);
    ClearConsoleSelection();
}

World::~World() {
    // The data handler lies in the arena, which is freed with the world when the world owns it, so
    // the global must not go on pointing there.
    image_.SetGlobal<void*>(image_.Column().DataHandlerGlobal, nullptr);
    image_.SetGlobal<void*>(image_.Column().PlayerCameraGlobal, nullptr);
    ClearConsoleSelection();
    if (g_current == this) {
        g_current = nullptr;
        SetDestroyWitness(nullptr);
    }
}

void* World::Allocate(std::size_t size) {
    return arena_.Allocate(size);
}

// --- Files ---

host::FileRecord* World::AddFile(std::string_view name, FileKind kind) {
    if (!IsValidFileName(name)) {
        StopSimulation("world", "a file name must have 1 to 259 characters and no NUL");
    }
    if (FindFile(name) != nullptr) {
        StopSimulation("world", "file %s is added twice", std::string(name).c_str());
    }
    const FileKind table = TableOf(kind);
    // For an inactive file LoadedSlots is 0 and the limit is SIZE_MAX, so this never stops one.
    if (LoadedSlots(table) == MaxLoadedSlots(table)) {
        StopSimulation("world", "file %s: the game loads at most %zu such files",
                       std::string(name).c_str(), MaxLoadedSlots(table));
    }
    auto* file = Allocate<host::FileRecord>();
    // Only the characters are copied; the terminating NUL relies on fresh arena memory being zero.
    std::memcpy(file->name, name.data(), name.size());
    // Chosen by `table`, not `kind`, so a light file on 1.9.4 takes the regular branch and gets a
    // regular compile index.
    switch (table) {
        case FileKind::Light:
            file->compileIndex = kLightFileCompileIndex;
            // The size before the push is the new file's index: the third light slot gets 2. Light
            // files share one compile index and are told apart by this number alone.
            file->lightIndex = static_cast<std::uint16_t>(light_.size());
            light_.push_back(file);
            break;
        case FileKind::Regular:
            file->compileIndex = static_cast<std::uint8_t>(regular_.size());
            regular_.push_back(file);
            break;
        case FileKind::Inactive:
            // An inactive file takes no load slot but still enters the file list and can be found
            // by name.
            file->compileIndex = kInactiveFileCompileIndex;
            break;
    }
    AddToFileList(file);
    PublishFiles();
    return file;
}

// The null entry uses up an index: after regular files 0 and 1 the empty slot is 2, and the next
// regular file gets 3. The list of all files does not change.
void World::AddEmptyLoadSlot(FileKind kind) {
    const FileKind table = TableOf(kind);
    if (table == FileKind::Inactive) {
        StopSimulation("world", "an inactive file takes no slot");
    }
    if (LoadedSlots(table) == MaxLoadedSlots(table)) {
        StopSimulation("world", "the game loads at most %zu such files", MaxLoadedSlots(table));
    }
    (table == FileKind::Light ? light_ : regular_).push_back(nullptr);
    PublishFiles();
}

// 1.9.4 has a single table of loaded files, so a light file counts as regular there for its limit,
// its index and its publication.
FileKind World::TableOf(FileKind kind) const {
    return kind == FileKind::Light && GetRuntime() == Runtime::V1_9_4 ? FileKind::Regular : kind;
}

std::size_t World::LoadedSlots(FileKind kind) const {
    switch (TableOf(kind)) {
        case FileKind::Regular:
            return regular_.size();
        case FileKind::Light:
            return light_.size();
        case FileKind::Inactive:
            break;
    }
    return 0;
}

// Unlike LoadedSlots, this does not pass the kind through TableOf. Callers map it first, or on
// 1.9.4 they would get the light limit for a file that goes into the regular table.
std::size_t World::MaxLoadedSlots(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return kMaxRegularFiles;
        case FileKind::Light:
            return kMaxLightFiles;
        case FileKind::Inactive:
            break;
    }
    return SIZE_MAX;
}

// A byte copy whose parent pointer leads back to the original. Name and compile index stay equal,
// while the timestamp and padding are XORed with non-zero values and so differ whatever the parent
// holds. The copy enters neither the file list nor the name lookup.
host::FileRecord* World::MakeThreadCopy(const host::FileRecord* file) {
    auto* copy = Allocate<host::FileRecord>();
    std::memcpy(copy, file, sizeof *copy);
    copy->threadCopyParent = const_cast<host::FileRecord*>(file);
    copy->deletedFormTime = file->deletedFormTime ^ kThreadCopyTimestamp;
    copy->unknown371 = file->unknown371 ^ kThreadCopyPadding;
    for (std::uint8_t& byte : copy->unknown374) {
        byte ^= kThreadCopyPadding;
    }
    if (GetRuntime() == Runtime::V1_9_4) {  // no light files: the light index is padding too
        // The multiplication repeats the byte in both halves: 0xA5 * 0x0101 is 0xA5A5.
        copy->lightIndex ^= static_cast<std::uint16_t>(kThreadCopyPadding * 0x0101);
    }
    return copy;
}

// Makes a loose record with the indices as given, unchecked against the load tables. It is not
// published, and FindFile does not know it.
host::FileRecord* World::MakeFileRecord(std::string_view name, std::uint8_t compileIndex,
                                        std::uint16_t lightIndex) {
    if (!IsValidFileName(name)) {
        StopSimulation("world", "a file name must have 1 to 259 characters and no NUL");
    }
    auto* file = Allocate<host::FileRecord>();
    std::memcpy(file->name, name.data(), name.size());
    file->compileIndex = compileIndex;
    file->lightIndex = lightIndex;
    return file;
}

void World::AddToFileList(host::FileRecord* file) {
    // A given order need not be sorted, and a binary search needs a sorted list, so files added
    // after SetFileListOrder go to the end.
    auto place = fileList_.end();
    if (!fileListOrderGiven_) {  // nodes without a record lead, the files follow by name
        place =
            std::upper_bound(fileList_.begin(), fileList_.end(), file,
                             [](const host::FileRecord* added, const host::FileRecord* other) {
                                 // False for a null record, so the search passes over the leading
                                 // empty nodes. Adding "A.esp" to null, "B.esp" places it between
                                 // the two.
                                 return other != nullptr && FileNameLess(added->name, other->name);
                             });
    }
    fileList_.insert(place, file);
    filesByName_.emplace(file->name, file);
}

void World::AddEmptyFileListNode() {
    // Until an order is given, empty nodes go to the front, which keeps the list partitioned for
    // the search in AddToFileList.
    fileList_.insert(fileListOrderGiven_ ? fileList_.end() : fileList_.begin(), nullptr);
    PublishFiles();
}

// Null entries are allowed anywhere and in any number, and they replace the empty nodes of the old
// list.
void World::SetFileListOrder(const std::vector<host::FileRecord*>& order) {
    std::vector<host::FileRecord*> files;
    std::copy_if(order.begin(), order.end(), std::back_inserter(files),
                 [](host::FileRecord* file) { return file != nullptr; });
    std::vector<host::FileRecord*> known;
    std::copy_if(fileList_.begin(), fileList_.end(), std::back_inserter(known),
                 [](host::FileRecord* file) { return file != nullptr; });
    // Sorted by address only to compare the two sets with their repeats: with A and B known, an
    // order of A, A differs from A, B and stops, as does a missing or a foreign record.
    std::sort(files.begin(), files.end());
    std::sort(known.begin(), known.end());
    if (files != known) {
        StopSimulation("world", "the order of the file list must hold every file once");
    }
    fileList_ = order;
    fileListOrderGiven_ = true;
    PublishFiles();
}

host::FileRecord* World::FindFile(std::string_view name) const {
    const auto found = filesByName_.find(name);
    return found != filesByName_.end() ? found->second : nullptr;
}

void World::PublishFiles() {
    // Nodes are added and never dropped. The 1 is added on the left because size() - 1 would wrap
    // round for an empty list; three entries need two nodes.
    while (fileNodes_.size() + 1 < fileList_.size()) {
        fileNodes_.push_back(Allocate<host::HostListNode<host::FileRecord>>());
    }
    if (GetRuntime() == Runtime::V1_10_26) {
        auto* dataHandler = static_cast<host::DataHandler_1_10_26*>(dataHandler_);
        PublishAllFilesList(dataHandler, fileList_, fileNodes_);
        PublishArray(&dataHandler->files.regular, regular_);
        PublishArray(&dataHandler->files.light, light_);
    } else {
        auto* dataHandler = static_cast<host::DataHandler_1_9_4*>(dataHandler_);
        PublishAllFilesList(dataHandler, fileList_, fileNodes_);
        // This runtime gets a copy in its fixed table instead of a pointer into the vector. The
        // slot limit checked before each push keeps the copy within the table.
        dataHandler->files.loadedCount = static_cast<std::uint32_t>(regular_.size());
        std::copy(regular_.begin(), regular_.end(), dataHandler->files.loaded);
    }
}

// --- Strings ---

host::PooledString World::MakeString(std::string_view text) {
    // Header, characters and terminating NUL share one allocation, and the text starts after the
    // header. The state set below carries no link flag, so PooledStringText stops at this entry.
    auto* entry =
        Allocate<host::PooledStringEntry>(sizeof(host::PooledStringEntry) + text.size() + 1);
    entry->state = 1;  // one reference: the world's
    // Two readings of the header put the length at 0x0C or at 0x10: write both.
    entry->length = static_cast<std::uint32_t>(text.size());
    entry->link =
        reinterpret_cast<host::PooledStringEntry*>(static_cast<std::uintptr_t>(text.size()));
    std::memcpy(entry->Characters(), text.data(), text.size());
    return host::PooledString{entry};
}

// Each turn puts one more link in front, so with 2 links the result is link, link, text, and
// PooledStringText follows both. With 0 it is the plain string.
host::PooledString World::MakeLinkedString(std::string_view text, int links) {
    host::PooledString string = MakeString(text);
    for (int index = 0; index < links; ++index) {
        auto* link = Allocate<host::PooledStringEntry>();
        link->state = 1 | pooled_string::kLinkFlag;
        link->link = string.entry;
        string.entry = link;
    }
    return string;
}

// --- Forms ---

host::Form* World::MakeForm(host::FormType type, std::uint32_t formId) {
    return MakeForm(type, formId, FormAllocationSize(type));
}

// `size` may exceed the usual size of the type, as it does for the player, but must cover the
// fields written here.
host::Form* World::MakeForm(host::FormType type, std::uint32_t formId, std::size_t size) {
    if (formsById_.contains(formId)) {
        StopSimulation("world", "form ID %08X is used twice", formId);
    }
    auto* form = Allocate<host::Form>(size);
    form->vtable = TableAddress(FormVtable());
    form->formId = formId;
    form->formType = type;
    formsById_[formId] = form;
    // Recorded before FullNameOf is called, which finds the name component through this kind. In
    // the other order it would find none, and the component's vtable would stay unset.
    kinds_[form] = type;
    if (host::FullNameComponent* fullName = FullNameOf(form)) {
        fullName->vtable = TableAddress(FullNameVtable());
    }
    SetUpItemForm(form);
    return form;
}

host::Form* World::AddForm(host::FormType type, std::uint32_t formId) {
    // MakeForm alone gives a reference no handle and no entry in references_, so StateOf would
    // stop on it at first use.
    if (type == form_type::kReference || type == form_type::kActor) {
        StopSimulation("world",
                       "form %08X: references and actors come from AddReference and AddActor",
                       formId);
    }
    if (!IsKnownFormType(static_cast<std::uint8_t>(type))) {
        StopSimulation("world", "form %08X: the game has no such form type", formId);
    }
    return MakeForm(type, formId);
}

host::Npc* World::AddNpc(std::uint32_t formId, std::string_view name) {
    auto* npc = reinterpret_cast<host::Npc*>(MakeForm(form_type::kNpc, formId));
    // With an empty name no string is made; the full name then has no entry and reads as empty
    // text.
    if (!name.empty()) {
        SetFullName(&npc->form, name);
    }
    return npc;
}

host::Reference* World::MakeReference(host::FormType type, std::uint32_t formId, host::Form* base) {
    // The player is laid out as the player character, whose memory runs on past the actor's.
    const bool player = type == form_type::kActor && formId == kPlayerFormId;
    auto* reference = reinterpret_cast<host::Reference*>(
        MakeForm(type, formId, player ? sizeof(host::PlayerCharacter) : FormAllocationSize(type)));
    reference->handlePart = TableAddress(HandlePartVtable());
    reference->actorValueOwnerPart = TableAddress(ActorValueOwnerVtable());
    reference->handleCountWord = kInitialCountWord;
    reference->baseForm = base;
    reference->extraData = NewExtraDataList();

    // This entry is what makes StateOf accept the reference. Handles count up from kFirstHandle
    // and are not given out again, even after InvalidateHandle.
    ReferenceState& state = references_[reference];
    state.handle = nextHandle_++;
    handles_[state.handle] = reference;
    return reference;
}

host::Reference* World::AddReference(std::uint32_t formId, host::Form* base) {
    return MakeReference(form_type::kReference, formId, base);
}

// A null base is allowed: the actor then has no base form, and DisplayNameOf gives null unless a
// text is set.
host::Actor* World::AddActor(std::uint32_t formId, host::Npc* base) {
    auto* actor = reinterpret_cast<host::Actor*>(
        MakeReference(form_type::kActor, formId, base != nullptr ? &base->form : nullptr));
    actor->magicTargetPart = TableAddress(MagicTargetVtable());
    return actor;
}

host::Form* World::FindForm(std::uint32_t formId) const {
    const auto found = formsById_.find(formId);
    return found != formsById_.end() ? found->second : nullptr;
}

// Includes the forms the constructor makes, such as health, not just those added later.
std::vector<host::Form*> World::Forms() const {
    std::vector<host::Form*> forms;
    for (const auto& [formId, form] : formsById_) {
        forms.push_back(form);
    }
    return forms;
}

// Looks up the address without reading the object, so null or a foreign pointer simply gives none.
// The answer is the kind recorded at creation, even if the form's own type field changes later.
std::optional<host::FormType> World::KindOf(const void* object) const {
    const auto found = kinds_.find(object);
    if (found == kinds_.end()) {
        return std::nullopt;
    }
    return found->second;
}

host::FullNameComponent* World::FullNameOf(const host::Form* form) const {
    const std::optional<host::FormType> kind = KindOf(form);
    if (!kind) {
        return nullptr;
    }
    const std::optional<std::size_t> offset = FullNameOffset(*kind);
    if (!offset) {
        return nullptr;
    }
    // The offset counts bytes from the start of the form, hence the byte pointer.
    auto* bytes = reinterpret_cast<std::byte*>(const_cast<host::Form*>(form));
    return reinterpret_cast<host::FullNameComponent*>(bytes + *offset);
}

void World::SetFullName(host::Form* form, std::string_view name) {
    SetFullName(form, MakeString(name));
}

void World::SetFullName(host::Form* form, host::PooledString name) {
    host::FullNameComponent* fullName = FullNameOf(form);
    if (fullName == nullptr) {
        StopSimulation("world", "form %08X: its kind has no full name", form->formId);
    }
    fullName->name = name;
}

void World::SetShownFullName(host::Form* form, std::string_view text) {
    host::FullNameComponent* fullName = FullNameOf(form);
    if (fullName == nullptr) {
        StopSimulation("world", "form %08X: its kind has no full name", form->formId);
    }
    // Kept beside the game's memory under the component's address, so the name stored in the form
    // itself stays as it was.
    shownFullNames_[fullName] = std::string(text);
}

const char* World::ShownFullName(const host::FullNameComponent* fullName) const {
    const auto found = shownFullNames_.find(fullName);
    return found != shownFullNames_.end() ? found->second.c_str() : nullptr;
}

// The pointers are copied into the arena, so the caller's vector may go afterwards. An empty
// vector gives a list with count 0, not a form without a list.
void World::SetFiles(host::Form* form, const std::vector<host::FileRecord*>& files) {
    auto* list = Allocate<host::FormFiles>();
    if (!files.empty()) {
        list->files = Allocate<host::FileRecord*>(files.size() * sizeof(host::FileRecord*));
        std::copy(files.begin(), files.end(), list->files);
    }
    list->count = static_cast<std::uint32_t>(files.size());
    form->files = list;
}

// --- Extra data ---

host::ExtraDataList* World::NewExtraDataList() {
    auto* list = Allocate<host::ExtraDataList>();
    list->presence = Allocate<std::uint8_t>(extra_type::kPresenceBytes);
    // An empty list's tail is the address of its head pointer, so the first append fills the head
    // without a special case.
    list->tail = &list->head;
    extraDataLists_.insert(list);
    return list;
}

bool World::IsExtraDataList(const host::ExtraDataList* list) const {
    return extraDataLists_.contains(list);
}

host::ExtraDataItem* World::AddExtraItem(host::Reference* reference, host::ExtraType type,
                                         std::size_t size) {
    return AddExtraItemToList(reference->extraData, type, size);
}

host::ExtraDataItem* World::AddExtraItemToList(host::ExtraDataList* list, host::ExtraType type,
                                               std::size_t size) {
    // A smaller size is raised to that of the common item, whose fields are written here. An item
    // of the same type may already be in the list; nothing checks for it.
    auto* item = Allocate<host::ExtraDataItem>(std::max(size, sizeof(host::ExtraDataItem)));
    item->vtable = TableAddress(ExtraDataVtable());
    item->type = type;

    // `tail` holds the link the next item goes into.
    auto** tail = static_cast<host::ExtraDataItem**>(list->tail);
    *tail = item;
    list->tail = &item->next;
    const auto bit = static_cast<std::uint8_t>(type);
    // One bit per type number, eight to a byte: 0x99 is 153, so byte 19 gets bit 1, the mask 0x02.
    list->presence[bit >> 3] |= static_cast<std::uint8_t>(1u << (bit & 7));
    return item;
}

host::ExtraDataItem* World::FindOrAddExtra(host::Reference* reference, host::ExtraType type,
                                           std::size_t size) {
    return FindOrAddExtraInList(reference->extraData, type, size);
}

host::ExtraDataItem* World::FindOrAddExtraInList(host::ExtraDataList* list, host::ExtraType type,
                                                 std::size_t size) {
    // Searches the items themselves, not the presence bits. An item found keeps the size it was
    // made with and `size` is ignored, so callers must use one layout per type.
    for (host::ExtraDataItem* item = list->head; item != nullptr; item = item->next) {
        if (item->type == type) {
            return item;
        }
    }
    return AddExtraItemToList(list, type, size);
}

host::ExtraLeveledCreature* World::SetLeveledBase(host::Reference* reference, host::Npc* base) {
    auto* leveled = reinterpret_cast<host::ExtraLeveledCreature*>(FindOrAddExtra(
        reference, extra_type::kLeveledCreature, sizeof(host::ExtraLeveledCreature)));
    leveled->originalBase = base;
    return leveled;
}

host::ExtraTextDisplay* World::SetDisplayText(host::Reference* reference, std::string_view text) {
    return SetDisplayText(reference, MakeString(text));
}

host::ExtraTextDisplay* World::SetDisplayText(host::Reference* reference, host::PooledString text) {
    auto* display = reinterpret_cast<host::ExtraTextDisplay*>(
        FindOrAddExtra(reference, extra_type::kTextDisplay, sizeof(host::ExtraTextDisplay)));
    display->name = text;
    // Measured on the resolved text, so a linked string gives the same length as a plain one, and
    // a string without an entry gives 0.
    display->customNameLength = static_cast<std::uint16_t>(std::strlen(PooledStringText(text)));
    return display;
}

// --- Display names ---

World::ReferenceState& World::StateOf(const host::Reference* reference) {
    const auto found = references_.find(reference);
    if (found == references_.end()) {
        StopSimulation("world", "%p is not a reference of this world",
                       static_cast<const void*>(reference));
    }
    return found->second;
}

const World::ReferenceState& World::StateOf(const host::Reference* reference) const {
    // The lookup changes nothing, so casting const away only lets both versions share one body.
    return const_cast<World*>(this)->StateOf(reference);
}

void World::SetDisplayName(host::Reference* reference, std::string_view name) {
    ReferenceState& state = StateOf(reference);
    state.rule = DisplayNameRule::Text;
    state.displayName = name;
}

void World::SetNoDisplayName(host::Reference* reference) {
    // An earlier text stays stored but is unused, because DisplayNameOf looks at the rule first.
    StateOf(reference).rule = DisplayNameRule::None;
}

const char* World::DisplayNameOf(const host::Reference* reference) const {
    const ReferenceState& state = StateOf(reference);
    switch (state.rule) {
        case DisplayNameRule::Text:
            return state.displayName.c_str();
        case DisplayNameRule::None:
            return nullptr;
        case DisplayNameRule::FromBase:
            break;
    }
    // The base's name is read at each call, so a later SetFullName on the base shows here. No
    // base, or one whose kind has no full name, gives null; an empty name gives empty text.
    const host::FullNameComponent* fullName = FullNameOf(reference->baseForm);
    return fullName != nullptr ? PooledStringText(fullName->name) : nullptr;
}

// --- Handles and the console ---

std::uint32_t World::HandleOf(const host::Reference* reference) const {
    return StateOf(reference).handle;
}

host::Reference* World::LookUpHandle(std::uint32_t handle) const {
    const auto found = handles_.find(handle);
    return found != handles_.end() ? found->second : nullptr;
}

// Removes only the way from handle to reference. The state keeps the number, so HandleOf still
// returns it while LookUpHandle gives null.
void World::InvalidateHandle(const host::Reference* reference) {
    handles_.erase(HandleOf(reference));
}

void World::SelectInConsole(const host::Reference* reference) {
    image_.SetGlobal<std::uint32_t>(image_.Column().ConsoleRefHandle, HandleOf(reference));
}

void World::ClearConsoleSelection() {
    image_.SetGlobal<std::uint32_t>(image_.Column().ConsoleRefHandle, 0);
}

host::Reference* World::SelectedReference() const {
    // The global holds a handle, not a pointer. 0 is below the first handle given out, so a
    // cleared selection gives null, as does a selected reference whose handle was invalidated.
    return LookUpHandle(*image_.At<std::uint32_t>(image_.Column().ConsoleRefHandle));
}

// --- Levels, actor values and places ---

void World::CheckKind(const void* object, host::FormType kind, const char* what) const {
    // An unknown object has no kind, which compares unequal to every kind, so null and foreign
    // pointers stop here too.
    if (KindOf(object) != kind) {
        StopSimulation("world", "%p is not %s of this world", object, what);
    }
}

bool World::IsReference(const void* object) const {
    const std::optional<host::FormType> kind = KindOf(object);
    return kind == form_type::kReference || kind == form_type::kActor;
}

void World::SetActorLevel(host::Actor* actor, std::uint16_t level) {
    CheckKind(actor, form_type::kActor, "an actor");
    // State is kept under the address of the reference part, the same address MakeReference
    // registered for the actor.
    StateOf(&actor->reference).level = level;
}

std::uint16_t World::ActorLevelOf(const host::Actor* actor) const {
    return StateOf(&actor->reference).level;
}

void World::SetActorValue(host::Actor* actor, host::Form* actorValue, float current) {
    CheckKind(actor, form_type::kActor, "an actor");
    CheckKind(actorValue, form_type::kActorValue, "an actor-value form");
    StateOf(&actor->reference).actorValues[actorValue] = current;
}

float World::CurrentActorValue(const host::Reference* reference,
                               const host::Form* actorValue) const {
    const std::map<const host::Form*, float>& values = StateOf(reference).actorValues;
    const auto found = values.find(actorValue);
    // A value never set reads as 0 rather than stopping the simulation.
    return found != values.end() ? found->second : 0.0f;
}

void World::SetCurrentLocation(host::Reference* reference, host::Location* location) {
    // Null takes the location away. It has to skip the kind check, which would stop on it; the
    // worldspace and encounter-zone setters follow the same rule.
    if (location != nullptr) {
        CheckKind(location, form_type::kLocation, "a location");
    }
    StateOf(reference).location = location;
}

void World::SetWorldspace(host::Reference* reference, host::Worldspace* worldspace) {
    if (worldspace != nullptr) {
        CheckKind(worldspace, form_type::kWorldspace, "a worldspace");
    }
    StateOf(reference).worldspace = worldspace;
}

void World::SetEncounterZone(host::Reference* reference, host::EncounterZone* zone) {
    if (zone != nullptr) {
        CheckKind(zone, form_type::kEncounterZone, "an encounter zone");
    }
    StateOf(reference).encounterZone = zone;
}

host::Location* World::CurrentLocationOf(const host::Reference* reference) const {
    return StateOf(reference).location;
}

host::Worldspace* World::WorldspaceOf(const host::Reference* reference) const {
    return StateOf(reference).worldspace;
}

host::EncounterZone* World::EncounterZoneOf(const host::Reference* reference) const {
    return StateOf(reference).encounterZone;
}

// --- Accounting ---

std::uint32_t World::CountWord(const host::Reference* reference) const {
    // An atomic read, since other threads may change the word meanwhile. atomic_ref is given a
    // non-const object, hence the cast, but nothing is written.
    return std::atomic_ref<std::uint32_t>(const_cast<host::Reference*>(reference)->handleCountWord)
        .load();
}

void World::SetCountWord(host::Reference* reference, std::uint32_t word) {
    // Replaces the whole word in one atomic store; it does not merge with the old value.
    std::atomic_ref<std::uint32_t>(reference->handleCountWord).store(word);
}

int World::DestroyCalls(const host::Reference* reference) const {
    return StateOf(reference).destroyCalls;
}

void World::NoteDestroyed(const host::Reference* reference) {
    // Only counted: the reference, its state and its handle stay, so DestroyCalls can still be
    // asked afterwards and shows repeated destruction as 2 or more.
    ++StateOf(reference).destroyCalls;
}

}  // namespace sim
