/*
 * Loads a test scenario from JSON into a World in two phases. A reader first checks the text
 * against itself and against what the world already holds, and copies it into plain entries; the
 * first problem throws a Mistake, which becomes the caller's error text. Only when reading has
 * succeeded does the build phase change the world, so a scenario the reader refuses leaves it as
 * it was. Both phases go through files, then forms, then references, because later parts name
 * earlier ones. Links that may point forward, such as a faction's merchant container, are checked
 * and set in passes of their own. The build phase casts forms by kind without looking again, so it
 * depends on the reader's kind checks.
 */
#include "world/scenario.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "game_numbers.h"
#include "world/scenario_items.h"
#include "world/scenario_reading.h"
#include "world/world_form_kinds.h"

namespace sim {

using namespace game_numbers;

namespace {

using namespace scenario_reading;

// The scenario as read, checked in full before the world changes.
// A record in a form's file list: a file's own record, a per-thread copy of it, or a record of
// its own with the identity given.
struct FileUse {
    // File puts the world's own record of that name in the list, ThreadCopy makes a fresh copy of
    // that record for this use, and OwnRecord makes a record from the name and the two indices
    // below. The first two need the name to be defined; an own record does not.
    enum class Kind { File, ThreadCopy, OwnRecord };
    Kind kind = Kind::File;
    std::string name;
    // Read for OwnRecord only, where the scenario must give it. The light index beside it may be
    // left out and is then 0.
    std::uint8_t compileIndex = 0;
    std::uint16_t lightIndex = 0;
};

// One load slot or inactive file, in scenario order. The order matters, because the build phase
// adds the entries to the world one after another.
struct FileEntry {
    std::string name;  // empty for an empty slot
    FileKind kind = FileKind::Regular;
    bool emptySlot = false;
};

// A faction (none: a pair without one) and a rank in it.
using FactionPair = std::pair<std::optional<std::uint32_t>, std::int8_t>;

// The optionals keep a member left out apart from one given as 0, false or an empty string. The
// setters use this to leave the world's own default in a field the scenario does not mention. IDs
// are kept as numbers, not pointers, since the forms they name may not exist yet.
struct FormEntry {
    std::uint32_t id = 0;
    host::FormType type{};
    std::optional<std::string> name;
    std::optional<std::string> shownName;
    std::optional<std::vector<FileUse>> files;
    // NPC_: the flag word and the level fields; ECZN: its own flag byte and levels.
    std::optional<std::uint32_t> flags;
    // Shared by NPC_ and PERK. It is 16 bits wide for the NPC_; the reader holds the other kinds
    // to 255, so narrowing to a byte during the build loses nothing.
    std::optional<std::uint16_t> level;
    std::optional<std::uint16_t> minLevel;
    std::optional<std::uint16_t> maxLevel;
    std::optional<std::uint16_t> currentLevel;
    std::optional<std::uint32_t> location;  // ECZN
    std::optional<bool> interior;           // CELL
    // AVIF: the kind and the stored name.
    std::optional<std::uint32_t> actorValueKind;
    std::optional<std::string> storedName;
    // MGEF: its form flags, its own effect flags and the actor value it modifies.
    std::optional<std::uint32_t> formFlags;
    std::optional<std::uint32_t> effectFlags;
    // May name a form that stands later in the scenario, so its kind is checked after the last
    // form is read and the pointer is set in the second pass over the forms.
    std::optional<std::uint32_t> actorValue;
    // FACT: the vendor flag and the merchant container (a reference); NPC_: its own factions.
    std::optional<bool> vendor;
    // Names a reference, and references are read and built after the forms. Both the check and the
    // assignment therefore wait until the references are done.
    std::optional<std::uint32_t> merchantContainer;
    std::vector<FactionPair> factions;
    ItemFormEntry items;
};

// One entry of an actor's active-effect list; none for a null entry.
struct ActiveEffectEntry {
    // False makes an active effect with no effect item behind it. Such an entry may still have a
    // source but must not name a magic effect.
    bool effectItem = true;
    std::optional<std::uint32_t> effect;  // the effect item's magic effect
    std::optional<std::uint32_t> source;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float magnitude = 0.0f;
    std::uint32_t flags = 0;
};

struct ActiveEffectsEntry {
    // Read as 0 to 255 and stored in a signed byte of the host's list with the same bits, so 255
    // arrives there as -1.
    std::uint8_t inUse = 0;
    std::vector<std::optional<ActiveEffectEntry>> effects;
};

// FromBase stands for "displayName" left out and makes no call on the world, Text for a string
// given, even an empty one, and None for an explicit null.
enum class DisplayName { FromBase, Text, None };

// A reference to be placed, with its cross-links as form IDs. Unlike forms, its links to forms can
// be checked while it is read, because the forms are known by then.
struct ReferenceEntry {
    std::uint32_t id = 0;
    host::FormType type{};
    std::uint32_t base = 0;
    std::optional<std::vector<FileUse>> files;
    DisplayName displayNameRule = DisplayName::FromBase;
    std::string displayName;
    std::optional<std::string> displayText;
    // Tells "leveledBase" given as null from "leveledBase" left out: both leave the ID below
    // empty, but only the first makes the build phase call SetLeveledBase, with a null pointer.
    bool leveled = false;
    std::optional<std::uint32_t> leveledBase;
    std::optional<std::uint32_t> race;
    std::optional<std::uint16_t> level;
    std::vector<std::pair<std::uint32_t, float>> actorValues;
    std::vector<std::pair<std::uint32_t, float>> storedActorValues;  // in the actor's order
    std::optional<ActiveEffectsEntry> activeEffects;                 // none: no list
    // Perks: whether the actor has process data, and the records the perk walk reports, in
    // order; a record without a perk has none.
    std::optional<bool> processData;
    // An empty list is not the same as none: "perks": [] still gives the actor process data by
    // default, while leaving the member out does not.
    std::optional<std::vector<std::pair<std::optional<std::uint32_t>, std::uint8_t>>> perks;
    std::vector<FactionPair> factionChanges;  // faction-changes extra data, in order
    std::optional<std::array<float, 3>> position;
    std::optional<std::array<float, 3>> rotation;
    std::optional<std::uint32_t> cell;
    std::optional<std::uint32_t> location;
    std::optional<std::uint32_t> worldspace;
    std::optional<std::uint32_t> encounterZone;
    ReferenceItemsEntry items;
};

// Everything the build phase needs, held by value, so it does not depend on the JSON document. The
// console settings are not applied to the world; they go back to the caller of LoadScenario.
struct Scenario {
    std::vector<FileEntry> files;
    // The list of all files in the order given; none for a node without a record.
    std::optional<std::vector<std::optional<std::string>>> fileList;
    std::vector<FormEntry> forms;
    std::vector<ReferenceEntry> references;
    std::optional<std::uint32_t> selected;
    World::CameraView camera = World::CameraView::ThirdPerson;
    ScenarioConsole console;
};

// --- Reading the scenario ---

// Forms the world holds from the start, as the game does.
struct BuiltInForm {
    // Such a form may appear among the scenario's forms although the world already has it. The
    // entry then changes the existing form instead of adding one, and its type must agree with the
    // kind given here.
    std::uint32_t id;
    host::FormType kind;
    const char* what;
    const char* kindText;  // the kind with its article, for the message
};

// Null for an ID that is not built in. The table has static storage, so the pointer returned stays
// valid for the whole run.
const BuiltInForm* FindBuiltInForm(std::uint32_t formId) {
    static constexpr BuiltInForm kForms[] = {
        {World::kHealthFormId, form_type::kActorValue, "the game's health actor value", "an AVIF"},
        {World::kChargedAmmoKeywordId, form_type::kKeyword,
         "the game's keyword for charged ammunition", "a KYWD"},
        {World::kConditionArmorKeywordId, form_type::kKeyword,
         "the game's keyword for armour with a condition", "a KYWD"},
    };
    for (const BuiltInForm& form : kForms) {
        if (form.id == formId) {
            return &form;
        }
    }
    return nullptr;
}

// Reads one scenario and remembers what it has defined so far: file names, slots taken and the
// kind of each form ID. The world is held const, so reading cannot change it through this class.
// Use a new Reader for each scenario, since names and IDs from an earlier one would count as used.
class Reader {
public:
    explicit Reader(const World& world) : world_(world) {}

