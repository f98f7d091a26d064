// The actor-values header of "GetExtraData": the actor values the actor stores, one entry per
// name in byte order, read from the simulated world through the plugin module.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game_numbers.h"
#include "listed_lines.h"

using namespace sim::game_numbers;

namespace {

using testing_support::ExpectStandardLine;
using testing_support::Lines;
using testing_support::TextOf;
using Entry = testing_support::ListedEntry;

constexpr std::uint32_t kStrength = 0x000002C2;
constexpr std::uint32_t kAgility = 0x000002C7;
constexpr std::uint32_t kAggression = 0x000002E9;

class ActorValuesSectionTest : public testing_support::ConsoleFixture {
public:  // the cases of a table change the world through the fixture
    void SetUp() override {
        ConsoleFixture::SetUp();
        master_ = World().AddFile("Fallout4.esm");
        host::Npc* base = World().AddNpc(0x00020593, "Wasteland Drifter");
        actor_ = World().AddActor(0x00012E46, base);
        World().SelectInConsole(&actor_->reference);
    }

    using ConsoleFixture::World;

    // An actor-value form from the master file.
    host::ActorValueInfo* AddActorValue(std::uint32_t formId, const char* name,
                                        host::ActorValueKind kind = actor_value_kind::kSkill) {
        host::ActorValueInfo* actorValue =
            World().AddActorValue(formId, kind, name != nullptr ? name : "");
        World().SetFiles(&actorValue->form, {master_});
        return actorValue;
    }

    // The actor stores `stored` and the game gives `current` for it.
    void Store(std::uint32_t formId, float stored, std::optional<float> current = std::nullopt) {
        World().AddStoredActorValue(actor_, formId, stored);
        if (current) {
            World().SetActorValue(actor_, World().FindForm(formId), *current);
        }
    }

    // The top-level header of the section and its entries; checks what every call must hold.
    struct Section {
        std::string header;
        const sim::UiTree* list = nullptr;
        std::vector<Entry> entries;
    };

    Section CallForSection() {
        result_ = CallOnConsole("GetExtraData");
        Section section;
        for (const sim::UiTree& line : result_.elements) {
            const std::string text = TextOf(line);
            if (text.rfind(headerLabel_ + "(", 0) == 0) {
                section.header = text;
                section.list = line.Member("extraInfo");
            }
        }
        EXPECT_FALSE(section.header.empty()) << "no actor-values header";
        if (section.list == nullptr) {
            return section;
        }
        EXPECT_EQ(section.list->kind, sim::UiKind::Array);
        for (const sim::UiTree& entry : section.list->elements) {
            ExpectStandardLine(entry);
            const sim::UiTree* sub = entry.Member("extraInfo");
            EXPECT_NE(sub, nullptr) << TextOf(entry);
            Entry seen{TextOf(entry), {}};
            if (sub != nullptr) {
                for (const sim::UiTree& line : sub->elements) {
                    ExpectStandardLine(line);
                    EXPECT_EQ(line.Member("extraInfo"), nullptr) << TextOf(line);
                    seen.lines.push_back(TextOf(line));
                }
            }
            section.entries.push_back(seen);
        }
        return section;
    }

    // Forgets the stored list, so that the next case of a table starts from none.
    void ClearStoredValues() { actor_->actorValues.count = 0; }

    std::string headerLabel_ = "actorValues";
    host::FileRecord* master_ = nullptr;
    host::Actor* actor_ = nullptr;
    sim::UiTree result_;
};

Entry Listed(const std::string& name, const std::string& type, const std::string& id,
             const std::string& base, const std::string& current,
             const std::string& mod = "Fallout4.esm") {
    return {name,
            {"name: " + name, "type: " + type, "ID: " + id, "baseValue: " + base,
             "currentValue: " + current, "mod: " + mod}};
}

// Six sub-lines per actor value: name, kind, ID, stored and current value, defining file.
TEST_P(ActorValuesSectionTest, EachActorValueHasItsSixLines) {
    AddActorValue(kStrength, "Strength", actor_value_kind::kAttribute);
    host::ActorValueInfo* endurance = AddActorValue(0x000002C4, "Endurance");
    World().SetFiles(&endurance->form, {master_, World().AddFile("Tweaks.esp")});
    Store(kStrength, 4.0f, 6.5f);
    Store(0x000002C4, 100.0f, -12.5f);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "actorValues(2) >");
    EXPECT_EQ(section.entries, (std::vector<Entry>{
                                   Listed("Endurance", "SKILL", "000002C4", "100.00", "-12.50"),
                                   Listed("Strength", "SPECIAL", "000002C2", "4.00", "6.50"),
                               }));
}

