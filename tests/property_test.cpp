// "GetBaseData" and "GetExtraData" on many generated worlds: whatever the world holds, both
// functions return, give back every UI value, hold, lock and host array they took, and answer
// with well-formed lines: texts within the text buffer, filter flags 1 (inactive effects only)
// or 2, counted headers that count their sub-lists, and kind names from the name tables or their
// fallbacks.
//
// ZL_PROPERTY_SEED=N replays one world; ZL_PROPERTY_WORLDS=N changes how many worlds a run
// builds (the seeds 1 to N).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bookkeeping.h"
#include "game_fixture.h"
#include "host/layouts/magic.h"
#include "host/layouts/references.h"
#include "ui/ui_audit.h"
#include "world/world_form_kinds.h"
#include "world/world_generator.h"
#include "world/world_items.h"

#ifndef ZL_PROPERTY_WORLDS_DEFAULT
#define ZL_PROPERTY_WORLDS_DEFAULT 500
#endif

namespace {

using testing_support::Bookkeeping;
using testing_support::Differences;
using testing_support::TakeBookkeeping;

constexpr std::size_t kLongestText = 259;
constexpr std::uint32_t kInactiveFlag = 1;
constexpr std::uint32_t kStandardFlag = 2;

// The names the plugin may show for a kind number: the game's tables as the console shows them
// with the built-in labels, and the fallbacks for numbers past them.
const std::set<std::string> kActorValueKindNames = {
    "DERIVED ATTRIBUTE", "SPECIAL", "SKILL",     "AI ATTRIBUTE", "RESISTANCE",
    "CONDITION",         "UNKNOWN", "INT VALUE", "VARIABLE",     "RESOURCE"};
const std::set<std::string> kWeaponClassNames = {"UNARMED",
                                                 "ONE-HANDED SWORD",
                                                 "ONE-HANDED DAGGER",
                                                 "ONE-HANDED AXE",
                                                 "ONE-HANDED MACE",
                                                 "TWO-HANDED SWORD",
                                                 "TWO-HANDED AXE",
                                                 "BOW",
                                                 "STAFF",
                                                 "GUN",
                                                 "GRENADE",
                                                 "MINE",
                                                 "UNDEFINED"};
const std::set<std::string> kDamageNames = {"DAMAGE",          "PHYSICAL DAMAGE", "POISON DAMAGE",
                                            "FIRE DAMAGE",     "ENERGY DAMAGE",   "FROST DAMAGE",
                                            "RADIATION DAMAGE"};
const std::set<std::string> kResistNames = {"RESIST",          "PHYSICAL RESIST", "POISON RESIST",
                                            "FIRE RESIST",     "ENERGY RESIST",   "FROST RESIST",
                                            "RADIATION RESIST"};
// The labels of an item's own lines; any other label there names a damage or resistance kind.
const std::set<std::string> kItemLineLabels = {"name",   "ID",     "type",      "class", "ammo",
                                               "speed",  "range",  "accuracy",  "value", "weight",
                                               "health", "charge", "slotIndex", "mod"};

bool IsFormTypeName(std::string_view name) {
    if (name == "????") {
        return true;
    }
    std::uint8_t type = 0;
    return sim::ParseFormTypeSignature(name, &type);
}

// The seed being run, named on stderr when the process dies of it (a sanitizer report or a
// crash ends the process before any assertion can name it).
volatile std::uint64_t g_currentSeed = 0;

void NameTheSeed() {
    char line[64] = "\nzephyrlens property test: died on world seed ";
    std::size_t length = std::strlen(line);
    char digits[24];
    std::size_t count = 0;
    std::uint64_t seed = g_currentSeed;
    do {
        digits[count++] = static_cast<char>('0' + seed % 10);
        seed /= 10;
    } while (seed != 0);
    while (count > 0) {
        line[length++] = digits[--count];
    }
    line[length++] = '\n';
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
}

void NameTheSeedAndDie(int signal) {
    NameTheSeed();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Each sanitizer runtime loaded (one per sanitizer with some compilers) keeps its own death
// callback; a build without them has none and the signals name the seed.
int CallBackFromSanitizers(dl_phdr_info* object, std::size_t, void*) {
    if (object->dlpi_name == nullptr || *object->dlpi_name == '\0') {
        return 0;
    }
    void* library = dlopen(object->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return 0;
    }
    using SetDeathCallback = void (*)(void (*)());
    if (const auto set =
            reinterpret_cast<SetDeathCallback>(dlsym(library, "__sanitizer_set_death_callback"))) {
        set(&NameTheSeed);
    }
    dlclose(library);
    return 0;
}

void NameTheSeedOnDeath() {
    dl_iterate_phdr(&CallBackFromSanitizers, nullptr);
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
        std::signal(signal, &NameTheSeedAndDie);
    }
}

std::optional<std::uint64_t> EnvironmentNumber(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::strtoull(value, nullptr, 0);
}

std::vector<std::uint64_t> Seeds() {
    if (const auto seed = EnvironmentNumber("ZL_PROPERTY_SEED")) {
        return {*seed};
    }
    const std::uint64_t count =
        EnvironmentNumber("ZL_PROPERTY_WORLDS").value_or(ZL_PROPERTY_WORLDS_DEFAULT);
    std::vector<std::uint64_t> seeds;
    for (std::uint64_t seed = 1; seed <= count; ++seed) {
        seeds.push_back(seed);
    }
    return seeds;
}

std::string Hex(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex << std::uppercase << value;
    return out.str();
}

// Where a line stands, for what its texts may hold.
enum class Place {
    Plain,
    Named,
    Effects,
    EffectLines,
    ActorValues,
    ActorValueLines,
    Equipment,
    Item
};

const char* PlaceName(Place place) {
    switch (place) {
        case Place::Plain:
            return "a plain line";
        case Place::Named:
            return "a perk or faction";
        case Place::Effects:
            return "an active effect";
        case Place::EffectLines:
            return "a line of an active effect";
        case Place::ActorValues:
            return "an actor value";
        case Place::ActorValueLines:
            return "a line of an actor value";
        case Place::Equipment:
            return "an equipped item";
        case Place::Item:
            return "a line of an equipped item";
    }
    return "";
}

// The place of the lines under a line of `place`.
Place LinesUnder(Place place) {
    switch (place) {
        case Place::Effects:
            return Place::EffectLines;
        case Place::ActorValues:
            return Place::ActorValueLines;
        case Place::Equipment:
            return Place::Item;
        default:
            return Place::Plain;
    }
}

// Collects every broken rule of one answer.
class LineChecker {
public:
    void CheckExtraData(const sim::UiTree& answer) {
        if (answer.kind != sim::UiKind::Array) {
            Problem("GetExtraData answered " + std::to_string(static_cast<int>(answer.kind)) +
                    ", not an array");
            return;
        }
        const std::pair<const char*, Place> counted[] = {{"perks(", Place::Named},
                                                         {"factions(", Place::Named},
                                                         {"activeEffects(", Place::Effects},
                                                         {"actorValues(", Place::ActorValues},
                                                         {"equipments(", Place::Equipment}};
        for (const sim::UiTree& entry : answer.elements) {
            Place children = Place::Plain;
            const std::string text = TextOf(entry);
            for (const auto& [label, place] : counted) {
                if (text.rfind(label, 0) == 0) {
                    children = place;
                    CheckCount(entry, text, label);
                }
            }
            CheckEntry(entry, Place::Plain, children);
        }
    }