    // The order of the steps carries the checks. Files come first because forms and references
    // name them, forms come before references because a reference's base and places must be known,
    // and the faction check comes after both. An error met at any step ends the reading.
    Scenario Read(const Json& root) {
        if (!root.is_object()) {
            throw Mistake{"the scenario must be a JSON object, not " + Given(root)};
        }
        CheckMembers(root,
                     {"description", "files", "fileList", "forms", "references", "selected",
                      "camera", "console"},
                     "scenario");
        if (const Json* description = Member(root, "description")) {
            StringValue(*description, "scenario", "description");
        }
        Scenario scenario;
        const Json& files = ArrayMember(root, "files", "scenario");
        for (std::size_t index = 0; index < files.size(); ++index) {
            scenario.files.push_back(ReadFile(files[index], EntryName(index, "files")));
        }
        // Read after the last file, because the list must name each defined file and may not name
        // an undefined one.
        if (const Json* fileList = Member(root, "fileList")) {
            scenario.fileList = ReadFileList(*fileList);
        }
        const Json& forms = ArrayMember(root, "forms", "scenario");
        for (std::size_t index = 0; index < forms.size(); ++index) {
            scenario.forms.push_back(ReadForm(forms[index], EntryName(index, "forms")));
        }
        // A second loop rather than a check inside ReadForm, so that a form may point at one
        // defined further down. A magic effect at index 0 can name an actor value at index 5.
        for (const FormEntry& form : scenario.forms) {
            if (form.actorValue) {
                KindOfMember(*form.actorValue, "form " + Hex8(form.id), "actorValue",
                             form_type::kActorValue);
            }
            if (form.location) {
                KindOfMember(*form.location, "form " + Hex8(form.id), "location",
                             form_type::kLocation);
            }
            CheckItemForm(form.items, KindLookupFunction(), "form " + Hex8(form.id));
        }
        // References are read in order and each is recorded as it is finished, so a lookup made
        // while reading one finds the forms, the world's own forms and the references before it.
        const Json& references = ArrayMember(root, "references", "scenario");
        for (std::size_t index = 0; index < references.size(); ++index) {
            scenario.references.push_back(
                ReadReference(references[index], EntryName(index, "references")));
        }
        // A null means the same as leaving the member out: nothing is selected. An ID may name a
        // reference of this scenario or one the world already holds, since KindOf looks in both.
        if (const Json* selected = Member(root, "selected"); selected && !selected->is_null()) {
            scenario.selected = FormIdValue(*selected, "scenario", "selected");
            const std::optional<host::FormType> kind = KindOf(*scenario.selected);
            if (!kind) {
                Fail("scenario",
                     "the selected form " + Hex8(*scenario.selected) + " is not defined");
            }
            if (*kind != form_type::kReference && *kind != form_type::kActor) {
                Fail("scenario",
                     "the selected form " + Hex8(*scenario.selected) + " is not a reference");
            }
        }
        // Must stay after the references loop: a merchant container is a reference, and its ID
        // would be unknown before it.
        CheckFactionMembers(scenario);
        scenario.camera = ReadCamera(Member(root, "camera"));
        if (const Json* console = Member(root, "console")) {
            scenario.console = ReadConsole(*console);
        }
        return scenario;
    }

private:
    // Lends KindOf to the item readers, which live elsewhere. The lambda holds this Reader's
    // address, so it must not outlive the Reader, and it answers with what is known at the moment
    // of the call, not when it was made.
    KindLookup KindLookupFunction() const {
        return [this](std::uint32_t formId) { return KindOf(formId); };
    }

    static ScenarioConsole ReadConsole(const Json& value) {
        const std::string context = "console";
        if (!value.is_object()) {
            Fail(context, "must be an object, not " + Given(value));
        }
        CheckMembers(value, {"canScrollMouse"}, context);
        ScenarioConsole console;
        if (const Json* answer = Member(value, "canScrollMouse")) {
            console.canScrollMouse = ReadScrollAnswer(*answer, context);
        }
        return console;
    }

    // Reads what the simulated console should answer. The plain forms are true, false and
    // "untouched"; the rest is an object whose single key names the type, so that {"int": 5},
    // {"uint": 5} and {"number": 5} stay three different answers.
    static ScrollAnswer ReadScrollAnswer(const Json& value, const std::string& context) {
        using Kind = ScrollAnswer::Kind;
        ScrollAnswer answer;
        if (value.is_boolean()) {
            answer.kind = Kind::Bool;
            answer.boolean = value.get<bool>();
            return answer;
        }
        if (value == "untouched") {
            answer.kind = Kind::LeaveUntouched;
            return answer;
        }
        // Exactly one member is needed because the code below takes the first key as the type and
        // would not look at a second one.
        if (!value.is_object() || value.size() != 1) {
            Fail(context,
                 "\"canScrollMouse\" must be true, false, \"untouched\" or one of "
                 "{\"int\": N}, {\"uint\": N}, {\"number\": X}, {\"string\": text}, not " +
                     Given(value));
        }
        const auto only = value.begin();
        const std::string kind = only.key();
        const Json& given = only.value();
        if (kind == "int" && given.is_number_integer() &&
            given.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
            given.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            answer.kind = Kind::Int;
            answer.int32 = static_cast<std::int32_t>(given.get<std::int64_t>());
        } else if (kind == "uint") {
            answer.kind = Kind::UInt;
            answer.uint32 = static_cast<std::uint32_t>(
                IntegerValue(given, context, "uint", std::numeric_limits<std::uint32_t>::max()));
        } else if (kind == "number") {
            answer.kind = Kind::Number;
            answer.number = NumberValue(given, context);
        } else if (kind == "string") {
            answer.kind = Kind::String;
            answer.text = StringValue(given, context, "string");
        } else if (kind == "int") {
            // Reached when the key is right but the value failed the test of the first branch, for
            // example 1.5, which is no integer, or 2147483648, which is one above the largest
            // 32-bit value. It stands before the last branch so that the message does not call
            // "int" unknown.
            Fail(context,
                 "\"int\" must be a whole number within the range of a 32-bit integer, not " +
                     Given(given));
        } else {
            Fail(context, "unknown answer " + Quoted(kind) + " for \"canScrollMouse\"" +
                              DidYouMean(kind, {"int", "uint", "number", "string"}));
        }
        return answer;
    }

    // A UI number: any JSON number, or one of the strings for what JSON cannot write.
    static double NumberValue(const Json& value, const std::string& context) {
        if (value.is_number()) {
            return value.get<double>();
        }
        // JSON has no way to write NaN or infinity, so these come as strings. Any other string
        // leaves ok false and falls through to the error. Widening the float to double keeps these
        // values as they are.
        if (value.is_string()) {
            bool ok = false;
            const float special = FloatValue(value, &ok);
            if (ok) {
                return special;
            }
        }
        // Fail throws, which is why no return follows in a function that must give a double.
        Fail(context,
             "\"number\" must be a number or one of \"NaN\", \"inf\", \"-inf\", \"-0.0\", not " +
                 Given(value));
    }

    // The NUL test comes first because a name with a NUL inside would be cut short wherever it is
    // handled as a C string, and two different names could then look the same.
    static void CheckFileName(const std::string& name, const std::string& context) {
        if (name.find('\0') != std::string::npos) {
            Fail(context, "the file name must not contain a NUL byte");
        }
        if (!IsValidFileName(name)) {
            Fail(context,
                 "the file name must have 1 to 259 characters, not " + std::to_string(name.size()));
        }
    }

    // Looks at this scenario's names and at files the world held before, so a scenario can be
    // loaded on top of a world that already has files and may refer to them.
    bool IsDefinedFile(const std::string& name) const {
        return fileNames_.contains(name) || world_.FindFile(name) != nullptr;
    }

    // A bare string is short for a regular file of that name. The entry is checked in full, then
    // its name is recorded, then its slot is counted.
    FileEntry ReadFile(const Json& value, const std::string& context) {
        FileEntry file;
        if (value.is_string()) {
            file.name = value.get<std::string>();
        } else if (value.is_object()) {
            CheckMembers(value, {"name", "light", "inactive", "emptySlot"}, context);
            const Json* name = Member(value, "name");
            const Json* light = Member(value, "light");
            const Json* inactive = Member(value, "inactive");
            const Json* emptySlot = Member(value, "emptySlot");
            file.emptySlot = emptySlot != nullptr && BoolValue(*emptySlot, context, "emptySlot");
            if (light != nullptr && BoolValue(*light, context, "light")) {
                file.kind = FileKind::Light;
            }
            // Tested after "light", so a file marked both light and inactive ends up inactive and
            // takes no slot.
            if (inactive != nullptr && BoolValue(*inactive, context, "inactive")) {
                file.kind = FileKind::Inactive;
            }
            // An empty slot may be "light", which chooses the table it takes a number from. It
            // cannot be inactive, because an inactive file takes no number and there would be
            // nothing to leave empty.
            if (file.emptySlot) {
                if (name != nullptr || file.kind == FileKind::Inactive) {
                    Fail(context, "an empty slot has no \"name\" and is not \"inactive\"");
                }
            } else {
                // A missing name becomes an empty string here, which CheckFileName then refuses as
                // having 0 characters.
                file.name = name != nullptr ? StringValue(*name, context, "name") : "";
            }
        } else {
            Fail("", context +
                         " must be a file name or an object with \"name\" or \"emptySlot\", not " +
                         Given(value));
        }
        // An empty slot has no name to check or to record, so any number of them can stand in the
        // list without being taken for duplicates.
        if (!file.emptySlot) {
            CheckFileName(file.name, context);
            if (IsDefinedFile(file.name)) {
                Fail("file " + Quoted(file.name), "the name is used twice");
            }
            fileNames_.insert(file.name);
        }
        CountSlot(file.kind, context);
        return file;
    }

