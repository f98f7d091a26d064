#include "world/scenario.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "world/world_form_kinds.h"

namespace sim {
namespace {

using Json = nlohmann::json;

// A scenario mistake, thrown while reading and turned into the returned error at the API.
struct Mistake {
    std::string message;
};

[[noreturn]] void Fail(const std::string& context, const std::string& problem) {
    throw Mistake{context + ": " + problem};
}

// JSON-escaped, so that a key or name with control characters still gives one line.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Hex8(std::uint32_t formId) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", formId);
    return text;
}

// The scenario as read, checked in full before the world changes.
// A record in a form's file list: a file's own record, a per-thread copy of it, or a record of
// its own with the identity given.
struct FileUse {
    enum class Kind { File, ThreadCopy, OwnRecord };
    Kind kind = Kind::File;
    std::string name;
    std::uint8_t compileIndex = 0;
    std::uint16_t lightIndex = 0;
};

struct FileEntry {
    std::string name;  // empty for an empty slot
    FileKind kind = FileKind::Regular;
    bool emptySlot = false;
};

struct FormEntry {
    std::uint32_t id = 0;
    host::FormType type{};
    std::optional<std::string> name;
    std::optional<std::string> shownName;
    std::optional<std::vector<FileUse>> files;
};

enum class DisplayName { FromBase, Text, None };

struct ReferenceEntry {
    std::uint32_t id = 0;
    host::FormType type{};
    std::uint32_t base = 0;
    std::optional<std::vector<FileUse>> files;
    DisplayName displayNameRule = DisplayName::FromBase;
    std::string displayName;
    std::optional<std::string> displayText;
    bool leveled = false;
    std::optional<std::uint32_t> leveledBase;
};

struct Scenario {
    std::vector<FileEntry> files;
    // The list of all files in the order given; none for a node without a record.
    std::optional<std::vector<std::optional<std::string>>> fileList;
    std::vector<FormEntry> forms;
    std::vector<ReferenceEntry> references;
    std::optional<std::uint32_t> selected;
};

// --- Reading members ---

void CheckMembers(const Json& object, std::initializer_list<std::string_view> allowed,
                  const std::string& context) {
    for (const auto& [key, value] : object.items()) {
        bool known = key == "comment";
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            Fail(context, "unknown member " + Quoted(key));
        }
    }
}

const Json* Member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() ? &*found : nullptr;
}

std::string StringValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_string()) {
        Fail(context, Quoted(name) + " must be a string");
    }
    return value.get<std::string>();
}

const Json& ArrayMember(const Json& object, const char* name, const std::string& context) {
    static const Json kEmpty = Json::array();
    const Json* value = Member(object, name);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        Fail(context, Quoted(name) + " must be an array");
    }
    return *value;
}

bool BoolValue(const Json& value, const std::string& context, const char* name) {
    if (!value.is_boolean()) {
        Fail(context, Quoted(name) + " must be true or false");
    }
    return value.get<bool>();
}

std::int64_t IntegerValue(const Json& value, const std::string& context, const char* name,
                          std::int64_t most) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
        value.get<std::int64_t>() > most) {
        Fail(context, Quoted(name) + " must be a whole number from 0 to " + std::to_string(most));
    }
    return value.get<std::int64_t>();
}

std::uint32_t FormIdValue(const Json& value, const std::string& context, const char* name) {
    const std::string problem =
        Quoted(name) + " must be a form ID of 8 hexadecimal digits, like " + "\"00012E46\"";
    if (!value.is_string()) {
        Fail(context, problem);
    }
    const std::string text = value.get<std::string>();
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        Fail(context, problem);
    }
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// "NPC_" or 45.
std::uint8_t FormTypeValue(const Json& value, const std::string& context) {
    std::uint8_t type = 0;
    if (value.is_string()) {
        const std::string signature = value.get<std::string>();
        if (!ParseFormTypeSignature(signature, &type)) {
            Fail(context, "unknown form type " + Quoted(signature));
        }
        return type;
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        IsKnownFormType(static_cast<std::uint32_t>(value.get<std::int64_t>()))) {
        return static_cast<std::uint8_t>(value.get<std::int64_t>());
    }
    Fail(context, "\"type\" must be a record signature like \"NPC_\" or a form type number from " +
                      std::string("0 to ") + std::to_string(host::kFormTypeCount - 1));
}