    void CheckBaseData(const sim::UiTree& answer) {
        if (answer.kind != sim::UiKind::Object) {
            Problem("GetBaseData answered no object");
            return;
        }
        for (const char* member : {"refFormType", "baseFormType"}) {
            const sim::UiTree* type = answer.Member(member);
            if (type == nullptr || !IsFormTypeName(type->text)) {
                Problem(std::string(member) +
                        " is not a form type name: " + (type ? type->text : "(none)"));
            }
        }
    }

    const std::string& Problems() const { return problems_; }

private:
    static std::string TextOf(const sim::UiTree& entry) {
        const sim::UiTree* text = entry.Member("text");
        return text != nullptr ? text->text : std::string();
    }
    static std::string_view ValueAfter(std::string_view text, std::string_view label) {
        return text.substr(label.size());
    }

    void Problem(const std::string& problem) { problems_ += problem + "\n"; }

    // "label(N) >": N is the length of the header's sub-list, 0 without one.
    void CheckCount(const sim::UiTree& header, const std::string& text, std::string_view label) {
        const std::string suffix = ") >";
        if (text.size() < label.size() + suffix.size() ||
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
            Problem("counted header without its count: " + text);
            return;
        }
        const std::string number =
            text.substr(label.size(), text.size() - label.size() - suffix.size());
        const sim::UiTree* list = header.Member("extraInfo");
        const std::size_t listed = list != nullptr ? list->elements.size() : 0;
        if (number != std::to_string(listed)) {
            Problem("header " + text + " lists " + std::to_string(listed) + " lines");
        }
    }