// Byte order of the names, bytes as unsigned values: upper case before lower case, the
// nameless one first, a byte from 0x80 up last; the first record of a name stays and is counted
// once.
void ExpectNamesInByteOrderFirstRecordKept(ActorValuesSectionTest& test) {
    test.AddActorValue(kStrength, "Strength");
    test.AddActorValue(kAggression, "aggression", actor_value_kind::kAiAttribute);
    test.AddActorValue(kAgility, "Agility");
    test.AddActorValue(0x00000300, "Strength");  // a second form of the same name
    test.AddActorValue(0x00000301, nullptr);
    test.AddActorValue(0x00000302, nullptr);
    test.AddActorValue(0x00000303, "Agility2");
    test.AddActorValue(0x00000304, "\xC3\x84rger");  // UTF-8, lead byte 0xC3
    test.Store(kStrength, 5.0f);
    test.Store(kAggression, 1.0f);
    test.Store(0x00000300, 9.0f);
    test.Store(0x00000304, 6.0f);
    test.Store(0x00000301, 2.0f);
    test.Store(kAgility, 3.0f);
    test.Store(0x00000302, 7.0f);
    test.Store(0x00000303, 8.0f);

    const ActorValuesSectionTest::Section section = test.CallForSection();

    EXPECT_EQ(section.header, "actorValues(6) >");
    EXPECT_EQ(section.entries, (std::vector<Entry>{
                                   Listed("", "SKILL", "00000301", "2.00", "0.00"),
                                   Listed("Agility", "SKILL", "000002C7", "3.00", "0.00"),
                                   Listed("Agility2", "SKILL", "00000303", "8.00", "0.00"),
                                   Listed("Strength", "SKILL", "000002C2", "5.00", "0.00"),
                                   Listed("aggression", "AI ATTRIBUTE", "000002E9", "1.00", "0.00"),
                                   Listed("\xC3\x84rger", "SKILL", "00000304", "6.00", "0.00"),
                               }));
}

TEST_P(ActorValuesSectionTest, NamesInByteOrderFirstRecordKept) {
    ExpectNamesInByteOrderFirstRecordKept(*this);
}

// The section keeps copies of the names as the game gives them: a game that gives every name in
// the same buffer, overwritten by the next call, changes nothing.
TEST_P(ActorValuesSectionTest, NamesAreCopiedWhenTheGameGivesThem) {
    World().GiveActorValueNamesInOneBuffer();
    ExpectNamesInByteOrderFirstRecordKept(*this);
}

// Which pairs are listed, and how their numbers are written: zero means 0.0 or -0.0 in both
// values, a NaN is not zero (and "nan" whatever its sign), a form ID must name an actor-value
// form.
TEST_P(ActorValuesSectionTest, PairsListedOrSkippedByTheirValuesAndForms) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AddActorValue(0x00000400, "Luck");
    World().AddForm(form_type::kKeyword, 0x00000401);
    const struct {
        const char* what;
        std::uint32_t formId;
        float stored;
        float current;
        std::optional<Lines> values;  // base and current as written; none: not listed
    } cases[] = {
        {"both zero", 0x00000400, 0.0f, 0.0f, std::nullopt},
        {"both negative zero", 0x00000400, -0.0f, -0.0f, std::nullopt},
        {"zero and negative zero", 0x00000400, 0.0f, -0.0f, std::nullopt},
        {"current only", 0x00000400, 0.0f, 5.0f, Lines{"0.00", "5.00"}},
        {"stored only", 0x00000400, 100.0f, 0.0f, Lines{"100.00", "0.00"}},
        {"negative zero and a value", 0x00000400, -0.0f, -12.5f, Lines{"-0.00", "-12.50"}},
        {"stored NaN", 0x00000400, nan, 0.0f, Lines{"nan", "0.00"}},
        {"current negative NaN", 0x00000400, 0.0f, -nan, Lines{"0.00", "nan"}},
        {"large values", 0x00000400, 123456789.0f, -1e10f,
         Lines{"123456792.00", "-10000000000.00"}},
        {"rounded as stored", 0x00000400, 12.345f, 0.005f, Lines{"12.35", "0.00"}},
        {"no such form", 0x00000402, 5.0f, 0.0f, std::nullopt},
        {"a form of another type", 0x00000401, 5.0f, 0.0f, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ClearStoredValues();
        World().AddStoredActorValue(actor_, testCase.formId, testCase.stored);
        if (World().KindOf(World().FindForm(testCase.formId)) == form_type::kActorValue) {
            World().SetActorValue(actor_, World().FindForm(testCase.formId), testCase.current);
        }

        const Section section = CallForSection();

        if (!testCase.values) {
            EXPECT_EQ(section.header, "actorValues(0) >");
            EXPECT_EQ(section.list, nullptr);
            continue;
        }
        EXPECT_EQ(section.header, "actorValues(1) >");
        const Lines& values = *testCase.values;
        EXPECT_EQ(section.entries,
                  (std::vector<Entry>{Listed("Luck", "SKILL", "00000400", values[0], values[1])}));
    }
}

