// "GetBaseData": the short description of the reference selected in the console, read from the
// simulated world through the plugin module.

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "console_fixture.h"
#include "game_numbers.h"

using namespace sim::game_numbers;

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;

Members StringMembers(const sim::UiTree& tree) {
    Members members;
    for (const sim::UiMember& member : tree.members) {
        EXPECT_EQ(member.value.kind, sim::UiKind::String) << member.name;
        members.emplace_back(member.name, member.value.text);
    }
    return members;
}

std::string Address(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(object)));
    return text;
}

class GetBaseDataTest : public testing_support::ConsoleFixture {
protected:
    // Calls "GetBaseData" on the console.
    sim::UiTree Call() {
        const sim::UiTree result = CallOnConsole("GetBaseData");
        // The movie reads a plain object: one made with a class name, even "", is another thing.
        EXPECT_FALSE(result.className.has_value()) << "class \"" << *result.className << '"';
        return result;
    }

    std::vector<std::string> ExpectedTraceLines() const {
        return TraceLines("Zephyrlens_GetBaseData::Invoke");
    }

    // The "refDefineModName" answer for a reference of that form ID, selected now.
    std::string DefiningFileOfReference(host::Reference* reference) {
        World().SelectInConsole(reference);
        const sim::UiTree result = Call();
        const sim::UiTree* member = result.Member("refDefineModName");
        return member != nullptr ? member->text : "(missing)";
    }
};

// A placed actor chosen by a leveled list: the base members describe the chosen base, the
// reference members the reference; the base's files are its first and its last.
TEST_P(GetBaseDataTest, LeveledActorIsDescribedWithTheBaseItsListChose) {
    host::FileRecord* master = World().AddFile("Fallout4.esm");
    World().AddFile("DLCRobot.esm");
    host::FileRecord* mod = World().AddFile("ZephyrTweaks.esp");
    host::Npc* drifter = World().AddNpc(0x00020593, "Wasteland Drifter");
    World().SetFiles(&drifter->form, {master, mod});
    host::Npc* madeByList = World().AddNpc(0xFF000A2C, "Leveled Drifter");
    host::Actor* actor = World().AddActor(0x00012E46, madeByList);
    World().SetFiles(&actor->reference.form, {master});
    World().SetLeveledBase(&actor->reference, drifter);
    World().SetDisplayName(&actor->reference, "Drifter \"Ace\"");
    World().SelectInConsole(&actor->reference);

    const sim::UiTree result = Call();

    ASSERT_EQ(result.kind, sim::UiKind::Object);
    EXPECT_EQ(StringMembers(result), (Members{
                                         {"refFormID", "00012E46"},
                                         {"refFormType", "ACHR"},
                                         {"baseFormID", "00020593"},
                                         {"baseFormType", "NPC_"},
                                         {"refName", "Drifter \"Ace\""},
                                         {"baseName", "Wasteland Drifter"},
                                         {"baseDefineModName", "Fallout4.esm"},
                                         {"refDefineModName", "Fallout4.esm"},
                                         {"refMemory", Address(actor)},
                                         {"baseLastChangeModName", "ZephyrTweaks.esp"},
                                     }));
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
    EXPECT_EQ(World().DestroyCalls(&actor->reference), 0);
}

// Without a leveled base the reference's own base is described; names that are missing or empty
// leave their members out, and a form made at run time has no file.
TEST_P(GetBaseDataTest, PlainReferenceWithoutNamesOrFiles) {
    World().AddFile("Fallout4.esm");
    host::Form* junk = World().AddForm(form_type::kMiscItem, 0x00000014);
    host::Reference* reference = World().AddReference(0xFF000801, junk);
    World().SelectInConsole(reference);

    const sim::UiTree result = Call();

    EXPECT_EQ(StringMembers(result), (Members{
                                         {"refFormID", "FF000801"},
                                         {"refFormType", "REFR"},
                                         {"baseFormID", "00000014"},
                                         {"baseFormType", "MISC"},
                                         {"baseDefineModName", "Fallout4.esm"},
                                         {"refDefineModName", "undefined"},
                                         {"refMemory", Address(reference)},
                                         {"baseLastChangeModName", "Fallout4.esm"},
                                     }));
}

// Leveled-creature data whose base is not set leaves the reference's own base described.
TEST_P(GetBaseDataTest, LeveledDataWithoutABaseDescribesTheOwnBase) {
    host::FileRecord* master = World().AddFile("Fallout4.esm");
    host::Npc* own = World().AddNpc(0x00001000, "Own Base");
    World().SetFiles(&own->form, {master});
    host::Actor* actor = World().AddActor(0x00001001, own);
    World().SetLeveledBase(&actor->reference, nullptr);
    World().SelectInConsole(&actor->reference);

    const sim::UiTree result = Call();

    ASSERT_NE(result.Member("baseFormID"), nullptr);
    EXPECT_EQ(result.Member("baseFormID")->text, "00001000");
    ASSERT_NE(result.Member("baseName"), nullptr);
    EXPECT_EQ(result.Member("baseName")->text, "Own Base");
}