    void CheckEntry(const sim::UiTree& entry, Place place, Place children) {
        if (entry.kind != sim::UiKind::Object) {
            Problem("a line that is no object");
            return;
        }
        const std::string text = TextOf(entry);
        const sim::UiTree* textMember = entry.Member("text");
        if (textMember != nullptr) {
            if (textMember->kind != sim::UiKind::String) {
                Problem("a text that is no string");
            }
            // A perk's, faction's or effect's own line is its name as the game holds it, passed
            // through unformatted; every other text goes through the text buffer.
            if (text.size() > kLongestText && place != Place::Named && place != Place::Effects) {
                Problem("a text of " + std::to_string(text.size()) + " characters at " +
                        PlaceName(place) + ": " + text.substr(0, 40) + "...");
            }
        } else if (entry.Member("key") == nullptr || entry.Member("value") == nullptr) {
            Problem("a line with neither a text nor a key and value");
        }
        const sim::UiTree* list = entry.Member("extraInfo");
        CheckFlag(entry, text, place, list);
        CheckNames(text, place);
        if (list == nullptr) {
            return;
        }
        if (list->kind != sim::UiKind::Array) {
            Problem("extraInfo of " + text + " is no array");
            return;
        }
        for (const sim::UiTree& child : list->elements) {
            CheckEntry(child, children, LinesUnder(children));
        }
        if (place == Place::Equipment) {
            CheckItemLines(*list);
        }
    }

    // Flag 2, or 1 on the line of an inactive effect and only there.
    void CheckFlag(const sim::UiTree& entry, const std::string& text, Place place,
                   const sim::UiTree* list) {
        const sim::UiTree* flag = entry.Member("filterFlag");
        if (flag == nullptr || flag->kind != sim::UiKind::UInt) {
            Problem("line without an unsigned filterFlag: " + text);
            return;
        }
        bool inactive = false;
        if (place == Place::Effects && list != nullptr) {
            for (const sim::UiTree& line : list->elements) {
                inactive = inactive || TextOf(line) == "Inactive: true";
            }
        }
        const std::uint32_t expected = inactive ? kInactiveFlag : kStandardFlag;
        if (flag->uint32 != expected) {
            Problem("line " + text + " has filterFlag " + std::to_string(flag->uint32) + ", not " +
                    std::to_string(expected));
        }
    }

    // A line that shows a kind by name shows a table entry or its fallback.
    void CheckNames(const std::string& text, Place place) {
        const auto check = [&](std::string_view label, const auto& isName) {
            if (text.rfind(label, 0) == 0 && !isName(std::string(ValueAfter(text, label)))) {
                Problem("line " + text + " names no known kind");
            }
        };
        const auto formType = [](const std::string& name) { return IsFormTypeName(name); };
        const auto in = [](const std::set<std::string>& names) {
            return [&names](const std::string& name) { return names.contains(name); };
        };
        switch (place) {
            case Place::Plain:
            case Place::Named:
            case Place::Effects:
            case Place::ActorValues:
                break;
            case Place::EffectLines:
                check("spellType: ", formType);
                break;
            case Place::ActorValueLines:
                check("type: ", in(kActorValueKindNames));
                break;
            case Place::Equipment:
                // "name(SIGNATURE)", unless a long name pushed the signature past the buffer.
                if (text.size() < kLongestText &&
                    (text.size() < 6 || text[text.size() - 6] != '(' || text.back() != ')' ||
                     !IsFormTypeName(text.substr(text.size() - 5, 4)))) {
                    Problem("item line " + text + " names no form type");
                }
                break;
            case Place::Item:
                check("type: ", formType);
                check("class: ", in(kWeaponClassNames));
                break;
        }
    }

    // An actor value's kind, and the damage or resistance kinds of an item's lines.
    void CheckItemLines(const sim::UiTree& list) {
        std::string type;
        for (const sim::UiTree& line : list.elements) {
            const std::string text = TextOf(line);
            if (text.rfind("type: ", 0) == 0) {
                type = text.substr(6);
            }
        }
        for (const sim::UiTree& line : list.elements) {
            const std::string text = TextOf(line);
            const std::string label = text.substr(0, text.find(": "));
            if (kItemLineLabels.contains(label)) {
                continue;
            }
            const std::set<std::string>& names = type == "ARMO" ? kResistNames : kDamageNames;
            if (!names.contains(label)) {
                Problem("item line " + text + " of a " + type + " names no damage kind");
            }
        }
    }

private:
    std::string problems_;
};

// The UI audit looks at every value the runtime ever made, so it runs once for a batch of
// worlds: a leak or a second release stays in the runtime's records, and a dirty batch is run
// again world by world to name the seed.
constexpr std::size_t kWorldsPerAudit = 25;

std::size_t AuditFindings(const sim::UiAudit& audit) {
    return audit.leaked.size() + audit.overReleased.size() + audit.misuses.size();
}

class PropertyTest : public testing_support::RuntimeFixture {
protected:
    // Builds the world of `seed` and calls both functions on it; false after a broken rule.
    bool RunWorld(std::uint64_t seed) {
        sim::Game& game = GetGame();
        sim::World& world = game.ResetWorld();
        sim::GenerateWorld(seed, world);
        const bool selected = world.SelectedReference() != nullptr;
        const Bookkeeping before = TakeBookkeeping(game);

        const sim::UiTree base = game.CallNative(console_, "GetBaseData");
        const sim::UiTree extra = game.CallNative(console_, "GetExtraData");

        const std::string changed = Differences(before, TakeBookkeeping(game));
        EXPECT_EQ(changed, "") << "the calls left the game's bookkeeping changed";

        LineChecker checker;
        if (!selected) {
            EXPECT_TRUE(sim::LeftAsPassed(base)) << "GetBaseData answered with nothing selected";
            EXPECT_TRUE(sim::LeftAsPassed(extra)) << "GetExtraData answered with nothing selected";
        } else {
            checker.CheckBaseData(base);
            if (!sim::LeftAsPassed(extra)) {
                checker.CheckExtraData(extra);
            }
        }
        EXPECT_EQ(checker.Problems(), "");
        return !HasFailure();
    }