    // A loaded file or empty slot takes the next number of its table, while there is one.
    void CountSlot(FileKind kind, const std::string& context) {
        // The world decides which table a kind belongs to, and the count is kept per table, not
        // per kind. Kinds that share a table therefore share its limit.
        const FileKind table = world_.TableOf(kind);
        if (table == FileKind::Inactive) {
            return;
        }
        // The counter starts from the slots the world has already loaded and is set up on the
        // first use of a table; later calls find it and go on counting. With a limit of 4 and 3
        // slots loaded before, the first new file makes 4 and passes, the second makes 5 and
        // fails.
        const auto slots = slots_.try_emplace(table, world_.LoadedSlots(table)).first;
        if (++slots->second <= World::MaxLoadedSlots(table)) {
            return;
        }
        const std::string most = std::to_string(World::MaxLoadedSlots(table));
        if (world_.GetRuntime() == Runtime::V1_9_4) {
            Fail(context, "runtime 1.9.4 loads at most " + most + " files");
        }
        Fail(context, "the game loads at most " + most +
                          (table == FileKind::Light ? " light files" : " regular files"));
    }

    // Every file once, in the list's order; null for a node without a record.
    std::vector<std::optional<std::string>> ReadFileList(const Json& value) {
        if (!value.is_array()) {
            Fail("scenario", "\"fileList\" must be an array, not " + Given(value));
        }
        std::vector<std::optional<std::string>> order;
        // Uses the same ordering as the set of defined names, so that a name counts as listed here
        // exactly when it would count as the same file there.
        std::set<std::string, FileNameOrder> listed;
        for (std::size_t index = 0; index < value.size(); ++index) {
            const Json& entry = value[index];
            const std::string context = EntryName(index, "fileList");
            // A null may occur more than once, since it stands for a node and names no file. It is
            // kept in its place so that the world's list has the same shape.
            if (entry.is_null()) {
                order.emplace_back();
                continue;
            }
            if (!entry.is_string()) {
                Fail("", context + " must be a file name or null, not " + Given(entry));
            }
            const std::string name = entry.get<std::string>();
            if (!IsDefinedFile(name)) {
                Fail(context, "file " + Quoted(name) + " is not defined in \"files\"");
            }
            if (!listed.insert(name).second) {
                Fail(context, "file " + Quoted(name) + " is listed twice");
            }
            order.emplace_back(name);
        }
        // The other half of the check: after each listed name has proved to be defined, each
        // defined name must be listed. Files already in the world's list count too, because the
        // new order replaces that whole list. A name gathered twice does no harm, as it is only
        // looked up.
        std::vector<std::string> all(fileNames_.begin(), fileNames_.end());
        for (const host::FileRecord* file : world_.FileList()) {
            if (file != nullptr) {
                all.emplace_back(file->name);
            }
        }
        for (const std::string& name : all) {
            if (!listed.contains(name)) {
                Fail("fileList", "file " + Quoted(name) + " is missing");
            }
        }
        return order;
    }

    // Keeps order and repeats as given, since the list is copied to the form as it stands. An
    // empty array is a valid list, different from a "files" member left out, which leaves the
    // form's files alone.
    std::vector<FileUse> ReadFileUses(const Json& value, const std::string& context) {
        if (!value.is_array()) {
            Fail(context, "\"files\" must be an array, not " + Given(value));
        }
        std::vector<FileUse> uses;
        for (std::size_t index = 0; index < value.size(); ++index) {
            uses.push_back(ReadFileUse(value[index], context, EntryName(index, "files")));
        }
        return uses;
    }

    // Tells the three shapes apart by the key that is present: a string, an object with
    // "threadCopy", or an object with "record". CheckMembers then refuses members of one shape in
    // another, such as a "compileIndex" beside "threadCopy".
    FileUse ReadFileUse(const Json& entry, const std::string& owner, const std::string& place) {
        const std::string context = Within(owner, place);
        FileUse use;
        if (entry.is_string()) {
            use.name = entry.get<std::string>();
        } else if (entry.is_object() && entry.contains("threadCopy")) {
            CheckMembers(entry, {"threadCopy"}, context);
            use.kind = FileUse::Kind::ThreadCopy;
            use.name = StringValue(entry["threadCopy"], context, "threadCopy");
        } else if (entry.is_object() && entry.contains("record")) {
            CheckMembers(entry, {"record", "compileIndex", "lightIndex"}, context);
            use.kind = FileUse::Kind::OwnRecord;
            use.name = StringValue(entry["record"], context, "record");
            CheckFileName(use.name, context);
            const Json* compileIndex = Member(entry, "compileIndex");
            if (compileIndex == nullptr) {
                Fail(context, "a record of its own needs \"compileIndex\"");
            }
            use.compileIndex = static_cast<std::uint8_t>(
                IntegerValue(*compileIndex, context, "compileIndex", 0xFF));
            if (const Json* lightIndex = Member(entry, "lightIndex")) {
                use.lightIndex = static_cast<std::uint16_t>(
                    IntegerValue(*lightIndex, context, "lightIndex", 0xFFFF));
            }
            // Returns before the check for defined files below: an own record brings its own
            // identity, and its name need not be among the scenario's files.
            return use;
        } else {
            Fail(owner, place +
                            " must be a file name, {\"threadCopy\": name} or "
                            "{\"record\": name, \"compileIndex\": number}, not " +
                            Given(entry));
        }
        // The build phase looks the name up again and uses the result without a null check, so an
        // undefined name has to be stopped here.
        if (!IsDefinedFile(use.name)) {
            Fail(context, "file " + Quoted(use.name) + " is not defined in \"files\"");
        }
        return use;
    }

    // Reads "id" and claims it; the context names the entry by its ID from then on.
    // A form the world holds from the start may be named once among the forms, to give it files.
    std::uint32_t ReadId(const Json& value, std::string* context, const char* what,
                         bool builtInForm = false) {
        const Json* id = Member(value, "id");
        if (id == nullptr) {
            Fail(*context, "\"id\" is missing");
        }
        const std::uint32_t formId = FormIdValue(*id, *context, "id");
        *context = std::string(what) + " " + Hex8(formId);
        // Set for forms only: ReadReference leaves the flag at false, so a reference that takes a
        // built-in ID fails as a duplicate.
        const bool builtIn = builtInForm && FindBuiltInForm(formId) != nullptr;
        // The first test finds IDs this scenario has used, which also stops a built-in form from
        // being named twice. The second finds forms the world already has. The ID itself goes into
        // kinds_ only when the caller has read the entry to its end.
        if (kinds_.contains(formId) || (!builtIn && world_.FindForm(formId) != nullptr)) {
            Fail(*context, "the form ID is used twice");
        }
        return formId;
    }

    // Members that only some kinds hold.
    static void CheckKindMembers(const Json& value, host::FormType type,
                                 const std::string& context) {
        using host::FormType;
        // Each row has room for two kinds; a member that belongs to a single kind repeats it, so
        // that the test below needs no special case. A new member for a kind needs a row here and
        // its name in the list of ReadForm.
        const struct {
            const char* member;
            FormType kinds[2];
        } members[] = {
            {"flags", {form_type::kNpc, form_type::kEncounterZone}},
            {"level", {form_type::kNpc, form_type::kPerk}},
            {"minLevel", {form_type::kNpc, form_type::kEncounterZone}},
            {"maxLevel", {form_type::kNpc, form_type::kEncounterZone}},
            {"currentLevel", {form_type::kEncounterZone, form_type::kEncounterZone}},
            {"location", {form_type::kEncounterZone, form_type::kEncounterZone}},
            {"interior", {form_type::kCell, form_type::kCell}},
            {"kind", {form_type::kActorValue, form_type::kActorValue}},
            {"storedName", {form_type::kActorValue, form_type::kActorValue}},
            {"formFlags", {form_type::kMagicEffect, form_type::kMagicEffect}},
            {"effectFlags", {form_type::kMagicEffect, form_type::kMagicEffect}},
            {"actorValue", {form_type::kMagicEffect, form_type::kMagicEffect}},
            {"vendor", {form_type::kFaction, form_type::kFaction}},
            {"merchantContainer", {form_type::kFaction, form_type::kFaction}},
            {"factions", {form_type::kNpc, form_type::kNpc}},
        };
        // For example, "minLevel" passes on an ECZN through the second cell of its row but fails
        // on a CELL. Without this a member on the wrong kind would be read and then dropped or
        // written through the wrong cast.
        for (const auto& entry : members) {
            if (Member(value, entry.member) != nullptr && type != entry.kinds[0] &&
                type != entry.kinds[1]) {
                Fail(context, Signature(type) + " has no " + Quoted(entry.member));
            }
        }
    }