std::string Signature(host::FormType type) {
    return std::string(FormTypeSignature(static_cast<std::uint8_t>(type)));
}

// --- Reading the scenario ---

class Reader {
public:
    explicit Reader(const World& world) : world_(world) {}

    Scenario Read(const Json& root) {
        if (!root.is_object()) {
            throw Mistake{"the scenario must be a JSON object"};
        }
        CheckMembers(root, {"description", "files", "fileList", "forms", "references", "selected"},
                     "scenario");
        if (const Json* description = Member(root, "description")) {
            StringValue(*description, "scenario", "description");
        }
        Scenario scenario;
        const Json& files = ArrayMember(root, "files", "scenario");
        for (std::size_t index = 0; index < files.size(); ++index) {
            scenario.files.push_back(ReadFile(files[index], index));
        }
        if (const Json* fileList = Member(root, "fileList")) {
            scenario.fileList = ReadFileList(*fileList);
        }
        const Json& forms = ArrayMember(root, "forms", "scenario");
        for (std::size_t index = 0; index < forms.size(); ++index) {
            scenario.forms.push_back(ReadForm(forms[index], index));
        }
        const Json& references = ArrayMember(root, "references", "scenario");
        for (std::size_t index = 0; index < references.size(); ++index) {
            scenario.references.push_back(ReadReference(references[index], index));
        }
        if (const Json* selected = Member(root, "selected"); selected && !selected->is_null()) {
            scenario.selected = FormIdValue(*selected, "scenario", "selected");
            const std::optional<host::FormType> kind = KindOf(*scenario.selected);
            if (!kind) {
                Fail("scenario",
                     "the selected form " + Hex8(*scenario.selected) + " is not defined");
            }
            if (*kind != host::FormType::Reference && *kind != host::FormType::Actor) {
                Fail("scenario",
                     "the selected form " + Hex8(*scenario.selected) + " is not a reference");
            }
        }
        return scenario;
    }

private:
    static void CheckFileName(const std::string& name, const std::string& context) {
        if (name.find('\0') != std::string::npos) {
            Fail(context, "the file name must not contain a NUL byte");
        }
        if (!IsValidFileName(name)) {
            Fail(context, "the file name must have 1 to 259 characters");
        }
    }

    bool IsDefinedFile(const std::string& name) const {
        return fileNames_.contains(name) || world_.FindFile(name) != nullptr;
    }

    FileEntry ReadFile(const Json& value, std::size_t index) {
        const std::string context = "file #" + std::to_string(index + 1);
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
            if (inactive != nullptr && BoolValue(*inactive, context, "inactive")) {
                file.kind = FileKind::Inactive;
            }
            if (file.emptySlot) {
                if (name != nullptr || file.kind == FileKind::Inactive) {
                    Fail(context, "an empty slot has no \"name\" and is not \"inactive\"");
                }
            } else {
                file.name = name != nullptr ? StringValue(*name, context, "name") : "";
            }
        } else {
            Fail(context, "must be a file name or an object with \"name\" or \"emptySlot\"");
        }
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
        const FileKind table = world_.TableOf(kind);
        if (table == FileKind::Inactive) {
            return;
        }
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
        const std::string context = "fileList";
        if (!value.is_array()) {
            Fail(context, "must be an array");
        }
        std::vector<std::optional<std::string>> order;
        std::set<std::string, FileNameOrder> listed;
        for (const Json& entry : value) {
            if (entry.is_null()) {
                order.emplace_back();
                continue;
            }
            if (!entry.is_string()) {
                Fail(context, "each entry must be a file name or null");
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
        std::vector<std::string> all(fileNames_.begin(), fileNames_.end());
        for (const host::FileRecord* file : world_.FileList()) {
            if (file != nullptr) {
                all.emplace_back(file->name);
            }
        }
        for (const std::string& name : all) {
            if (!listed.contains(name)) {
                Fail(context, "file " + Quoted(name) + " is missing");
            }
        }
        return order;
    }

    std::vector<FileUse> ReadFileUses(const Json& value, const std::string& context) {
        if (!value.is_array()) {
            Fail(context, "\"files\" must be an array");
        }
        std::vector<FileUse> uses;
        for (const Json& entry : value) {
            uses.push_back(ReadFileUse(entry, context));
        }
        return uses;
    }

    FileUse ReadFileUse(const Json& entry, const std::string& context) {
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
            return use;
        } else {
            Fail(context,
                 "each of \"files\" must be a file name, {\"threadCopy\": name} or "
                 "{\"record\": name, \"compileIndex\": number}");
        }
        if (!IsDefinedFile(use.name)) {
            Fail(context, "file " + Quoted(use.name) + " is not defined in \"files\"");
        }
        return use;
    }

