// The active-effects header of "GetExtraData": the effects in the actor's active-effect list, in
// the game's order, read from the simulated world through the plugin module.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game_numbers.h"
#include "listed_lines.h"

using namespace sim::game_numbers;

namespace {

using testing_support::Lines;
using testing_support::TextOf;

// Gives the entry's "filterFlag" and checks on the way that it is there and unsigned. The checks
// do not stop the test, so a missing flag is recorded as a failure and read as 0, which matches
// neither of the flags the tests expect, 1 and 2.
std::uint32_t FlagOf(const sim::UiTree& entry) {
    const sim::UiTree* flag = entry.Member("filterFlag");
    EXPECT_NE(flag, nullptr) << TextOf(entry);
    if (flag == nullptr) {
        return 0;
    }
    EXPECT_EQ(flag->kind, sim::UiKind::UInt) << TextOf(entry);
    return flag->uint32;
}

// An effect's entry as the console shows it.
struct Entry {
    std::string text;
    std::uint32_t flag = 0;
    Lines lines;
    // Lets EXPECT_EQ compare whole vectors of entries: text, flag and sub-lines, in order.
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry.
// A failed comparison then shows entries as "Poison" flag 1 { "name: Poison" ... } instead of raw
// bytes.
void PrintTo(const Entry& entry, std::ostream* out) {
    *out << '"' << entry.text << "\" flag " << entry.flag << " {";
    for (const std::string& line : entry.lines) {
        *out << " \"" << line << '"';
    }
    *out << " }";
}

// Each test starts with one master file and one selected actor that has been given no effects. A
// test adds forms with the helpers, attaches them to the actor through World(), and then reads the
// section back with CallForSection().
class ActiveEffectsSectionTest : public testing_support::ConsoleFixture {
public:  // the cases of a table change the world through the fixture
    void SetUp() override {
        ConsoleFixture::SetUp();
        master_ = World().AddFile("Fallout4.esm");
        base_ = World().AddNpc(0x00020593, "Wasteland Drifter");
        actor_ = World().AddActor(0x00012E46, base_);
        World().SelectInConsole(&actor_->reference);
    }

    using ConsoleFixture::World;

    // A null name leaves the full name unset, which is a different case from setting it to "". The
    // form starts out with the master as its only file; a test that needs other files calls
    // SetFiles again afterwards.
    host::MagicEffect* AddMagicEffect(std::uint32_t formId, const char* name) {
        auto* effect =
            reinterpret_cast<host::MagicEffect*>(World().AddForm(form_type::kMagicEffect, formId));
        if (name != nullptr) {
            World().SetFullName(&effect->form, name);
        }
        World().SetFiles(&effect->form, {master_});
        return effect;
    }

    // Spells, potions and enchantments go through the same layout here; only the form type
    // differs, and it decides the "spellType" line: SPEL, ALCH or ENCH.
    host::MagicItem* AddMagicItem(std::uint32_t formId, const char* name,
                                  host::FormType type = form_type::kSpell) {
        auto* item = reinterpret_cast<host::MagicItem*>(World().AddForm(type, formId));
        if (name != nullptr) {
            World().SetFullName(&item->form, name);
        }
        World().SetFiles(&item->form, {master_});
        return item;
    }

    // The entries are copies, but `list` points into result_ and holds only until the next
    // CallForSection(). A null `list` means the header has no sub-list at all, which the tests
    // tell apart from a sub-list with nothing in it.
    struct Section {
        std::string header;
        const sim::UiTree* list = nullptr;
        std::vector<Entry> entries;
    };

    // Calls "GetExtraData", picks the section's header out of the top-level lines by its label,
    // and copies the entries below it. What must hold for each entry is checked here, so the tests
    // compare only the contents.
    Section CallForSection() {
        // Kept in the fixture and not in a local, because section.list points into this tree after
        // the return.
        result_ = CallOnConsole("GetExtraData");
        Section section;
        for (const sim::UiTree& line : result_.elements) {
            const std::string text = TextOf(line);
            // True only when the text starts with the label and an opening bracket, as
            // "activeEffects(2) >" does. The bracket keeps out a longer label that merely begins
            // the same way.
            if (text.rfind(headerLabel_ + "(", 0) == 0) {
                section.header = text;
                section.list = line.Member("extraInfo");
                EXPECT_EQ(FlagOf(line), 2u);
            }
        }
        EXPECT_FALSE(section.header.empty()) << "no active-effects header";
        // No failure in itself: a header at 0 may come without a sub-list, and the test decides
        // whether that was expected.
        if (section.list == nullptr) {
            return section;
        }
        EXPECT_EQ(section.list->kind, sim::UiKind::Array);
        for (const sim::UiTree& entry : section.list->elements) {
            Entry seen{TextOf(entry), FlagOf(entry), {}};
            const sim::UiTree* sub = entry.Member("extraInfo");
            EXPECT_NE(sub, nullptr) << seen.text;
            if (sub != nullptr) {
                for (const sim::UiTree& line : sub->elements) {
                    // Sub-lines carry 2 even below an entry flagged 1, so an inactive effect
                    // changes the flag of its own entry only.
                    EXPECT_EQ(FlagOf(line), 2u) << TextOf(line);
                    seen.lines.push_back(TextOf(line));
                }
            }
            section.entries.push_back(seen);
        }
        return section;
    }