    // Runs after CheckKindMembers, so a member found here belongs to the form's kind and only its
    // range is still open.
    void ReadKindMembers(const Json& value, const std::string& context, FormEntry* form) {
        const bool npc = form->type == form_type::kNpc;
        // The NPC_ fields are 16 bits wide and those of the other kinds are bytes. A level of 300
        // is therefore accepted for an NPC_ and refused for a PERK.
        const std::int64_t mostLevel = npc ? 0xFFFF : 0xFF;
        if (const Json* flags = Member(value, "flags")) {
            form->flags = FlagsValue(*flags, context, "flags", npc ? 0xFFFFFFFF : 0xFF);
        }
        // Pairs each member name with the address of its field and its upper bound, so one loop
        // body reads all four. The current level of an ECZN is 16 bits wide and has a bound of its
        // own, whatever mostLevel is.
        for (const auto& [member, field, most] :
             {std::tuple{"level", &form->level, mostLevel},
              std::tuple{"minLevel", &form->minLevel, mostLevel},
              std::tuple{"maxLevel", &form->maxLevel, mostLevel},
              std::tuple{"currentLevel", &form->currentLevel, std::int64_t{0xFFFF}}}) {
            if (const Json* number = Member(value, member)) {
                *field = static_cast<std::uint16_t>(IntegerValue(*number, context, member, most));
            }
        }
        if (const Json* location = Member(value, "location")) {
            form->location = FormIdValue(*location, context, "location");
        }
        if (const Json* interior = Member(value, "interior")) {
            form->interior = BoolValue(*interior, context, "interior");
        }
    }

    // Takes the context by value because ReadId rewrites it. An error before the ID is known names
    // the entry by its place in the array, and a later one names it by its form ID.
    FormEntry ReadForm(const Json& value, std::string context) {
        if (!value.is_object()) {
            Fail("", context + " must be an object, not " + Given(value));
        }
        FormEntry form;
        form.id = ReadId(value, &context, "form", true);
        CheckMembers(value,
                     {"id",
                      "type",
                      "name",
                      "shownName",
                      "files",
                      "flags",
                      "level",
                      "minLevel",
                      "maxLevel",
                      "currentLevel",
                      "location",
                      "interior",
                      "kind",
                      "storedName",
                      "formFlags",
                      "effectFlags",
                      "actorValue",
                      "vendor",
                      "merchantContainer",
                      "factions",
                      "weaponType",
                      "ammo",
                      "rangedSpeed",
                      "range",
                      "accuracy",
                      "meleeSpeed",
                      "damage",
                      "resistances",
                      "maxCondition",
                      "noOwnInstanceData",
                      "keywords",
                      "value",
                      "weight"},
                     context);
        const Json* type = Member(value, "type");
        if (type == nullptr) {
            Fail(context, "\"type\" is missing");
        }
        // From here on the type decides what is allowed, so it has to be read before any member
        // that belongs to a kind.
        form.type = static_cast<host::FormType>(FormTypeValue(*type, context));
        if (form.type == form_type::kReference || form.type == form_type::kActor) {
            Fail(context, "references and actors belong in \"references\"");
        }
        // The build phase finds a built-in form by its ID and does not create it, but it still
        // picks its casts by the entry's type. A wrong type would make it write through the wrong
        // layout.
        if (const BuiltInForm* builtIn = FindBuiltInForm(form.id);
            builtIn != nullptr && form.type != builtIn->kind) {
            Fail(context, std::string(builtIn->what) + " is " + builtIn->kindText + ", not " +
                              Signature(form.type));
        }
        CheckKindMembers(value, form.type, context);
        ReadKindMembers(value, context, &form);
        ReadActorValueMembers(value, context, &form);
        ReadMagicEffectMembers(value, context, &form);
        ReadFactionMembers(value, context, &form);
        form.items = ReadItemForm(value, form.type, context);
        for (const auto& [member, text] :
             {std::pair{"name", &form.name}, std::pair{"shownName", &form.shownName}}) {
            if (const Json* name = Member(value, member)) {
                *text = StringValue(*name, context, member);
                // A kind without an offset for a full name has no field to write to, so the name
                // is refused here and never reaches SetFullName or SetShownFullName.
                if (!FullNameOffset(form.type)) {
                    Fail(context,
                         Signature(form.type) + " has no full name to hold " + Quoted(member));
                }
            }
        }
        if (const Json* files = Member(value, "files")) {
            form.files = ReadFileUses(*files, context);
        }
        // This is the point where the ID becomes taken and can be found by KindOf. It comes last,
        // so the form is not visible to lookups made while its own members are read.
        kinds_[form.id] = form.type;
        return form;
    }

    // A form that the scenario or the world defines, for a reference to point at.
    std::optional<host::FormType> KindOf(std::uint32_t formId) const {
        // The scenario's own entries come first; the world is asked for the rest. An empty result
        // means that neither has the form.
        if (const auto found = kinds_.find(formId); found != kinds_.end()) {
            return found->second;
        }
        if (const host::Form* form = world_.FindForm(formId)) {
            return world_.KindOf(form);
        }
        return std::nullopt;
    }

    // A member naming a form that must be of one kind.
    std::uint32_t KindOfMember(std::uint32_t formId, const std::string& context, const char* what,
                               host::FormType wanted) const {
        return RequireKind(formId, KindOf(formId), context, what, wanted);
    }

    // Gives the ID of the place after checking its kind, or nothing when the member is left out.
    // The build phase turns nothing into a null pointer.
    std::optional<std::uint32_t> PlaceMember(const Json& value, const std::string& context,
                                             const char* member, host::FormType wanted) const {
        const Json* place = Member(value, member);
        if (place == nullptr) {
            return std::nullopt;
        }
        return KindOfMember(FormIdValue(*place, context, member), context, member, wanted);
    }

    // AVIF: "kind" and "storedName".
    static void ReadActorValueMembers(const Json& value, const std::string& context,
                                      FormEntry* form) {
        if (const Json* kind = Member(value, "kind")) {
            // The whole 32-bit range is let through, since the build phase casts the number to the
            // host's enum as it is. A test can so give an actor value a kind the enum has no name
            // for.
            form->actorValueKind =
                static_cast<std::uint32_t>(IntegerValue(*kind, context, "kind", 0xFFFFFFFF));
        }
        if (const Json* storedName = Member(value, "storedName")) {
            form->storedName = StringValue(*storedName, context, "storedName");
        }
    }

    // MGEF: "formFlags", "effectFlags" and "actorValue" (checked once every form is read).
    static void ReadMagicEffectMembers(const Json& value, const std::string& context,
                                       FormEntry* form) {
        if (const Json* flags = Member(value, "formFlags")) {
            form->formFlags = FlagsValue(*flags, context, "formFlags", 0xFFFFFFFF);
        }
        if (const Json* flags = Member(value, "effectFlags")) {
            form->effectFlags = FlagsValue(*flags, context, "effectFlags", 0xFFFFFFFF);
        }
        if (const Json* actorValue = Member(value, "actorValue")) {
            form->actorValue = FormIdValue(*actorValue, context, "actorValue");
        }
    }

    // An actor's "activeEffects": {"inUse": n, "effects": [...]}, each effect null or an object.
    void ReadActiveEffects(const Json& value, const std::string& context,
                           ReferenceEntry* reference) const {
        // Left out, the actor gets no effect list. An empty object gives it a list with an in-use
        // count of 0 and no effects, which is a different state.
        const Json* list = Member(value, "activeEffects");
        if (list == nullptr) {
            return;
        }
        if (!list->is_object()) {
            Fail(context, "\"activeEffects\" must be {\"inUse\": n, \"effects\": [...]}, not " +
                              Given(*list));
        }
        CheckMembers(*list, {"inUse", "effects"}, context, "activeEffects");
        ActiveEffectsEntry entry;
        if (const Json* inUse = Member(*list, "inUse")) {
            entry.inUse = static_cast<std::uint8_t>(IntegerValue(*inUse, context, "inUse", 0xFF));
        }
        const Json* effects = Member(*list, "effects");
        if (effects != nullptr && !effects->is_array()) {
            Fail(context,
                 "\"effects\" of \"activeEffects\" must be an array, not " + Given(*effects));
        }
        // The conditional yields a temporary, a copy of the array or a new empty one, and binding
        // it to a const reference keeps it alive to the end of the function. With "effects" left
        // out the loop simply does not run.
        const Json& listed = effects != nullptr ? *effects : Json::array();
        for (std::size_t index = 0; index < listed.size(); ++index) {
            if (listed[index].is_null()) {
                entry.effects.emplace_back();
                continue;
            }
            entry.effects.emplace_back(
                ReadActiveEffect(listed[index], context, EntryName(index, "effects")));
        }
        reference->activeEffects = entry;
    }

