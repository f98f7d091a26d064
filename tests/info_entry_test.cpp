// The line helpers of the inspector against the simulated UI runtime: what a line looks like to
// the console, and that the helpers give back every reference they take.

#include "inspector/info_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_base.h"
#include "hosted_ui.h"

namespace {

using testing_support::HostedUi;

class InfoEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plugin code reaches the runtime at the host base it took at start-up.
        ASSERT_EQ(host::HostBase(), testing_support::HostedImage().Base())
            << "the hosted image must exist before the plugin code's static start-up";
        movie_ = HostedUi().CreateMovie("console");
    }

    // Nothing leaked, nothing released twice, nothing the host would refuse.
    static void ExpectCleanAudit() {
        const sim::UiAudit audit = HostedUi().Audit();
        EXPECT_TRUE(audit.Clean()) << audit.Describe();
    }

    GFxMovieView* movie_ = nullptr;
};

// A line: a plain object with "text" (the bytes as given) and then "filterFlag" (unsigned).
void ExpectLine(const sim::UiTree& line, const std::string& text, std::uint32_t flag) {
    ASSERT_EQ(line.kind, sim::UiKind::Object);
    EXPECT_FALSE(line.className.has_value()) << *line.className;
    EXPECT_TRUE(line.constructorArgs.empty());
    ASSERT_EQ(line.members.size(), 2u);
    EXPECT_EQ(line.members[0].name, "text");
    EXPECT_EQ(line.members[0].value.kind, sim::UiKind::String);
    EXPECT_EQ(line.members[0].value.text, text);
    EXPECT_EQ(line.members[1].name, "filterFlag");
    EXPECT_EQ(line.members[1].value.kind, sim::UiKind::UInt);
    EXPECT_EQ(line.members[1].value.uint32, flag);
}

struct LineCase {
    std::string text;
    std::uint32_t flag;
};

TEST_F(InfoEntryTest, AddInfoLineAppendsAPlainLineWithTextAndFilterFlag) {
    const LineCase cases[] = {
        {"Wasteland Drifter", inspector::kFilterStandard},
        {"", inspector::kFilterInactiveEffect},
        {"\xA9 100%s\t%n \x01", 0},  // bytes pass as they are, never as a format
        {std::string(259, 'w'), 0xFFFFFFFFu},
    };
    for (const auto& [text, flag] : cases) {
        GFxValue list = HostedUi().NewArray(movie_, "list");

        inspector::AddInfoLine(&list, movie_, text.c_str(), flag);

        const sim::UiTree tree = HostedUi().Read(list);
        ASSERT_EQ(tree.elements.size(), 1u) << text;
        ExpectLine(tree.elements[0], text, flag);
        HostedUi().Release(&list);
        ExpectCleanAudit();
    }
}

TEST_F(InfoEntryTest, LinesFollowEachOtherInTheOrderAdded) {
    GFxValue list = HostedUi().NewArray(movie_, "list");

    inspector::AddInfoLine(&list, movie_, "first", inspector::kFilterStandard);
    inspector::AddInfoLine(&list, movie_, "second", inspector::kFilterInactiveEffect);

    const sim::UiTree tree = HostedUi().Read(list);
    ASSERT_EQ(tree.elements.size(), 2u);
    ExpectLine(tree.elements[0], "first", inspector::kFilterStandard);
    ExpectLine(tree.elements[1], "second", inspector::kFilterInactiveEffect);
    HostedUi().Release(&list);
    ExpectCleanAudit();
}

// The member helpers on an entry the caller made, plain or display object: the host must be told
// which it is, and keeps its own reference on the string.
TEST_F(InfoEntryTest, MemberHelpersSetTheirMembersOnAnyEntry) {
    const bool displayObjects[] = {false, true};
    for (const bool isDisplayObject : displayObjects) {
        GFxValue entry = isDisplayObject ? HostedUi().NewDisplayObject(movie_, "entry")
                                         : HostedUi().NewObject(movie_, "entry");
        const std::size_t callsBefore = HostedUi().SetMemberCalls().size();

        inspector::SetStringMember(&entry, movie_, "key", "Level");
        inspector::SetFilterFlag(&entry, 7);

        const sim::UiTree tree = HostedUi().Read(entry);
        ASSERT_EQ(tree.members.size(), 2u) << isDisplayObject;
        EXPECT_EQ(tree.members[0].name, "key");
        EXPECT_EQ(tree.members[0].value.kind, sim::UiKind::String);
        EXPECT_EQ(tree.members[0].value.text, "Level");
        EXPECT_EQ(tree.members[1].name, "filterFlag");
        EXPECT_EQ(tree.members[1].value.kind, sim::UiKind::UInt);
        EXPECT_EQ(tree.members[1].value.uint32, 7u);
        const auto& calls = HostedUi().SetMemberCalls();
        ASSERT_EQ(calls.size(), callsBefore + 2);
        for (std::size_t i = callsBefore; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].isDisplayObject, isDisplayObject) << calls[i].name;
        }
        HostedUi().Release(&entry);
        ExpectCleanAudit();
    }
}

}  // namespace