    // Must match the label the plugin writes. A test that translates EFFECTINFO has to change this
    // too, or no header is found.
    std::string headerLabel_ = "activeEffects";
    host::FileRecord* master_ = nullptr;
    host::Npc* base_ = nullptr;
    host::Actor* actor_ = nullptr;
    sim::UiTree result_;
};

// Two effects, the second inactive and applied by nothing: the first has thirteen sub-lines, the
// second eight; the second entry alone is flagged 1, its sub-lines 2.
TEST_P(ActiveEffectsSectionTest, ActiveAndInactiveEffectsWithTheirLines) {
    host::ActorValueInfo* health =
        reinterpret_cast<host::ActorValueInfo*>(World().HealthActorValue());
    host::MagicEffect* restore = AddMagicEffect(0x00024056, "Restore Health");
    restore->primaryActorValue = health;
    host::MagicEffect* poison = AddMagicEffect(0x0001F3A2, "Poison");
    // Set in both flag words because the two runtimes read different ones; the same expected lines
    // then serve for both.
    poison->form.flags = effect_flags::kDetrimental;
    poison->effectFlags = effect_flags::kDetrimental;
    host::MagicItem* stimpak = AddMagicItem(0x00023736, "Stimpak", form_type::kPotion);
    // With two files on the form, the expected "spellMod" is the first one, Fallout4.esm, and not
    // the last.
    World().SetFiles(&stimpak->form, {master_, World().AddFile("Tweaks.esp")});

    host::ActiveEffect* first = World().AddActiveEffect(actor_, restore, stimpak);
    first->elapsedSeconds = 3.5f;
    first->duration = 10.0f;
    // Written with two decimals as 12.35: the nearest float lies slightly above 12.345, so it
    // rounds up.
    first->magnitude = 12.345f;
    host::ActiveEffect* second = World().AddActiveEffect(actor_, poison);
    second->elapsedSeconds = -1.0f;
    second->magnitude = 1e6f;
    // The inactive bit is what turns the entry's flag from 2 to 1 and the "Inactive" line to true.
    // The effect has no actor value and no magic item, so one and four lines drop out: 13 become
    // 8.
    second->flags = active_effect_flags::kInactive | active_effect_flags::kDispelled;

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "activeEffects(2) >");
    EXPECT_EQ(
        section.entries,
        (std::vector<Entry>{
            {"Restore Health",
             2,
             {"name: Restore Health", "ID: 00024056", "mod: Fallout4.esm", "elapsed: 3.50",
              "duration: 10.00", "magnitude: 12.35", "Inactive: false", "detrimental: false",
              "modifiedActorValue: Health", "spellName: Stimpak", "spellID: 00023736",
              "spellType: ALCH", "spellMod: Fallout4.esm"}},
            {"Poison",
             1,
             {"name: Poison", "ID: 0001F3A2", "mod: Fallout4.esm", "elapsed: -1.00",
              "duration: 0.00", "magnitude: 1000000.00", "Inactive: true", "detrimental: true"}},
        }));
}

// Null entries, an effect without an effect item and an effect item without a magic effect are
// skipped and not counted; the list's in-use count ends where it began.
TEST_P(ActiveEffectsSectionTest, SkippedEntriesAndTheInUseCount) {
    host::MagicEffect* effect = AddMagicEffect(0x00000E01, "Fortify");
    const struct {
        const char* what;
        std::vector<const char*> entries;  // "effect", "null", "no item", "no effect"
        const char* header;
        // An actor whose entries are all skipped still gets a sub-list, an empty one, so 0 and
        // none are different expectations.
        std::optional<std::size_t> listed;  // none: no sub-list at all
    } cases[] = {
        {"no list", {}, "activeEffects(0) >", std::nullopt},
        {"an empty list", {"make"}, "activeEffects(0) >", std::nullopt},
        {"every entry skipped", {"null", "no item", "no effect"}, "activeEffects(0) >", 0},
        {"null between valid ones", {"effect", "null", "effect"}, "activeEffects(2) >", 2},
        {"skipped ones first and last",
         {"no effect", "effect", "no item", "effect", "null"},
         "activeEffects(2) >",
         2},
    };
    // Raised before each use, so each case has an actor of its own and no effects left over from
    // the case before.
    std::uint32_t actorId = 0x00012E50;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        actor_ = World().AddActor(++actorId, base_);
        World().SelectInConsole(&actor_->reference);
        // The copy into a std::string makes the comparisons below compare text; on the const char*
        // entries they would compare addresses.
        for (const std::string kind : testCase.entries) {
            // Creates the list without putting anything in it, to tell an empty list from no list.
            if (kind == "make") {
                World().MakeActiveEffectList(actor_);
            } else if (kind == "effect") {
                World().AddActiveEffect(actor_, effect);
            } else if (kind == "null") {
                World().AddNullActiveEffect(actor_);
            } else if (kind == "no item") {
                World().AddActiveEffectWithoutItem(actor_);
            } else {
                // The effect item exists here, but its magic effect is null.
                World().AddActiveEffect(actor_, nullptr);
            }
        }
        host::ActiveEffectList* list = World().ActiveEffectListOf(actor_);
        if (list != nullptr) {
            // Starting above zero shows that the plugin undoes its own increment, 3 to 4 and back
            // to 3, and does not simply reset the count to 0.
            list->inUse = 3;  // the game is walking it too
        }

        const Section section = CallForSection();

        EXPECT_EQ(section.header, testCase.header);
        if (list != nullptr) {
            EXPECT_EQ(list->inUse, 3);
        }
        // Asks whether a value is present, not whether it is zero: a case with 0 goes on to the
        // checks below.
        if (!testCase.listed) {
            EXPECT_EQ(section.list, nullptr);
            continue;
        }
        ASSERT_NE(section.list, nullptr);
        ASSERT_EQ(section.entries.size(), *testCase.listed);
        for (const Entry& entry : section.entries) {
            EXPECT_EQ(entry.text, "Fortify");
        }
    }
}