    // Reads one effect that is not null. Members left out stay at zero, and the forms named are
    // checked at once, since every form of the scenario has been read by now.
    ActiveEffectEntry ReadActiveEffect(const Json& value, const std::string& owner,
                                       const std::string& place) const {
        if (!value.is_object()) {
            Fail(owner, place + " must be null or an object, not " + Given(value));
        }
        const std::string context = Within(owner, place);
        CheckMembers(
            value,
            {"effect", "noEffectItem", "source", "elapsed", "duration", "magnitude", "flags"},
            context);
        ActiveEffectEntry effect;
        if (const Json* none = Member(value, "noEffectItem")) {
            // The member in the JSON is the negative of the field: "noEffectItem": true stores
            // effectItem as false, and false says the same as leaving it out.
            effect.effectItem = !BoolValue(*none, context, "noEffectItem");
        }
        // A null or missing "effect" is allowed and makes an effect item whose magic effect is a
        // null pointer.
        if (const Json* magicEffect = Member(value, "effect");
            magicEffect != nullptr && !magicEffect->is_null()) {
            effect.effect = KindOfMember(FormIdValue(*magicEffect, context, "effect"), context,
                                         "effect", form_type::kMagicEffect);
        }
        // The magic effect is reached through the effect item, so naming one while taking the item
        // away contradicts itself.
        if (!effect.effectItem && effect.effect) {
            Fail(context, "an active effect without an effect item names no \"effect\"");
        }
        if (const Json* source = Member(value, "source"); source != nullptr && !source->is_null()) {
            effect.source = FormIdValue(*source, context, "source");
            const std::optional<host::FormType> kind = KindOf(*effect.source);
            // An unknown ID and a form of the wrong kind share one message. The kind must be
            // tested, because the build phase casts the form to a magic item.
            if (!kind || !IsMagicItemType(*kind)) {
                Fail(context,
                     "source " + Hex8(*effect.source) +
                         " is not a magic item (ENCH, SPEL, SCRL, INGR, ALCH) of the forms");
            }
        }
        for (const auto& [member, field] :
             {std::pair{"elapsed", &effect.elapsed}, std::pair{"duration", &effect.duration},
              std::pair{"magnitude", &effect.magnitude}}) {
            if (const Json* number = Member(value, member)) {
                *field = Float32Value(*number, context, member);
            }
        }
        if (const Json* flags = Member(value, "flags")) {
            effect.flags = FlagsValue(*flags, context, "flags", 0xFFFFFFFF);
        }
        return effect;
    }

    // An actor's "storedActorValues": pairs in the actor's order. The form IDs are not checked:
    // the game's list may name forms that are gone or of another kind.
    static void ReadStoredActorValues(const Json& value, const std::string& context,
                                      ReferenceEntry* reference) {
        const Json* pairs = Member(value, "storedActorValues");
        if (pairs == nullptr) {
            return;
        }
        if (!pairs->is_array()) {
            Fail(context,
                 "\"storedActorValues\" must be an array of {\"id\": ..., \"value\": ...}, not " +
                     Given(*pairs));
        }
        for (std::size_t index = 0; index < pairs->size(); ++index) {
            const Json& pair = (*pairs)[index];
            const std::string place = EntryName(index, "storedActorValues");
            if (!pair.is_object()) {
                Fail(context, place + " must be {\"id\": ..., \"value\": ...}, not " + Given(pair));
            }
            const std::string pairContext = Within(context, place);
            CheckMembers(pair, {"id", "value"}, pairContext);
            const Json* id = Member(pair, "id");
            const Json* number = Member(pair, "value");
            if (id == nullptr || number == nullptr) {
                Fail(context, place + " needs \"id\" and \"value\"");
            }
            const std::uint32_t formId = FormIdValue(*id, pairContext, "id");
            // Repeats are kept as well: two pairs with the same ID become two entries in the
            // actor's list, in this order.
            reference->storedActorValues.emplace_back(formId,
                                                      Float32Value(*number, pairContext, "value"));
        }
    }

    // FACT's "vendor" and "merchantContainer", NPC_'s "factions"; the forms they name are
    // checked once every form and reference is read.
    static void ReadFactionMembers(const Json& value, const std::string& context, FormEntry* form) {
        if (const Json* vendor = Member(value, "vendor")) {
            form->vendor = BoolValue(*vendor, context, "vendor");
        }
        if (const Json* container = Member(value, "merchantContainer")) {
            form->merchantContainer = FormIdValue(*container, context, "merchantContainer");
        }
        if (const Json* factions = Member(value, "factions")) {
            form->factions = ReadFactionPairs(*factions, context, "factions");
        }
    }

    // [{"faction": form ID or null, "rank": -128 to 127}, ...]
    static std::vector<FactionPair> ReadFactionPairs(const Json& value, const std::string& context,
                                                     const char* member) {
        // Serves both the base factions of an NPC_ and the faction changes of an actor; the member
        // name is passed in only for the messages.
        if (!value.is_array()) {
            Fail(context, Quoted(member) + " must be an array, not " + Given(value));
        }
        std::vector<FactionPair> pairs;
        for (std::size_t index = 0; index < value.size(); ++index) {
            const Json& pair = value[index];
            const std::string place = EntryName(index, member);
            if (!pair.is_object()) {
                Fail(context, place +
                                  " must be {\"faction\": form ID or null, \"rank\": -128 to 127}, "
                                  "not " +
                                  Given(pair));
            }
            const std::string pairContext = Within(context, place);
            CheckMembers(pair, {"faction", "rank"}, pairContext);
            const Json* faction = Member(pair, "faction");
            const Json* rank = Member(pair, "rank");
            // A pair without a faction must say so with null. A forgotten "faction" is an error
            // and is not taken for a null one.
            if (faction == nullptr || rank == nullptr) {
                Fail(context, place + " needs \"faction\" and \"rank\"");
            }
            std::optional<std::uint32_t> factionId;
            if (!faction->is_null()) {
                factionId = FormIdValue(*faction, pairContext, "faction");
            }
            // The bounds are those of a signed byte, so the cast changes no value: -128 and 127
            // pass, and 128 is refused.
            pairs.emplace_back(factionId, static_cast<std::int8_t>(IntegerValue(
                                              *rank, pairContext, "rank", INT8_MIN, INT8_MAX)));
        }
        return pairs;
    }

    void CheckFactionPairs(const std::vector<FactionPair>& pairs, const std::string& context,
                           const char* member) const {
        for (std::size_t index = 0; index < pairs.size(); ++index) {
            // A pair whose faction was null has nothing to look up and is passed over. The index
            // in the message still counts it, so it matches the place in the JSON.
            if (const std::optional<std::uint32_t>& faction = pairs[index].first) {
                KindOfMember(*faction, Within(context, EntryName(index, member)), "faction",
                             form_type::kFaction);
            }
        }
    }

    void CheckFactionMembers(const Scenario& scenario) const {
        for (const FormEntry& form : scenario.forms) {
            const std::string context = "form " + Hex8(form.id);
            CheckFactionPairs(form.factions, context, "factions");
            if (!form.merchantContainer) {
                continue;
            }
            const std::optional<host::FormType> kind = KindOf(*form.merchantContainer);
            // An empty optional differs from any kind, so a container that is not defined at all
            // fails here too, with the same message as one of the wrong kind.
            if (kind != form_type::kReference && kind != form_type::kActor) {
                Fail(context,
                     "merchant container " + Hex8(*form.merchantContainer) + " is not a reference");
            }
        }
        for (const ReferenceEntry& reference : scenario.references) {
            CheckFactionPairs(reference.factionChanges, "reference " + Hex8(reference.id),
                              "factionChanges");
        }
    }