    // Reads "id" and claims it; the context names the entry by its ID from then on.
    std::uint32_t ReadId(const Json& value, std::string* context, const char* what) {
        const Json* id = Member(value, "id");
        if (id == nullptr) {
            Fail(*context, "\"id\" is missing");
        }
        const std::uint32_t formId = FormIdValue(*id, *context, "id");
        *context = std::string(what) + " " + Hex8(formId);
        if (kinds_.contains(formId) || world_.FindForm(formId) != nullptr) {
            Fail(*context, "the form ID is used twice");
        }
        return formId;
    }

    FormEntry ReadForm(const Json& value, std::size_t index) {
        std::string context = "form #" + std::to_string(index + 1);
        if (!value.is_object()) {
            Fail(context, "must be an object");
        }
        FormEntry form;
        form.id = ReadId(value, &context, "form");
        CheckMembers(value, {"id", "type", "name", "shownName", "files"}, context);
        const Json* type = Member(value, "type");
        if (type == nullptr) {
            Fail(context, "\"type\" is missing");
        }
        form.type = static_cast<host::FormType>(FormTypeValue(*type, context));
        if (form.type == host::FormType::Reference || form.type == host::FormType::Actor) {
            Fail(context, "references and actors belong in \"references\"");
        }
        for (const auto& [member, text] :
             {std::pair{"name", &form.name}, std::pair{"shownName", &form.shownName}}) {
            if (const Json* name = Member(value, member)) {
                *text = StringValue(*name, context, member);
                if (!FullNameOffset(form.type)) {
                    Fail(context,
                         Signature(form.type) + " has no full name to hold " + Quoted(member));
                }
            }
        }
        if (const Json* files = Member(value, "files")) {
            form.files = ReadFileUses(*files, context);
        }
        kinds_[form.id] = form.type;
        return form;
    }

    // A form that the scenario or the world defines, for a reference to point at.
    std::optional<host::FormType> KindOf(std::uint32_t formId) const {
        if (const auto found = kinds_.find(formId); found != kinds_.end()) {
            return found->second;
        }
        if (const host::Form* form = world_.FindForm(formId)) {
            return world_.KindOf(form);
        }
        return std::nullopt;
    }

    host::FormType BaseKind(std::uint32_t formId, const std::string& context, const char* what) {
        const std::optional<host::FormType> kind = KindOf(formId);
        if (!kind) {
            Fail(context, std::string(what) + " " + Hex8(formId) + " is not defined");
        }
        if (*kind == host::FormType::Reference || *kind == host::FormType::Actor) {
            Fail(context, std::string(what) + " " + Hex8(formId) + " is a reference, not a form");
        }
        return *kind;
    }