// While the plugin walks the list its in-use count is one higher; the count of effects is read
// again at each step, so an effect the game adds during the walk is listed too.
TEST_P(ActiveEffectsSectionTest, InUseRaisedDuringTheWalkAndCountReadAtEachStep) {
    host::MagicEffect* effect = AddMagicEffect(0x00000E01, "Fortify");
    host::MagicEffect* late = AddMagicEffect(0x00000E02, "Late");
    World().AddActiveEffect(actor_, effect);
    host::ActiveEffectList* list = World().ActiveEffectListOf(actor_);
    std::vector<int> seen;
    World().SetMagicEffectCastWitness([&] {
        seen.push_back(list->inUse);
        // Only the first call adds an effect. As the count is read again at each step, adding one
        // on each call would keep the walk from ending.
        if (seen.size() == 1) {
            World().AddActiveEffect(actor_, late);
        }
    });

    const Section section = CallForSection();

    // One call per effect, the late one included, each seeing the count raised from 0 to 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
    EXPECT_EQ(list->inUse, 0);
    EXPECT_EQ(section.header, "activeEffects(2) >");
    ASSERT_EQ(section.entries.size(), 2u);
    EXPECT_EQ(section.entries[1].text, "Late");
    World().SetMagicEffectCastWitness(nullptr);
}