// The shown name first; when it gives nothing or "", the stored name; else the empty name.
TEST_P(ActorValuesSectionTest, NameFromTheShownOrTheStoredName) {
    const struct {
        const char* what;
        const char* shown;   // null: the game's function gives nothing
        const char* stored;  // null: none
        const char* expected;
    } cases[] = {
        {"shown name only", "Charisma", nullptr, "Charisma"},
        {"shown name before stored name", "Charisma", "CharismaStored", "Charisma"},
        {"nothing shown", nullptr, "Intelligence", "Intelligence"},
        {"empty shown name", "", "Perception", "Perception"},
        {"no name at all", nullptr, nullptr, ""},
        {"empty stored name", "", "", ""},
    };
    std::uint32_t formId = 0x00000500;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        ClearStoredValues();
        host::ActorValueInfo* actorValue = AddActorValue(++formId, nullptr);
        if (testCase.shown != nullptr) {
            World().SetFullName(&actorValue->form, testCase.shown);
        }
        if (testCase.stored != nullptr) {
            World().SetStoredName(actorValue, testCase.stored);
        }
        Store(formId, 1.0f);

        const Section section = CallForSection();

        ASSERT_EQ(section.entries.size(), 1u);
        EXPECT_EQ(section.entries[0].text, testCase.expected);
        EXPECT_EQ(section.entries[0].lines.front(), std::string("name: ") + testCase.expected);
    }
}

// Every kind the game numbers, the two "UNKNOWN" ones and one past the table.
TEST_P(ActorValuesSectionTest, KindNamesFromTheTable) {
    const char* const names[] = {"DERIVED ATTRIBUTE", "SPECIAL",   "SKILL",   "AI ATTRIBUTE",
                                 "RESISTANCE",        "CONDITION", "UNKNOWN", "INT VALUE",
                                 "VARIABLE",          "RESOURCE",  "UNKNOWN", "UNKNOWN"};
    for (std::uint32_t kind = 0; kind < std::size(names); ++kind) {
        char name[8];
        std::snprintf(name, sizeof name, "AV%02u", kind);
        AddActorValue(0x00000600 + kind, name, static_cast<host::ActorValueKind>(kind));
        Store(0x00000600 + kind, 1.0f);
    }

    const Section section = CallForSection();

    ASSERT_EQ(section.entries.size(), std::size(names));
    for (std::size_t kind = 0; kind < std::size(names); ++kind) {
        EXPECT_EQ(section.entries[kind].lines[1], std::string("type: ") + names[kind]) << kind;
    }
}

// No file for the form: the missing value, here translated; an actor storing nothing gets a
// header at 0 without a sub-list.
TEST_P(ActorValuesSectionTest, MissingFileAndEmptyList) {
    WriteTranslationFile("[Translations]\r\nEXTRAINFO_NULL=(none)\r\nAVINFO=AV\r\n");
    headerLabel_ = "AV";
    const Section empty = CallForSection();
    EXPECT_EQ(empty.header, "AV(0) >");
    EXPECT_EQ(empty.list, nullptr);

    host::ActorValueInfo* made =
        World().AddActorValue(0xFF000A01, actor_value_kind::kVariable, "Made While Running");
    Store(made->form.formId, 0.0f, 3.0f);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "AV(1) >");
    EXPECT_EQ(section.entries, (std::vector<Entry>{Listed("Made While Running", "VARIABLE",
                                                          "FF000A01", "0.00", "3.00", "(none)")}));
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ActorValuesSectionTest);

}  // namespace