    // An actor's "processData" and "perks": [{"perk": form ID or null, "rank": 0-255}, ...].
    void ReadPerkMembers(const Json& value, const std::string& context,
                         ReferenceEntry* reference) const {
        if (const Json* processData = Member(value, "processData")) {
            reference->processData = BoolValue(*processData, context, "processData");
        }
        const Json* perks = Member(value, "perks");
        if (perks == nullptr) {
            return;
        }
        if (!perks->is_array()) {
            Fail(context, "\"perks\" must be an array, not " + Given(*perks));
        }
        // Creates the list before the loop, so that an empty array is remembered as given.
        reference->perks.emplace();
        for (std::size_t index = 0; index < perks->size(); ++index) {
            const Json& record = (*perks)[index];
            const std::string place = EntryName(index, "perks");
            if (!record.is_object()) {
                Fail(context, place +
                                  " must be {\"perk\": form ID or null, \"rank\": 0-255}, not " +
                                  Given(record));
            }
            const std::string recordContext = Within(context, place);
            CheckMembers(record, {"perk", "rank"}, recordContext);
            const Json* perk = Member(record, "perk");
            const Json* rank = Member(record, "rank");
            if (perk == nullptr || rank == nullptr) {
                Fail(context, place + " needs \"perk\" and \"rank\"");
            }
            std::optional<std::uint32_t> perkId;
            if (!perk->is_null()) {
                // A perk is checked at once, unlike the factions of a form, because references are
                // read after the forms. A null perk skips the check and becomes a record with a
                // null pointer.
                perkId = KindOfMember(FormIdValue(*perk, recordContext, "perk"), recordContext,
                                      "perk", form_type::kPerk);
            }
            reference->perks->emplace_back(perkId, static_cast<std::uint8_t>(IntegerValue(
                                                       *rank, recordContext, "rank", 0xFF)));
        }
    }

    void ReadActorMembers(const Json& value, const std::string& context,
                          ReferenceEntry* reference) const {
        // On a plain reference the actor members are refused by name instead of ignored, so a
        // scenario that sets them by mistake does not load as if they had worked. A new member for
        // actors belongs in this list as well.
        if (reference->type != form_type::kActor) {
            for (const char* member : {"race", "level", "actorValues", "storedActorValues",
                                       "activeEffects", "processData", "perks", "factionChanges"}) {
                if (Member(value, member) != nullptr) {
                    Fail(context, "a REFR has no " + Quoted(member) + ": only an ACHR has one");
                }
            }
            return;
        }
        if (const Json* race = Member(value, "race"); race != nullptr && !race->is_null()) {
            reference->race = KindOfMember(FormIdValue(*race, context, "race"), context, "race",
                                           form_type::kRace);
        }
        if (const Json* level = Member(value, "level")) {
            reference->level =
                static_cast<std::uint16_t>(IntegerValue(*level, context, "level", 0xFFFF));
        }
        ReadStoredActorValues(value, context, reference);
        ReadActiveEffects(value, context, reference);
        ReadPerkMembers(value, context, reference);
        if (const Json* changes = Member(value, "factionChanges")) {
            reference->factionChanges = ReadFactionPairs(*changes, context, "factionChanges");
        }
        // Must stay the last part of the function: when "actorValues" is missing the function
        // returns, and anything read below would be skipped.
        const Json* values = Member(value, "actorValues");
        if (values == nullptr) {
            return;
        }
        if (!values->is_object()) {
            Fail(context, "\"actorValues\" must be an object of form IDs and numbers, not " +
                              Given(*values));
        }
        for (const auto& [key, number] : values->items()) {
            // JSON has no comments, so this one key is left free for a note and is not read as a
            // form ID.
            if (key == "comment") {
                continue;
            }
            const std::uint32_t formId = FormIdText(key, context, "each key of \"actorValues\"");
            KindOfMember(formId, context, "actor value", form_type::kActorValue);
            bool ok = false;
            const float current = FloatValue(number, &ok);
            // FloatValue also takes strings for special values, as NumberValue relies on. The
            // second test keeps those out here and leaves only JSON numbers.
            if (!ok || !number.is_number()) {
                Fail(context, "actor value " + Hex8(formId) +
                                  " must be a number within the range of a 32-bit float, not " +
                                  Given(number));
            }
            reference->actorValues.emplace_back(formId, current);
        }
    }

    // For members that must name a form and not a placed reference. The caller gets the kind back
    // and makes the narrower demand itself, such as an NPC_ for a leveled base.
    host::FormType BaseKind(std::uint32_t formId, const std::string& context, const char* what) {
        const std::optional<host::FormType> kind = KindOf(formId);
        if (!kind) {
            Fail(context, std::string(what) + " " + Hex8(formId) + " is not defined");
        }
        if (*kind == form_type::kReference || *kind == form_type::kActor) {
            Fail(context, std::string(what) + " " + Hex8(formId) + " is a reference, not a form");
        }
        return *kind;
    }

    ReferenceEntry ReadReference(const Json& value, std::string context) {
        if (!value.is_object()) {
            Fail("", context + " must be an object, not " + Given(value));
        }
        ReferenceEntry reference;
        reference.id = ReadId(value, &context, "reference");
        CheckMembers(value,
                     {"id",
                      "type",
                      "base",
                      "files",
                      "displayName",
                      "displayText",
                      "leveledBase",
                      "race",
                      "level",
                      "actorValues",
                      "storedActorValues",
                      "activeEffects",
                      "processData",
                      "perks",
                      "factionChanges",
                      "position",
                      "rotation",
                      "cell",
                      "location",
                      "worldspace",
                      "encounterZone",
                      "equipment",
                      "firstPersonEquipment",
                      "carriedWeightFactor",
                      "inventory",
                      "inventoryLock"},
                     context);
        const Json* base = Member(value, "base");
        if (base == nullptr) {
            Fail(context, "\"base\" is missing");
        }
        reference.base = FormIdValue(*base, context, "base");
        const host::FormType baseKind = BaseKind(reference.base, context, "base");

        // The type follows from the base: an NPC_ gives an actor, anything else a plain reference.
        // An explicit "type" can override this, but the check below lets it do so in one direction
        // only: a REFR may have an NPC_ as its base, an ACHR may not have another kind.
        reference.type = baseKind == form_type::kNpc ? form_type::kActor : form_type::kReference;
        if (const Json* type = Member(value, "type")) {
            reference.type = static_cast<host::FormType>(FormTypeValue(*type, context));
            if (reference.type != form_type::kReference && reference.type != form_type::kActor) {
                Fail(context, "\"type\" must be REFR or ACHR, not " + Given(*type));
            }
        }
        if (reference.type == form_type::kActor && baseKind != form_type::kNpc) {
            Fail(context, "an actor's base must be an NPC_, not " + Signature(baseKind));
        }
        if (const Json* files = Member(value, "files")) {
            reference.files = ReadFileUses(*files, context);
        }
        if (const Json* name = Member(value, "displayName")) {
            if (name->is_null()) {
                reference.displayNameRule = DisplayName::None;
            } else {
                reference.displayNameRule = DisplayName::Text;
                reference.displayName = StringValue(*name, context, "displayName");
            }
        }
        if (const Json* text = Member(value, "displayText")) {
            reference.displayText = StringValue(*text, context, "displayText");
        }
        if (const Json* leveled = Member(value, "leveledBase")) {
            reference.leveled = true;
            if (!leveled->is_null()) {
                reference.leveledBase = FormIdValue(*leveled, context, "leveledBase");
                const host::FormType kind =
                    BaseKind(*reference.leveledBase, context, "leveled base");
                if (kind != form_type::kNpc) {
                    Fail(context, "the leveled base must be an NPC_, not " + Signature(kind));
                }
            }
        }
        // Needs the final type, so it has to come after the override above; it decides from it
        // whether actor members are allowed.
        ReadActorMembers(value, context, &reference);
        if (const Json* position = Member(value, "position")) {
            reference.position = VectorValue(*position, context, "position");
        }
        if (const Json* rotation = Member(value, "rotation")) {
            reference.rotation = VectorValue(*rotation, context, "rotation");
        }
        reference.cell = PlaceMember(value, context, "cell", form_type::kCell);
        reference.location = PlaceMember(value, context, "location", form_type::kLocation);
        reference.worldspace = PlaceMember(value, context, "worldspace", form_type::kWorldspace);
        reference.encounterZone =
            PlaceMember(value, context, "encounterZone", form_type::kEncounterZone);
        reference.items =
            ReadReferenceItems(value, reference.id, reference.type, KindLookupFunction(), context);
        // Recorded last, so a later reference, the selection and the check of the merchant
        // containers can find this one, while its own members cannot.
        kinds_[reference.id] = reference.type;
        return reference;
    }