    ReferenceEntry ReadReference(const Json& value, std::size_t index) {
        std::string context = "reference #" + std::to_string(index + 1);
        if (!value.is_object()) {
            Fail(context, "must be an object");
        }
        ReferenceEntry reference;
        reference.id = ReadId(value, &context, "reference");
        CheckMembers(value,
                     {"id", "type", "base", "files", "displayName", "displayText", "leveledBase"},
                     context);
        const Json* base = Member(value, "base");
        if (base == nullptr) {
            Fail(context, "\"base\" is missing");
        }
        reference.base = FormIdValue(*base, context, "base");
        const host::FormType baseKind = BaseKind(reference.base, context, "base");

        reference.type =
            baseKind == host::FormType::Npc ? host::FormType::Actor : host::FormType::Reference;
        if (const Json* type = Member(value, "type")) {
            reference.type = static_cast<host::FormType>(FormTypeValue(*type, context));
            if (reference.type != host::FormType::Reference &&
                reference.type != host::FormType::Actor) {
                Fail(context, "\"type\" must be REFR or ACHR");
            }
        }
        if (reference.type == host::FormType::Actor && baseKind != host::FormType::Npc) {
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
                if (kind != host::FormType::Npc) {
                    Fail(context, "the leveled base must be an NPC_, not " + Signature(kind));
                }
            }
        }
        kinds_[reference.id] = reference.type;
        return reference;
    }

    const World& world_;
    std::set<std::string, FileNameOrder> fileNames_;
    std::map<FileKind, std::size_t> slots_;  // numbers taken in each loaded table
    std::map<std::uint32_t, host::FormType> kinds_;
};

// --- Building the world ---

std::vector<host::FileRecord*> FileRecords(World& world, const std::vector<FileUse>& uses) {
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

void Build(const Scenario& scenario, World& world) {
    for (const FileEntry& file : scenario.files) {
        if (file.emptySlot) {
            world.AddEmptyLoadSlot(file.kind);
        } else {
            world.AddFile(file.name, file.kind);
        }
    }
    if (scenario.fileList) {
        std::vector<host::FileRecord*> order;
        for (const std::optional<std::string>& name : *scenario.fileList) {
            order.push_back(name ? world.FindFile(*name) : nullptr);
        }
        world.SetFileListOrder(order);
    }
    for (const FormEntry& entry : scenario.forms) {
        host::Form* form = world.AddForm(entry.type, entry.id);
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
    for (const ReferenceEntry& entry : scenario.references) {
        host::Form* base = world.FindForm(entry.base);
        host::Reference* reference =
            entry.type == host::FormType::Actor
                ? &world.AddActor(entry.id, reinterpret_cast<host::Npc*>(base))->reference
                : world.AddReference(entry.id, base);
        if (entry.files) {
            world.SetFiles(&reference->form, FileRecords(world, *entry.files));
        }
        if (entry.displayNameRule == DisplayName::Text) {
            world.SetDisplayName(reference, entry.displayName);
        } else if (entry.displayNameRule == DisplayName::None) {
            world.SetNoDisplayName(reference);
        }
        if (entry.displayText) {
            world.SetDisplayText(reference, *entry.displayText);
        }
        if (entry.leveled) {
            host::Form* leveledBase =
                entry.leveledBase ? world.FindForm(*entry.leveledBase) : nullptr;
            world.SetLeveledBase(reference, reinterpret_cast<host::Npc*>(leveledBase));
        }
    }
    if (scenario.selected) {
        world.SelectInConsole(
            reinterpret_cast<host::Reference*>(world.FindForm(*scenario.selected)));
    } else {
        world.ClearConsoleSelection();
    }
}

// nlohmann's message without its "[json.exception...] " tag.
std::string ParseProblem(const nlohmann::json::parse_error& error) {
    std::string message = error.what();
    const std::size_t tagEnd = message.find("] ");
    return tagEnd != std::string::npos ? message.substr(tagEnd + 2) : message;
}

}  // namespace

bool LoadScenario(std::string_view json, World& world, std::string* error) {
    try {
        Json root;
        try {
            root = Json::parse(json);
        } catch (const nlohmann::json::parse_error& parseError) {
            throw Mistake{"not valid JSON: " + ParseProblem(parseError)};
        }
        Build(Reader(world).Read(root), world);
        return true;
    } catch (const Mistake& mistake) {
        *error = mistake.message;
        return false;
    }
}

bool LoadScenarioFile(const std::string& path, World& world, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!LoadScenario(text.str(), world, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace sim
