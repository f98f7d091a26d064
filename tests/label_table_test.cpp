/*
 * Checks the label table through its public functions: a label's key, its built-in text and its
 * current text, which SetLabelText replaces. Most tests walk the labels by number, from 0 up to
 * kLabelCount. Current texts outlive a single test, so the fixture copies the built-in ones back,
 * and tests that expect untouched labels can run in any order.
 */
#include "labels/label_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using labels::kLabelCount;
using labels::Label;

// The cast has no range check, so a test can also form a number just past the table.
Label LabelAt(std::size_t index) {
    return static_cast<Label>(index);
}

// The labels are shared state: put back the built-in texts after each test.
class LabelTable : public ::testing::Test {
protected:
    void TearDown() override {
        for (std::size_t i = 0; i < kLabelCount; ++i) {
            labels::SetLabelText(LabelAt(i), labels::LabelBuiltInText(LabelAt(i)));
        }
    }
};

TEST_F(LabelTable, KeysAreDistinctUpperCaseNames) {
    std::set<std::string> keys;
    for (std::size_t i = 0; i < kLabelCount; ++i) {
        const std::string key = labels::LabelKey(LabelAt(i));
        EXPECT_FALSE(key.empty()) << "label " << i;
        // npos means that no character fell outside the set; a digit or a lower-case letter in a
        // key would fail here.
        EXPECT_EQ(key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), std::string::npos) << key;
        EXPECT_TRUE(keys.insert(key).second) << key << " repeats";
    }
    EXPECT_EQ(keys.size(), kLabelCount);
}

TEST_F(LabelTable, LabelsHaveTheirKeysAndBuiltInTexts) {
    struct Case {
        Label label;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {Label::EXTRAINFO_ID, "EXTRAINFO_ID", "ID"},
        {Label::EXTRAINFO_PCLVMULT, "EXTRAINFO_PCLVMULT", "PCLevelMult"},
        {Label::EXTRAINFO_NULL, "EXTRAINFO_NULL", ""},
        {Label::POSITIONINFO, "POSITIONINFO", "positon"},
        {Label::ENCOUNTERZONEINFO_MINLEVEL, "ENCOUNTERZONEINFO_MINLEVEL", "minLevel"},
        {Label::EFFECTINFO_INACTIVE, "EFFECTINFO_INACTIVE", "Inactive"},
        {Label::EQUIPMENTINFO_WEIGHT, "EQUIPMENTINFO_WEIGHT", "weight"},
    };
    for (const auto& [label, key, text] : cases) {
        EXPECT_STREQ(labels::LabelKey(label), key);
        EXPECT_STREQ(labels::LabelBuiltInText(label), text) << key;
        // Holds only while no replacement is in force, so it relies on TearDown having run after
        // earlier tests.
        EXPECT_STREQ(labels::LabelText(label), text) << key;
    }
}

TEST_F(LabelTable, EveryLabelStartsWithItsBuiltInText) {
    for (std::size_t i = 0; i < kLabelCount; ++i) {
        EXPECT_STREQ(labels::LabelText(LabelAt(i)), labels::LabelBuiltInText(LabelAt(i)))
            << labels::LabelKey(LabelAt(i));
    }
}

TEST_F(LabelTable, SettingATextCopiesItAndLeavesLabelsWithTheSameBuiltInTextAlone) {
    char text[] = "Rang %d";
    labels::SetLabelText(Label::PERKINFO_RANK, text);
    // If the table had kept the pointer, the label would now read "Xang %d".
    text[0] = 'X';
    labels::SetLabelText(Label::EXTRAINFO_MOD, "");

    EXPECT_STREQ(labels::LabelText(Label::PERKINFO_RANK), "Rang %d");
    // Both RANK labels start as "rank", so a replacement that searched by text would have changed
    // this one too.
    EXPECT_STREQ(labels::LabelText(Label::FACTIONINFO_RANK), "rank");
    EXPECT_STREQ(labels::LabelText(Label::EXTRAINFO_MOD), "");
    EXPECT_STREQ(labels::LabelBuiltInText(Label::PERKINFO_RANK), "rank");
}

TEST_F(LabelTable, NumbersOutsideTheTableAreHarmless) {
    const Label outside = LabelAt(kLabelCount);
    labels::SetLabelText(outside, "ignored");
    EXPECT_STREQ(labels::LabelText(outside), "");
    EXPECT_STREQ(labels::LabelKey(outside), "");
    EXPECT_STREQ(labels::LabelBuiltInText(outside), "");
}

}  // namespace