// Display text replaces the display name, even when its text is empty; an empty stored name
// gives no base name.
TEST_P(GetBaseDataTest, DisplayTextReplacesTheDisplayNameEvenWhenEmpty) {
    World().AddFile("Fallout4.esm");
    host::Npc* unnamed = World().AddNpc(0x00001000, "");
    host::Actor* shown = World().AddActor(0x00001001, unnamed);
    World().SetDisplayName(&shown->reference, "Display name");
    World().SetDisplayText(&shown->reference, "");
    World().SelectInConsole(&shown->reference);

    const sim::UiTree result = Call();

    EXPECT_EQ(result.Member("refName"), nullptr);
    EXPECT_EQ(result.Member("baseName"), nullptr);
    ASSERT_NE(result.Member("refFormID"), nullptr);
}

TEST_P(GetBaseDataTest, DisplayTextThroughLinkedNamesIsShown) {
    World().AddFile("Fallout4.esm");
    host::Npc* npc = World().AddNpc(0x00001000, "");
    World().SetFullName(&npc->form, World().MakeLinkedString("Linked Name", 2));
    host::Actor* actor = World().AddActor(0x00001001, npc);
    World().SetDisplayText(&actor->reference, World().MakeLinkedString("Shown Text", 1));
    World().SelectInConsole(&actor->reference);

    const sim::UiTree result = Call();

    ASSERT_NE(result.Member("refName"), nullptr);
    EXPECT_EQ(result.Member("refName")->text, "Shown Text");
    ASSERT_NE(result.Member("baseName"), nullptr);
    EXPECT_EQ(result.Member("baseName")->text, "Linked Name");
}

// The runtime 1.10.26 build asks the full-name component for its text; the 1.9.4 build reads
// the stored name.
TEST_P(GetBaseDataTest, BaseNameComesFromTheNameOperationOrTheStoredName) {
    World().AddFile("Fallout4.esm");
    host::Npc* npc = World().AddNpc(0x00001000, "Stored Name");
    World().SetShownFullName(&npc->form, "Shown Name");
    host::Actor* actor = World().AddActor(0x00001001, npc);
    World().SetNoDisplayName(&actor->reference);
    World().SelectInConsole(&actor->reference);

    const sim::UiTree result = Call();

    ASSERT_NE(result.Member("baseName"), nullptr);
    EXPECT_EQ(result.Member("baseName")->text, Is_1_9_4() ? "Stored Name" : "Shown Name");
    EXPECT_EQ(result.Member("refName"), nullptr);
}

// Nothing selected, or a handle that no longer names a reference: the result stays as passed.
TEST_P(GetBaseDataTest, NothingSelectedLeavesTheResultAsPassed) {
    World().AddFile("Fallout4.esm");
    World().ClearConsoleSelection();

    EXPECT_TRUE(sim::LeftAsPassed(Call()));
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
}

TEST_P(GetBaseDataTest, StaleSelectionLeavesTheResultAsPassed) {
    World().AddFile("Fallout4.esm");
    host::Reference* gone = World().AddReference(0x00001001, &World().AddNpc(0x1000, "N")->form);
    World().SelectInConsole(gone);
    World().InvalidateHandle(gone);

    EXPECT_TRUE(sim::LeftAsPassed(Call()));
    EXPECT_EQ(World().CountWord(gone), sim::World::kInitialCountWord);
    EXPECT_EQ(LinesOfTheCall(), ExpectedTraceLines());
}

// The call's own count is given back; when it was the last one, the game's destroy runs.
TEST_P(GetBaseDataTest, ReleasingTheLastCountDestroysTheReference) {
    World().AddFile("Fallout4.esm");
    host::Reference* reference =
        World().AddReference(0x00001001, &World().AddNpc(0x1000, "N")->form);
    World().SetCountWord(reference, 0x12340000);  // upper bits are not part of the count
    World().SelectInConsole(reference);

    Call();

    EXPECT_EQ(World().CountWord(reference), 0x12340000u);
    EXPECT_EQ(World().DestroyCalls(reference), 1);
}