    const World& world_;
    std::set<std::string, FileNameOrder> fileNames_;
    // Starts for each table at what the world has loaded already, and goes up with each file or
    // empty slot read.
    std::map<FileKind, std::size_t> slots_;  // numbers taken in each loaded table
    // Kinds of this scenario's forms and finished references by ID. It serves both as the list of
    // used IDs and as the source for kind checks, before any of these exist in the world.
    std::map<std::uint32_t, host::FormType> kinds_;
};

// --- Building the world ---

std::vector<host::FileRecord*> FileRecords(World& world, const std::vector<FileUse>& uses) {
    // Gives one record per use in the same order. A thread copy is made anew each time, so two
    // forms that ask for a copy of the same file get two different records. The files must already
    // be in the world, which is why they are built first.
    std::vector<host::FileRecord*> records;
    for (const FileUse& use : uses) {
        switch (use.kind) {
            case FileUse::Kind::File:
                records.push_back(world.FindFile(use.name));
                break;
            case FileUse::Kind::ThreadCopy:
                records.push_back(world.MakeThreadCopy(world.FindFile(use.name)));
                break;
            case FileUse::Kind::OwnRecord:
                records.push_back(world.MakeFileRecord(use.name, use.compileIndex, use.lightIndex));
                break;
        }
    }
    return records;
}

template <typename T>
T* FormAs(World& world, const std::optional<std::uint32_t>& formId) {
    // No ID gives a null pointer, and so does an ID the world does not know. The cast checks
    // nothing: the ID must have had its kind checked while reading, and the form must stand at the
    // start of T's layout.
    return formId ? reinterpret_cast<T*>(world.FindForm(*formId)) : nullptr;
}

void SetKindFields(const FormEntry& entry, host::Form* form) {
    // Writes the fields that depend on no other form, so it can run while the forms are still
    // being added. Each value_or falls back to the field's present value, so members left out
    // change nothing.
    if (entry.type == form_type::kNpc) {
        host::ActorBaseData& data = reinterpret_cast<host::Npc*>(form)->baseData;
        data.flags = entry.flags.value_or(data.flags);
        data.level = entry.level.value_or(data.level);
        data.minLevel = entry.minLevel.value_or(data.minLevel);
        data.maxLevel = entry.maxLevel.value_or(data.maxLevel);
    } else if (entry.type == form_type::kEncounterZone) {
        auto* zone = reinterpret_cast<host::EncounterZone*>(form);
        // The reader allowed at most 255 for these three on an ECZN, so the narrowing casts keep
        // the value.
        zone->flags = static_cast<std::uint8_t>(entry.flags.value_or(zone->flags));
        zone->minLevel = static_cast<std::uint8_t>(entry.minLevel.value_or(zone->minLevel));
        zone->maxLevel = static_cast<std::uint8_t>(entry.maxLevel.value_or(zone->maxLevel));
        zone->currentLevel = entry.currentLevel.value_or(zone->currentLevel);
    } else if (entry.type == form_type::kCell && entry.interior) {
        auto* cell = reinterpret_cast<host::Cell*>(form);
        // Sets or clears the one bit and keeps the others. The operators work on int, so the
        // result is cast back to the field's 16 bits. A cell with "interior" left out does not
        // come here.
        cell->flags =
            static_cast<std::uint16_t>(*entry.interior ? cell->flags | cell_flags::kInterior
                                                       : cell->flags & ~cell_flags::kInterior);
    }
}

void SetActorValueFields(const FormEntry& entry, World& world, host::Form* form) {
    if (entry.type != form_type::kActorValue) {
        return;
    }
    auto* actorValue = reinterpret_cast<host::ActorValueInfo*>(form);
    if (entry.actorValueKind) {
        actorValue->kind = static_cast<host::ActorValueKind>(*entry.actorValueKind);
    }
    if (entry.storedName) {
        // The stored name goes through the world instead of a plain assignment, as the text in the
        // entry lives only as long as the Scenario.
        world.SetStoredName(actorValue, *entry.storedName);
    }
}

void SetMagicEffectFields(const FormEntry& entry, World& world, host::Form* form) {
    if (entry.type != form_type::kMagicEffect) {
        return;
    }
    auto* effect = reinterpret_cast<host::MagicEffect*>(form);
    effect->form.flags = entry.formFlags.value_or(effect->form.flags);
    effect->effectFlags = entry.effectFlags.value_or(effect->effectFlags);
    // Written even when the scenario names no actor value, and then null, unlike the two flag
    // words above. The lookup needs every form to exist, so this must not move into the loop that
    // adds them.
    effect->primaryActorValue = FormAs<host::ActorValueInfo>(world, entry.actorValue);
}

void AddActiveEffects(const ReferenceEntry& entry, World& world, host::Actor* actor) {
    if (!entry.activeEffects) {
        return;
    }
    // Makes the list before the loop, so an actor with an empty "effects" array still has one. The
    // cast keeps the bits: 200 is stored as -56.
    world.MakeActiveEffectList(actor)->inUse = static_cast<std::int8_t>(entry.activeEffects->inUse);
    for (const std::optional<ActiveEffectEntry>& effect : entry.activeEffects->effects) {
        if (!effect) {
            // Takes its place in the list like any other, so the effects after it keep the
            // position they have in the scenario.
            world.AddNullActiveEffect(actor);
            continue;
        }
        host::ActiveEffect* active =
            effect->effectItem
                ? world.AddActiveEffect(actor, FormAs<host::MagicEffect>(world, effect->effect),
                                        FormAs<host::MagicItem>(world, effect->source))
                : world.AddActiveEffectWithoutItem(actor);
        // AddActiveEffectWithoutItem is given no source, so the source is written here. For an
        // effect with an item it was already passed in the call above.
        if (!effect->effectItem) {
            active->sourceItem = FormAs<host::MagicItem>(world, effect->source);
        }
        active->elapsedSeconds = effect->elapsed;
        active->duration = effect->duration;
        active->magnitude = effect->magnitude;
        active->flags = effect->flags;
    }
}

// Once every faction exists.
void SetBaseFactions(const Scenario& scenario, World& world) {
    // Runs after the loop that adds the forms, so an NPC_ may belong to a faction defined after
    // it. A faction given as null is passed on as a null pointer with its rank.
    for (const FormEntry& entry : scenario.forms) {
        if (entry.type == form_type::kFaction && entry.vendor) {
            world.SetVendor(reinterpret_cast<host::Faction*>(world.FindForm(entry.id)),
                            *entry.vendor);
        }
        // The list is empty for any kind but NPC_, because CheckKindMembers refuses "factions"
        // elsewhere; the cast to Npc depends on that.
        for (const auto& [faction, rank] : entry.factions) {
            world.AddBaseFaction(reinterpret_cast<host::Npc*>(world.FindForm(entry.id)),
                                 FormAs<host::Faction>(world, faction), rank);
        }
    }
}

// Once every reference exists.
void SetMerchantContainers(const Scenario& scenario, World& world) {
    for (const FormEntry& entry : scenario.forms) {
        // The cast to Faction is covered by the reader, which accepts "merchantContainer" on a
        // FACT only, and has found the container to be a reference or an actor.
        if (entry.merchantContainer) {
            reinterpret_cast<host::Faction*>(world.FindForm(entry.id))->merchantContainer =
                reinterpret_cast<host::Reference*>(world.FindForm(*entry.merchantContainer));
        }
    }
}

void SetPerkFields(const FormEntry& entry, host::Form* form) {
    // "level" is shared with the NPC_, whose field is wider; SetKindFields handles that case. For
    // a perk it was limited to 255, so it fits the byte.
    if (entry.type == form_type::kPerk && entry.level) {
        reinterpret_cast<host::Perk*>(form)->level = static_cast<std::uint8_t>(*entry.level);
    }
}

// An actor with perks has process data unless the scenario takes it away.
void SetActorPerks(const ReferenceEntry& entry, World& world, host::Reference* reference) {
    if (entry.type != form_type::kActor) {
        return;
    }
    auto* actor = reinterpret_cast<host::Actor*>(reference);
    // An explicit "processData" wins; otherwise having a "perks" member decides. With neither
    // there is no process data, "perks": [] alone gives it, and "processData": false beside three
    // perks leaves it out.
    if (entry.processData.value_or(entry.perks.has_value())) {
        world.SetActorProcess(actor, World::ActorProcess::WithData);
    }
    // Without perks the loop goes over an empty vector. The records are added even when process
    // data was refused, so both can be tested apart. The temporary from value_or lives as long as
    // the loop.
    for (const auto& [perkId, rank] : entry.perks.value_or(decltype(entry.perks)::value_type{})) {
        world.AddPerkRecord(actor, FormAs<host::Perk>(world, perkId), rank);
    }
}

void SetActorFields(const ReferenceEntry& entry, World& world, host::Reference* reference) {
    if (entry.type != form_type::kActor) {
        return;
    }
    auto* actor = reinterpret_cast<host::Actor*>(reference);
    // Set in any case, so an actor without a "race" has a null one and not a default.
    actor->race = FormAs<host::Race>(world, entry.race);
    if (entry.level) {
        world.SetActorLevel(actor, *entry.level);
    }
    for (const auto& [formId, current] : entry.actorValues) {
        world.SetActorValue(actor, world.FindForm(formId), current);
    }
    // Adds in the order of the scenario and passes the raw ID, not a pointer, because a stored
    // pair may name a form that does not exist.
    for (const auto& [formId, stored] : entry.storedActorValues) {
        world.AddStoredActorValue(actor, formId, stored);
    }
    AddActiveEffects(entry, world, actor);
}

void SetPlaces(const ReferenceEntry& entry, World& world, host::Reference* reference) {
    // Position and rotation left out keep what the new reference has. The four places below are
    // written in any case, as null when the scenario names none.
    if (entry.position) {
        reference->position = {(*entry.position)[0], (*entry.position)[1], (*entry.position)[2]};
    }
    if (entry.rotation) {
        reference->rotation = {(*entry.rotation)[0], (*entry.rotation)[1], (*entry.rotation)[2]};
    }
    reference->parentCell = FormAs<host::Cell>(world, entry.cell);
    world.SetCurrentLocation(reference, FormAs<host::Location>(world, entry.location));
    world.SetWorldspace(reference, FormAs<host::Worldspace>(world, entry.worldspace));
    world.SetEncounterZone(reference, FormAs<host::EncounterZone>(world, entry.encounterZone));
}

// Applies a checked scenario. It reports no errors of its own and trusts the IDs and names in the
// entries, so call it only with what Reader::Read returned, and for the same world. The order of
// the steps is that of the dependencies between them.
void Build(const Scenario& scenario, World& world) {
    // The order of the entries is the load order: an empty slot uses up a number between two files
    // just as a file would.
    for (const FileEntry& file : scenario.files) {
        if (file.emptySlot) {
            world.AddEmptyLoadSlot(file.kind);
        } else {
            world.AddFile(file.name, file.kind);
        }
    }
    // Has to wait until the files are all added, because the order is given as pointers to their
    // records. Without "fileList" the world's own order stands.
    if (scenario.fileList) {
        std::vector<host::FileRecord*> order;
        for (const std::optional<std::string>& name : *scenario.fileList) {
            order.push_back(name ? world.FindFile(*name) : nullptr);
        }
        world.SetFileListOrder(order);
    }
    // The first of two passes over the forms: it makes each form and sets what needs no other
    // form. What holds a pointer to another form waits for the second pass.
    for (const FormEntry& entry : scenario.forms) {
        // Only the forms the world holds from the start can be there already.
        host::Form* form = world.FindForm(entry.id);
        // A built-in form is changed in place; adding it again would put a second form under an ID
        // that is taken.
        if (form == nullptr) {
            form = world.AddForm(entry.type, entry.id);
        }
        SetKindFields(entry, form);
        SetActorValueFields(entry, world, form);
        SetPerkFields(entry, form);
        if (entry.name) {
            world.SetFullName(form, *entry.name);
        }
        if (entry.shownName) {
            world.SetShownFullName(form, *entry.shownName);
        }
        if (entry.files) {
            world.SetFiles(form, FileRecords(world, *entry.files));
        }
    }
    SetBaseFactions(scenario, world);
    for (const FormEntry& entry : scenario.forms) {  // every form exists now
        SetMagicEffectFields(entry, world, world.FindForm(entry.id));
        BuildItemForm(entry.items, world, world.FindForm(entry.id));
        // The kind check on "location" lets only an ECZN have one, which makes the cast right. It
        // stands in this pass because the location may be defined after the zone.
        if (entry.location) {
            reinterpret_cast<host::EncounterZone*>(world.FindForm(entry.id))->location =
                FormAs<host::Location>(world, entry.location);
        }
    }
    // Builds each reference completely before the next one. This works because its links lead to
    // forms, which all exist; the one link from a form to a reference is set after the loop.
    for (const ReferenceEntry& entry : scenario.references) {
        host::Form* base = world.FindForm(entry.base);
        // Both branches end in the same pointer type: an actor contains its reference, so its
        // address is taken, and the setters that need the actor cast back from it.
        host::Reference* reference =
            entry.type == form_type::kActor
                ? &world.AddActor(entry.id, reinterpret_cast<host::Npc*>(base))->reference
                : world.AddReference(entry.id, base);
        if (entry.files) {
            world.SetFiles(&reference->form, FileRecords(world, *entry.files));
        }
        // With FromBase neither branch runs and the reference keeps the state it was added with.
        if (entry.displayNameRule == DisplayName::Text) {
            world.SetDisplayName(reference, entry.displayName);
        } else if (entry.displayNameRule == DisplayName::None) {
            world.SetNoDisplayName(reference);
        }
        if (entry.displayText) {
            world.SetDisplayText(reference, *entry.displayText);
        }
        // Tests the flag and not the ID, so that a "leveledBase" of null still makes the call,
        // with a null pointer.
        if (entry.leveled) {
            host::Form* leveledBase =
                entry.leveledBase ? world.FindForm(*entry.leveledBase) : nullptr;
            world.SetLeveledBase(reference, reinterpret_cast<host::Npc*>(leveledBase));
        }
        SetActorFields(entry, world, reference);
        SetActorPerks(entry, world, reference);
        for (const auto& [faction, rank] : entry.factionChanges) {
            world.AddFactionChange(reference, FormAs<host::Faction>(world, faction), rank);
        }
        SetPlaces(entry, world, reference);
        BuildReferenceItems(entry.items, world, reference);
    }
    SetMerchantContainers(scenario, world);
    world.SetCameraView(scenario.camera);
    if (scenario.selected) {
        world.SelectInConsole(
            reinterpret_cast<host::Reference*>(world.FindForm(*scenario.selected)));
    } else {
        // Clears what an earlier scenario or test may have selected in the same world, so the
        // selection after loading depends on this scenario alone.
        world.ClearConsoleSelection();
    }
}

// nlohmann's message without its "[json.exception...] " tag.
std::string ParseProblem(const nlohmann::json::exception& error) {
    // Cuts after the first "] ", where the library's tag ends: "[json.exception.parse_error.101]
    // parse error at ..." becomes "parse error at ...". A message without that mark is returned
    // whole.
    std::string message = error.what();
    const std::size_t tagEnd = message.find("] ");
    return tagEnd != std::string::npos ? message.substr(tagEnd + 2) : message;
}

}  // namespace

// True when the scenario is in the world. On a Mistake it returns false and writes to error, which
// must therefore point to a string; on success error is not touched. Exceptions of other types
// pass through to the caller.
bool LoadScenario(std::string_view json, World& world, std::string* error,
                  ScenarioConsole* console) {
    try {
        Json root;
        try {
            root = Json::parse(json);
        } catch (const nlohmann::json::exception& jsonError) {
            // Not only syntax: a number past a double's range (9e999) is an out_of_range error.
            throw Mistake{"not valid JSON: " + ParseProblem(jsonError)};
        }
        // Read must finish before Build starts. This is what keeps a half-applied scenario out of
        // the world when a mistake stands near the end of the text.
        const Scenario scenario = Reader(world).Read(root);
        Build(scenario, world);
        // The caller may pass null when it does not need the console settings. They are handed out
        // only after the build, so on a mistake the caller's value stays as it was.
        if (console != nullptr) {
            *console = scenario.console;
        }
        return true;
    } catch (const Mistake& mistake) {
        *error = mistake.message;
        return false;
    }
}

bool LoadScenarioFile(const std::string& path, World& world, std::string* error,
                      ScenarioConsole* console) {
    // What is at the path, before it is opened: a folder opens on some systems and reads as
    // nothing, which would pass for a file with no JSON in it.
    std::error_code statusError;
    // The overload with an error code does not throw. A status that fails for another reason, such
    // as missing rights, matches neither test below and is left for the attempt to open the file.
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    if (status.type() == std::filesystem::file_type::not_found) {
        *error = path + ": there is no such file";
        return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        *error = path + ": is a folder, not a scenario file: give the path of a .json file";
        return false;
    }
    // Binary mode hands the bytes to the parser as they are on disk, without line-end translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": the file cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Tested on the text and not on the stream: copying an empty file inserts no characters and
    // sets the fail bit of the output stream, while str() still gives the empty string. Without
    // this test the parser would report a syntax error that does not say the file is empty.
    if (text.str().empty()) {
        *error = path + ": the file is empty; a scenario is a JSON object, at least {}";
        return false;
    }
    // The message is already in error when this returns false, so the path is only put in front of
    // it, in the same form as the messages above.
    if (!LoadScenario(text.str(), world, error, console)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace sim