    // False, naming the first seed whose calls left a UI value leaked or released twice, when
    // the batch did.
    bool AuditBatch(const std::vector<std::uint64_t>& batch) {
        sim::UiRuntime& ui = GetGame().Ui();
        std::size_t findings = AuditFindings(ui.Audit());
        if (findings == findingsBefore_) {
            return true;
        }
        findings = findingsBefore_ = AuditFindings(ui.Audit());
        for (const std::uint64_t seed : batch) {
            RunWorld(seed);
            const sim::UiAudit audit = ui.Audit();
            if (AuditFindings(audit) > findings) {
                ADD_FAILURE() << "world seed " << seed << " (replay: ZL_PROPERTY_SEED=" << seed
                              << "): " << audit.Describe();
                return false;
            }
        }
        ADD_FAILURE() << "a batch of worlds left the UI runtime unclean, none of them alone: "
                      << ui.Audit().Describe();
        return false;
    }

    void Run() {
        NameTheSeedOnDeath();
        StartPlugin();
        console_ = GetGame().SetUpMovie("Console");
        findingsBefore_ = AuditFindings(GetGame().Ui().Audit());
        const std::vector<std::uint64_t> seeds = Seeds();
        std::vector<std::uint64_t> batch;
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            SCOPED_TRACE("world seed " + std::to_string(seeds[i]) +
                         " (replay: ZL_PROPERTY_SEED=" + std::to_string(seeds[i]) + ")");
            g_currentSeed = seeds[i];
            if (!RunWorld(seeds[i])) {
                return;
            }
            batch.push_back(seeds[i]);
            if (batch.size() == kWorldsPerAudit || i + 1 == seeds.size()) {
                if (!AuditBatch(batch)) {
                    return;
                }
                batch.clear();
            }
        }
    }

private:
    sim::PluginMovie console_;
    std::size_t findingsBefore_ = 0;
};

TEST_P(PropertyTest, BothFunctionsKeepTheirRulesOnGeneratedWorlds) {
    Run();
}

// What a world holds, as far as a replay needs it to be the same: its files, every form at its
// address with its kind and name, and the selection.
std::string Digest(sim::World& world) {
    std::ostringstream out;
    for (const host::FileRecord* file : world.FileList()) {
        out << "file " << (file ? file->name : "(none)") << "\n";
    }
    for (host::Form* form : world.Forms()) {
        const host::FullNameComponent* name = world.FullNameOf(form);
        out << Hex(form->formId) << " at " << form << " kind "
            << static_cast<int>(*world.KindOf(form)) << " type " << static_cast<int>(form->formType)
            << " name " << (name ? sim::PooledStringText(name->name) : "(none)") << "\n";
    }
    out << "selected " << world.SelectedReference() << "\n";
    return out.str();
}

// A failing seed is worth only what its replay shows: the same seed builds the same world, at
// the same addresses, whatever was built before it.
TEST_P(PropertyTest, TheSameSeedBuildsTheSameWorld) {
    StartGame();
    const std::uint64_t seeds[] = {7, 12345};
    sim::GenerateWorld(seeds[0], GetGame().ResetWorld());
    const std::string first = Digest(GetGame().GetWorld());
    sim::GenerateWorld(seeds[1], GetGame().ResetWorld());
    const std::string other = Digest(GetGame().GetWorld());
    sim::GenerateWorld(seeds[0], GetGame().ResetWorld());

    EXPECT_EQ(Digest(GetGame().GetWorld()), first);
    EXPECT_NE(other, first);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(PropertyTest);

}  // namespace