// Which file defines a form: its own file list first (the very record, else the first record of
// the same identity, so per-thread copies count), else its form ID's load-order byte, with light
// files numbered apart on 1.10.26. 1.9.4 searches its fixed table of loaded files, not the list
// of all files, which also holds the files the game did not load.
TEST_P(GetBaseDataTest, DefiningFileByFileListThenByFormId) {
    World().AddEmptyFileListNode();  // a node without a record comes first in the list of files
    host::FileRecord* master = World().AddFile("Fallout4.esm");
    host::FileRecord* mod = World().AddFile("Mod.esp");
    World().AddEmptyLoadSlot();  // load order 2
    World().AddFile("Light0.esl", sim::FileKind::Light);
    World().AddEmptyLoadSlot(sim::FileKind::Light);  // light 1 (1.9.4: load order 4)
    host::FileRecord* light2 = World().AddFile("Light2.esl", sim::FileKind::Light);
    // Not loaded: both carry the same compile index, and the first comes first in the list.
    World().AddFile("Inactive1.esp", sim::FileKind::Inactive);
    host::FileRecord* inactive2 = World().AddFile("Inactive2.esp", sim::FileKind::Inactive);
    host::Form* base = &World().AddNpc(0x00000100, "Base")->form;
    World().SetFiles(base, {master});

    const struct {
        const char* what;
        std::uint32_t formId;
        std::vector<host::FileRecord*> files;  // empty: no file list at all
        bool emptyList;
        const char* runtime_1_10_26;
        const char* runtime_1_9_4;  // no light files there: they load as regular files
    } cases[] = {
        {"listed as a per-thread copy",
         0x00000801,
         {World().MakeThreadCopy(mod)},
         false,
         "Mod.esp",
         "Mod.esp"},
        {"listed first, not by load order", 0x00000802, {mod, master}, false, "Mod.esp", "Mod.esp"},
        {"empty list: load-order byte", 0x01000803, {}, true, "Mod.esp", "Mod.esp"},
        {"no list: load-order byte", 0x00000804, {}, false, "Fallout4.esm", "Fallout4.esm"},
        {"load-order byte past the files", 0x09000805, {}, false, "undefined", "undefined"},
        {"load-order byte at an empty slot", 0x02000806, {}, false, "undefined", "undefined"},
        {"light file by its number", 0xFE002807, {}, false, "Light2.esl", "undefined"},
        {"light number at an empty light slot", 0xFE001808, {}, false, "undefined", "undefined"},
        {"light number past the light files", 0xFE005809, {}, false, "undefined", "undefined"},
        {"made at run time, whatever its list",
         0xFF00080A,
         {master},
         false,
         "undefined",
         "undefined"},
        {"the very record before another of its identity",
         0x0000080B,
         {inactive2},
         false,
         "Inactive2.esp",
         "Fallout4.esm"},
        {"a copy of an inactive file: the first of its identity",
         0x0100080C,
         {World().MakeThreadCopy(inactive2)},
         false,
         "Inactive1.esp",
         "Mod.esp"},
        {"a copy of a light file: its light number tells it apart",
         0x0000080D,
         {World().MakeThreadCopy(light2)},
         false,
         "Light2.esl",
         "Light2.esl"},
        {"a record whose identity no file has: load-order byte",
         0x0100080E,
         {World().MakeFileRecord("Elsewhere.esp", 0x40)},
         false,
         "Mod.esp",
         "Mod.esp"},
        {"a record with a loaded compile index but another light number",
         0x0000080F,
         {World().MakeFileRecord("Mod.esp", 1, 3)},
         false,
         "Fallout4.esm",
         "Mod.esp"},
    };
    std::vector<host::Reference*> references;
    for (const auto& testCase : cases) {
        host::Reference* reference = World().AddReference(testCase.formId, base);
        if (!testCase.files.empty() || testCase.emptyList) {
            World().SetFiles(&reference->form, testCase.files);
        }
        references.push_back(reference);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(DefiningFileOfReference(references[i]),
                  Is_1_9_4() ? cases[i].runtime_1_9_4 : cases[i].runtime_1_10_26)
            << cases[i].what;
    }
}

// With a full load order, a light form whose light file is missing falls to the last regular
// slot (1.10.26); on 1.9.4 its load-order byte indexes that same slot.
TEST_P(GetBaseDataTest, FullLoadOrderSendsUnknownLightFormsToTheLastRegularSlot) {
    for (int index = 0; index < 255; ++index) {
        World().AddFile("File" + std::to_string(index) + ".esp");
    }
    host::Form* base = &World().AddNpc(0x00000100, "Base")->form;
    host::Reference* reference = World().AddReference(0xFE003801, base);

    EXPECT_EQ(DefiningFileOfReference(reference), "File254.esp");
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(GetBaseDataTest);

}  // namespace
