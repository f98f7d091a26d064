/*
 * Checks the tables that turn numbers into names: form types, actor value types, weapon types,
 * damage types and resist types. Lookups take any 32-bit number and give a fallback text past the
 * end of a table. The form type table is also compared with the simulated game's own numbering.
 * Damage and resist names can be replaced while the program runs, so their tests use a fixture
 * that restores the built-in names; the other tests only read.
 */
#include "labels/name_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "world/world_form_kinds.h"

namespace {

using labels::ActorValueTypeName;
using labels::DamageTypeName;
using labels::FormTypeName;
using labels::ResistTypeName;
using labels::WeaponTypeName;

struct NumberedName {
    std::uint32_t number;
    const char* name;
};

TEST(FormTypeNames, NamesRecordSignaturesByTheGamesNumbering) {
    const NumberedName cases[] = {
        {0, "NONE"}, {1, "TES4"}, {43, "WEAP"}, {45, "NPC_"}, {64, "REFR"}, {158, "OVIS"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_STREQ(FormTypeName(number), name) << "form type " << number;
    }
}

// The game's numbering, as the simulated game keeps its own copy of it: every entry must agree.
TEST(FormTypeNames, EveryEntryMatchesTheGamesSignatureForThatNumber) {
    // The cast to eight bits below loses nothing while the count is at most 256. Comparing as
    // string_view compares the characters, not the addresses.
    for (std::uint32_t formType = 0; formType < labels::kFormTypeCount; ++formType) {
        EXPECT_EQ(std::string_view(FormTypeName(formType)),
                  sim::FormTypeSignature(static_cast<std::uint8_t>(formType)))
            << "form type " << formType;
    }
    // The table ends where the game's types end.
    EXPECT_FALSE(sim::FormTypeSignature(labels::kFormTypeCount - 1).empty());
    // With the line above, this pins the count from both sides: a table one entry short would find
    // a signature here, and one entry too long would fail the line before.
    EXPECT_TRUE(sim::FormTypeSignature(labels::kFormTypeCount).empty());
}

TEST(FormTypeNames, EveryEntryIsADistinctFourCharacterSignature) {
    std::set<std::string> seen;
    for (std::uint32_t formType = 0; formType < labels::kFormTypeCount; ++formType) {
        const std::string name = FormTypeName(formType);
        EXPECT_EQ(name.size(), 4u) << "form type " << formType << " is \"" << name << '"';
        // insert gives false in second when the name is already in the set, so the message names
        // the later of two equal entries.
        EXPECT_TRUE(seen.insert(name).second) << "form type " << formType << " repeats " << name;
    }
}

TEST(ActorValueTypeNames, NamesKindsIncludingBothUnknownEntries) {
    // Kinds 6 and 10 share one text, so a name can't be turned back into its number. That text is
    // also the fallback, which is why the past-the-end test starts at 11.
    const NumberedName cases[] = {
        {0, "DERIVED ATTRIBUTE"}, {1, "SPECIAL"},  {5, "CONDITION"}, {6, "UNKNOWN"},
        {7, "INT VALUE"},         {9, "RESOURCE"}, {10, "UNKNOWN"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_STREQ(ActorValueTypeName(number), name) << "kind " << number;
    }
}

TEST(WeaponTypeNames, NamesZeroToElevenAndCallsEverythingElseUndefined) {
    // 11 and 12 are the two sides of the boundary. 0xFFFFFFFF is -1 when read as signed, so a
    // signed "less than 12" check would let it through and index before the table.
    const NumberedName cases[] = {
        {0, "UNARMED"},    {1, "ONE-HANDED SWORD"}, {9, "GUN"},         {11, "MINE"},
        {12, "UNDEFINED"}, {13, "UNDEFINED"},       {255, "UNDEFINED"}, {0xFFFFFFFFu, "UNDEFINED"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_STREQ(WeaponTypeName(number), name) << "weapon type " << number;
    }
}

TEST(NameTables, NumbersPastATableGiveItsFallbackText) {
    // Each list begins with the first number past its table: 159 after form type 158, 11 after
    // kind 10, 7 after damage kind 6.
    for (const std::uint32_t number : {159u, 255u, 0xFFFFFFFFu}) {
        EXPECT_STREQ(FormTypeName(number), "????") << number;
    }
    for (const std::uint32_t number : {11u, 255u, 0xFFFFFFFFu}) {
        EXPECT_STREQ(ActorValueTypeName(number), "UNKNOWN") << number;
    }
    for (const std::uint32_t number : {7u, 255u, 0xFFFFFFFFu}) {
        EXPECT_STREQ(DamageTypeName(number), "DAMAGE") << number;
        EXPECT_STREQ(ResistTypeName(number), "RESIST") << number;
    }
}

// The damage and resist tables are shared state: put back the built-in names after each test.
class DamageAndResistNames : public ::testing::Test {
protected:
    // Starts at 1 because replacements of entry 0 are ignored, so it can't have changed. The
    // built-in names are kept apart from the current ones, which makes them usable as the source
    // here.
    void TearDown() override {
        for (std::size_t i = 1; i < labels::kDamageTypeCount; ++i) {
            labels::ReplaceDamageTypeName(i, labels::DamageTypeBuiltInName(i));
            labels::ReplaceResistTypeName(i, labels::ResistTypeBuiltInName(i));
        }
    }
};

TEST_F(DamageAndResistNames, StartWithTheirBuiltInNames) {
    // The position in each array is the kind number, so FIRE is 3 in both. Both arrays need
    // kDamageTypeCount entries, or the loop below reads past their end.
    const char* const damage[] = {"DAMAGE",          "PHYSICAL DAMAGE", "POISON DAMAGE",
                                  "FIRE DAMAGE",     "ENERGY DAMAGE",   "FROST DAMAGE",
                                  "RADIATION DAMAGE"};
    const char* const resist[] = {"RESIST",          "PHYSICAL RESIST", "POISON RESIST",
                                  "FIRE RESIST",     "ENERGY RESIST",   "FROST RESIST",
                                  "RADIATION RESIST"};
    for (std::uint32_t kind = 0; kind < labels::kDamageTypeCount; ++kind) {
        EXPECT_STREQ(DamageTypeName(kind), damage[kind]);
        EXPECT_STREQ(ResistTypeName(kind), resist[kind]);
        EXPECT_STREQ(labels::DamageTypeBuiltInName(kind), damage[kind]);
        EXPECT_STREQ(labels::ResistTypeBuiltInName(kind), resist[kind]);
    }
}

TEST_F(DamageAndResistNames, ReplacementChangesOnlyTheNamedEntryOneToSix) {
    // The two tables get different entries on purpose: a write that landed in the wrong table
    // would show up as a changed damage name 6 or resist name 3 in the loops below.
    labels::ReplaceDamageTypeName(3, "Feuerschaden");
    labels::ReplaceResistTypeName(6, "Strahlungsresistenz");

    EXPECT_STREQ(DamageTypeName(3), "Feuerschaden");
    EXPECT_STREQ(ResistTypeName(6), "Strahlungsresistenz");
    for (std::uint32_t kind : {0u, 1u, 2u, 4u, 5u, 6u}) {
        EXPECT_STREQ(DamageTypeName(kind), labels::DamageTypeBuiltInName(kind)) << kind;
    }
    for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u}) {
        EXPECT_STREQ(ResistTypeName(kind), labels::ResistTypeBuiltInName(kind)) << kind;
    }
}

TEST_F(DamageAndResistNames, ReplacementOutsideOneToSixIsIgnored) {
    // 0 lies inside the table but is refused, 7 is the first number past it, and 1000 is far
    // outside. Reading 7 back gives the same text as entry 0.
    for (const std::size_t index : {std::size_t{0}, std::size_t{7}, std::size_t{1000}}) {
        labels::ReplaceDamageTypeName(index, "changed");
        labels::ReplaceResistTypeName(index, "changed");
    }
    EXPECT_STREQ(DamageTypeName(0), "DAMAGE");
    EXPECT_STREQ(ResistTypeName(0), "RESIST");
    EXPECT_STREQ(DamageTypeName(7), "DAMAGE");
    EXPECT_STREQ(ResistTypeName(7), "RESIST");
}

TEST_F(DamageAndResistNames, ReplacementCopiesTheTextAndMayEmptyTheEntry) {
    char text[] = "POISON %s";
    labels::ReplaceDamageTypeName(2, text);
    // A kept pointer would make the name read "XOISON %s". The percent sign also has to come back
    // as plain text.
    text[0] = 'X';
    labels::ReplaceResistTypeName(2, "");

    EXPECT_STREQ(DamageTypeName(2), "POISON %s");
    // An empty replacement is stored as it is; it doesn't bring back the built-in name or the
    // fallback.
    EXPECT_STREQ(ResistTypeName(2), "");
}

}  // namespace