// Names that are missing or empty read as the missing value, here translated; the modified actor
// value's name falls back to its stored name and its line goes when both are empty.
TEST_P(ActiveEffectsSectionTest, MissingNamesFilesAndActorValueNames) {
    WriteTranslationFile("[Translations]\r\nEXTRAINFO_NULL=(none)\r\nEFFECTINFO=AE\r\n");
    headerLabel_ = "AE";
    host::ActorValueInfo* storedOnly =
        World().AddActorValue(0x000002EB, actor_value_kind::kResistance);
    // An empty shown name counts as missing, so the line falls back to the stored "RadResist".
    World().SetFullName(&storedOnly->form, "");
    World().SetStoredName(storedOnly, "RadResist");
    host::ActorValueInfo* nameless =
        World().AddActorValue(0x000002EC, actor_value_kind::kResistance);
    World().SetStoredName(nameless, "");

    host::MagicEffect* unnamed = AddMagicEffect(0x00000E10, nullptr);
    unnamed->primaryActorValue = storedOnly;
    host::MagicEffect* noFile = AddMagicEffect(0x09000E11, "Far Away");
    // Takes away the master that AddMagicEffect put on the form; "mod" then reads as the missing
    // value while the ID is still written in full.
    World().SetFiles(&noFile->form, {});
    noFile->primaryActorValue = nameless;
    host::MagicItem* enchantment = AddMagicItem(0x00000E20, nullptr, form_type::kEnchantment);
    // Named "" where the enchantment has a null name: both must give "spellName: (none)".
    host::MagicItem* unfiled = AddMagicItem(0x09000E21, "", form_type::kSpell);
    World().SetFiles(&unfiled->form, {});
    // Neither a shown name nor a stored one: the stored name is null, not empty.
    host::ActorValueInfo* neverNamed =
        World().AddActorValue(0x000002ED, actor_value_kind::kResistance);
    host::MagicEffect* nullStored = AddMagicEffect(0x00000E12, "Null Stored");
    nullStored->primaryActorValue = neverNamed;
    World().AddActiveEffect(actor_, unnamed, enchantment);
    World().AddActiveEffect(actor_, noFile, unfiled);
    World().AddActiveEffect(actor_, nullStored, enchantment);

    const Section section = CallForSection();

    EXPECT_EQ(section.header, "AE(3) >");
    // Only the first entry has a "modifiedActorValue" line. The other two have twelve lines
    // instead of thirteen, since a missing actor-value name drops the line and does not write
    // "(none)".
    EXPECT_EQ(
        section.entries,
        (std::vector<Entry>{
            {"(none)",
             2,
             {"name: (none)", "ID: 00000E10", "mod: Fallout4.esm", "elapsed: 0.00",
              "duration: 0.00", "magnitude: 0.00", "Inactive: false", "detrimental: false",
              "modifiedActorValue: RadResist", "spellName: (none)", "spellID: 00000E20",
              "spellType: ENCH", "spellMod: Fallout4.esm"}},
            {"Far Away",
             2,
             {"name: Far Away", "ID: 09000E11", "mod: (none)", "elapsed: 0.00", "duration: 0.00",
              "magnitude: 0.00", "Inactive: false", "detrimental: false", "spellName: (none)",
              "spellID: 09000E21", "spellType: SPEL", "spellMod: (none)"}},
            {"Null Stored",
             2,
             {"name: Null Stored", "ID: 00000E12", "mod: Fallout4.esm", "elapsed: 0.00",
              "duration: 0.00", "magnitude: 0.00", "Inactive: false", "detrimental: false",
              "spellName: (none)", "spellID: 00000E20", "spellType: ENCH",
              "spellMod: Fallout4.esm"}},
        }));
}

// Runtime 1.10.26 reads "detrimental" from the magic effect's form flags, runtime 1.9.4 from its
// own effect flags.
TEST_P(ActiveEffectsSectionTest, DetrimentalFromTheRuntimesOwnFlags) {
    // The first two rows set the bit in one word only and so tell the runtimes apart. The last
    // sets all bits except 0x4, showing that no other bit makes an effect detrimental.
    const struct {
        std::uint32_t formFlags;
        std::uint32_t effectFlags;
        bool detrimental_1_10_26;
        bool detrimental_1_9_4;
    } cases[] = {
        {0x4, 0x0, true, false},
        {0x0, 0x4, false, true},
        {0x4, 0x4, true, true},
        {0xFFFFFFFB, 0xFFFFFFFB, false, false},
    };
    std::uint32_t formId = 0x00000F00;
    for (const auto& testCase : cases) {
        host::MagicEffect* effect = AddMagicEffect(++formId, "Effect");
        effect->form.flags = testCase.formFlags;
        effect->effectFlags = testCase.effectFlags;
        World().AddActiveEffect(actor_, effect);
    }

    const Section section = CallForSection();

    // Stops the test on a wrong count, since the loop below indexes the entries by case number.
    ASSERT_EQ(section.entries.size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const bool expected =
            Is_1_9_4() ? cases[index].detrimental_1_9_4 : cases[index].detrimental_1_10_26;
        // Index 7 is the eighth sub-line, after name, ID, mod, elapsed, duration, magnitude and
        // Inactive. A line added before "detrimental" would shift it.
        EXPECT_EQ(section.entries[index].lines[7],
                  std::string("detrimental: ") + (expected ? "true" : "false"))
            << index;
    }
}

// The TEST_P cases above run only through this instantiation, once for each runtime.
ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(ActiveEffectsSectionTest);

}  // namespace
