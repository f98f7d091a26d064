// The perks header of "GetExtraData": one entry per record the game's perk walk reports, each
// opening into name, ID, level, rank and file; and the simulated perk walk the plugin relies on.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "host/calling_convention.h"
#include "image/host_image.h"
#include "listed_lines.h"
#include "runtime_printer.h"
#include "world/scenario.h"
#include "world/world.h"

namespace {

using testing_support::ExpectStandardEntries;
using testing_support::HeaderOf;
using testing_support::Lines;
using testing_support::ListedEntries;
using testing_support::TextOf;
using PerkLines = testing_support::ListedEntry;
using Process = sim::World::ActorProcess;

// Checks the perks header that "GetExtraData" builds, then the simulated perk walk underneath it.
// The first fixture selects one actor with process data; its tests add perk records to the world,
// run the command and compare the header's text and entries with what the records should give.
// Scenario tests fill the same world from JSON instead. The later walk tests leave the plugin out
// and call the walk at its address in the host image with a visitor of their own, so a fault in
// the walk can be told apart from one in the plugin.
class PerksSectionTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        master_ = World().AddFile("Fallout4.esm");
        host::Npc* base = World().AddNpc(0x00020593, "Wasteland Drifter");
        actor_ = World().AddActor(0x00012E46, base);
        // The walk runs only for an actor with process data. Without this every header here would
        // read "perks(0) >", whatever records were added.
        World().SetActorProcess(actor_, Process::WithData);
        // The command is called without naming a reference, so the selection decides whose perks
        // are listed.
        World().SelectInConsole(&actor_->reference);
    }

    // Makes the perk form and gives it master_ as its file, so its "mod" line reads Fallout4.esm.
    // The actor does not have the perk until AddPerkRecord is called. Tests that need a perk
    // without a file call World().AddPerk directly.
    host::Perk* AddPerk(std::uint32_t formId, const char* name, std::uint8_t level) {
        host::Perk* perk = World().AddPerk(formId, name, level);
        World().SetFiles(&perk->form, {master_});
        return perk;
    }

    // The perks header of a fresh call, which must be there.
    sim::UiTree CallForHeader() {
        const sim::UiTree result = CallOnConsole("GetExtraData");
        const sim::UiTree* header = HeaderOf(result, headerLabel_);
        // This is EXPECT because GoogleTest's ASSERT macros work only in functions returning void.
        // On a miss the caller gets an empty tree, so its own checks fail without a null pointer
        // being read. The header is returned by value because the searched tree is local to this
        // call.
        EXPECT_NE(header, nullptr) << "no perks header";
        return header != nullptr ? *header : sim::UiTree{};
    }

    // The text CallForHeader searches for. It starts as the built-in label, so a test that
    // translates PERKINFO must change it too, or no header is found.
    std::string headerLabel_ = "perks";
    host::FileRecord* master_ = nullptr;
    host::Actor* actor_ = nullptr;
};

// The walk's order, not the form IDs': repeats kept, records without a perk neither listed nor
// counted, even between perks; level and rank read as unsigned bytes; eight-digit IDs.
TEST_P(PerksSectionTest, OneEntryPerReportedPerkInTheWalksOrder) {
    host::Perk* gunNut = AddPerk(0x0004A0B5, "Gun Nut", 25);
    // Level 200 here and rank 255 below lie beyond the signed byte range: read as signed they
    // would print as -56 and -1.
    host::Perk* strongBack = AddPerk(0x00012E45, "Strong Back", 200);
    host::Perk* lone = AddPerk(0x0001D2F0, "Lone Wanderer", 0);
    World().AddPerkRecord(actor_, gunNut, 2);
    World().AddPerkRecord(actor_, nullptr, 4);
    World().AddPerkRecord(actor_, strongBack, 255);
    World().AddPerkRecord(actor_, nullptr, 1);
    World().AddPerkRecord(actor_, lone, 1);
    World().AddPerkRecord(actor_, gunNut, 3);

    const sim::UiTree header = CallForHeader();

    // Six records less the two without a perk give 4. The repeated Gun Nut counts twice, once with
    // rank 2 and once with rank 3.
    EXPECT_EQ(TextOf(header), "perks(4) >");
    EXPECT_EQ(
        ListedEntries(header),
        (std::vector<PerkLines>{
            {"Gun Nut",
             {"name: Gun Nut", "ID: 0004A0B5", "level: 25", "rank: 2", "mod: Fallout4.esm"}},
            {"Strong Back",
             {"name: Strong Back", "ID: 00012E45", "level: 200", "rank: 255", "mod: Fallout4.esm"}},
            {"Lone Wanderer",
             {"name: Lone Wanderer", "ID: 0001D2F0", "level: 0", "rank: 1", "mod: Fallout4.esm"}},
            {"Gun Nut",
             {"name: Gun Nut", "ID: 0004A0B5", "level: 25", "rank: 3", "mod: Fallout4.esm"}},
        }));
    ASSERT_NE(header.Member("extraInfo"), nullptr);
    ExpectStandardEntries(*header.Member("extraInfo"));
    // One walk must yield both the count and the entries; walking once to count and again to list
    // would make this 2.
    EXPECT_EQ(World().PerkWalks(), 1);
}

// A perk with an empty name, one without a name whose load-order byte is past the files, and one
// made while the game ran, which no file defines: the missing value, empty with the built-in
// labels.
TEST_P(PerksSectionTest, MissingNamesAndFilesReadAsTheMissingValue) {
    host::Perk* empty = AddPerk(0x0000BEEF, "", 7);
    World().SetFullName(&empty->form, "");
    World().AddPerkRecord(actor_, empty, 1);
    // World().AddPerk skips the fixture's helper, so master_ is not set as the file and only the
    // form ID is left to lead to one.
    World().AddPerkRecord(actor_, World().AddPerk(0x0900F00D, {}, 1), 0);
    World().AddPerkRecord(actor_, World().AddPerk(0xFF000A01, "Made Here", 2), 9);

    EXPECT_EQ(
        ListedEntries(CallForHeader()),
        (std::vector<PerkLines>{
            {"", {"name: ", "ID: 0000BEEF", "level: 7", "rank: 1", "mod: Fallout4.esm"}},
            {"", {"name: ", "ID: 0900F00D", "level: 1", "rank: 0", "mod: "}},
            {"Made Here", {"name: Made Here", "ID: FF000A01", "level: 2", "rank: 9", "mod: "}},
        }));
}

// Each line takes its label's translated text, and the missing value its translated text.
TEST_P(PerksSectionTest, TranslatedLabelsAndMissingValue) {
    // Labels missing from the file, such as "name" and "ID", keep their built-in text.
    // EXTRAINFO_MOD is present but empty, and that counts as a translation: its line becomes ":
    // Fallout4.esm", with nothing before the colon.
    WriteTranslationFile(
        "[Translations]\r\nEXTRAINFO_NULL=(none)\r\nPERKINFO_LEVEL=Stufe\r\nPERKINFO_RANK=Rang\r\n"
        "EXTRAINFO_MOD=\r\nPERKINFO=Perks\r\n");
    headerLabel_ = "Perks";
    World().AddPerkRecord(actor_, AddPerk(0x0000BEEF, "", 7), 1);
    World().AddPerkRecord(actor_, World().AddPerk(0x0900F00D, {}, 1), 0);

    const sim::UiTree header = CallForHeader();

    EXPECT_EQ(TextOf(header), "Perks(2) >");
    EXPECT_EQ(
        ListedEntries(header),
        (std::vector<PerkLines>{
            {"(none)", {"name: (none)", "ID: 0000BEEF", "Stufe: 7", "Rang: 1", ": Fallout4.esm"}},
            {"(none)", {"name: (none)", "ID: 0900F00D", "Stufe: 1", "Rang: 0", ": (none)"}},
        }));
}

// Without process data, or with nothing to list, the header reads 0 and opens into nothing; only
// the missing process data keeps the walk from running.
TEST_P(PerksSectionTest, NoProcessDataOrNoPerksGiveAnEmptyHeader) {
    host::Perk* perk = AddPerk(0x0004A0B5, "Gun Nut", 25);
    const struct {
        const char* what;
        Process process;
        std::vector<host::Perk*> records;
        int walks;
    } cases[] = {
        {"no process", Process::None, {perk}, 0},
        {"a process without its data", Process::WithoutData, {perk}, 0},
        {"no perks", Process::WithData, {}, 1},
        {"only records without a perk", Process::WithData, {nullptr, nullptr}, 1},
    };
    // Raised before each use, so the cases get actors 00013001 to 00013004 and no case sees the
    // records of another.
    std::uint32_t actorId = 0x00013000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has an actor of its own, selected in turn.
        host::Actor* actor =
            World().AddActor(++actorId, reinterpret_cast<host::Npc*>(actor_->reference.baseForm));
        World().SetActorProcess(actor, c.process);
        // The records go in after the process state is set. The first two cases expect no walk, so
        // they also rely on AddPerkRecord leaving that state as it is.
        for (host::Perk* record : c.records) {
            World().AddPerkRecord(actor, record, 1);
        }
        World().SelectInConsole(&actor->reference);
        // The world's counter keeps running across the cases, so each case compares the difference
        // and not the total.
        const int walksBefore = World().PerkWalks();

        const sim::UiTree header = CallForHeader();

        EXPECT_EQ(TextOf(header), "perks(0) >");
        // An empty header has no "extraInfo" member at all, rather than one with an empty list.
        EXPECT_EQ(header.Member("extraInfo"), nullptr);
        EXPECT_EQ(World().PerkWalks() - walksBefore, c.walks);
    }
}

// A scenario's perks reach the header as the world's do; perks without process data show nothing.
TEST_P(PerksSectionTest, ScenarioPerksAndProcessData) {
    const std::string forms =
        R"({"forms": [{"id": "0001D1C4", "type": "NPC_"},
                      {"id": "0004A0B5", "type": "PERK", "name": "Gun Nut", "level": 200,
                       "files": ["Fallout4.esm"]}]})";
    // Both cases share these three records. The middle one has no perk, so two entries are
    // expected, with ranks 255 and 0 at the two ends of the byte range.
    const std::string perks = R"("perks": [{"perk": "0004A0B5", "rank": 255}, {"perk": null,
                                           "rank": 1}, {"perk": "0004A0B5", "rank": 0}])";
    const struct {
        const char* what;
        std::string id;
        std::string actor;
        std::vector<PerkLines> expected;
    } cases[] = {
        {"perks give process data",
         "0010B2C5",
         R"({"id": "0010B2C5", "base": "0001D1C4", )" + perks + "}",
         {{"Gun Nut",
           {"name: Gun Nut", "ID: 0004A0B5", "level: 200", "rank: 255", "mod: Fallout4.esm"}},
          {"Gun Nut",
           {"name: Gun Nut", "ID: 0004A0B5", "level: 200", "rank: 0", "mod: Fallout4.esm"}}}},
        {"taken away",
         "0010B2C6",
         R"({"id": "0010B2C6", "base": "0001D1C4", "processData": false, )" + perks + "}",
         {}},
    };
    std::string error;
    // The forms are loaded once and the references case by case. Loading adds to the world, which
    // is how a later reference finds its base 0001D1C4 and the perk.
    ASSERT_TRUE(sim::LoadScenario(forms, World(), &error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json =
            R"({"references": [)" + c.actor + R"(], "selected": ")" + c.id + R"("})";
        ASSERT_TRUE(sim::LoadScenario(json, World(), &error)) << error;
        EXPECT_EQ(ListedEntries(CallForHeader()), c.expected);
    }
}

// Perk members in the wrong place or of the wrong shape are named in one line.
TEST_P(PerksSectionTest, ScenarioPerkMistakes) {
    // An unclosed piece of JSON: each case puts "{" before it and its references after it. The
    // KYWD form stands in for a perk of the wrong type, and the STAT form is a base that makes its
    // reference a REFR and not an ACHR.
    const std::string forms =
        R"("forms": [{"id": "0001D1C4", "type": "NPC_"}, {"id": "00000100", "type": "KYWD"},
                     {"id": "0004A0B5", "type": "PERK"}, {"id": "00000200", "type": "STAT"}],)";
    const struct {
        std::string json;
        std::string error;
    } cases[] = {
        {R"({"forms": [{"id": "0004A0B5", "type": "PERK", "level": 256}]})",
         "form 0004A0B5: \"level\" must be a whole number from 0 to 255, not 256"},
        {R"({"forms": [{"id": "00000200", "type": "STAT", "level": 1}]})",
         "form 00000200: STAT has no \"level\""},
        {"{" + forms + R"("references": [{"id": "0010B2C5", "base": "00000200", "perks": []}]})",
         "reference 0010B2C5: a REFR has no \"perks\": only an ACHR has one"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4", "processData": 1}]})",
         "reference 0010B2C5: \"processData\" must be true or false, not 1"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4",
                                "perks": [{"perk": "00000100", "rank": 1}]}]})",
         "reference 0010B2C5: entry 1 of \"perks\": perk 00000100 is KYWD, not PERK"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4",
                                "perks": [{"perk": "0004A0B5", "rank": 255},
                                          {"perk": null, "rank": -1}]}]})",
         "reference 0010B2C5: entry 2 of \"perks\": \"rank\" must be a whole number from 0 to "
         "255, not -1"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4",
                                "perks": [{"perk": "0004A0B5"}]}]})",
         "reference 0010B2C5: entry 1 of \"perks\" needs \"perk\" and \"rank\""},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4", "perks": ["0004A0B5"]}]})",
         "reference 0010B2C5: entry 1 of \"perks\" must be {\"perk\": form ID or null, \"rank\": "
         "0-255}, not \"0004A0B5\""},
        {"{" + forms + R"("references": [{"id": "0010B2C5", "base": "0001D1C4", "perks": {}}]})",
         "reference 0010B2C5: \"perks\" must be an array, not {}"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::LoadScenario(c.json, World(), &error)) << c.json;
        // The whole message is compared, so its wording and the entry numbers, which count from 1,
        // are fixed here.
        EXPECT_EQ(error, c.error) << c.json;
    }
    // Several of the failed scenarios define this perk correctly before their mistake. Finding no
    // such form shows that a failed load leaves none of its forms behind.
    EXPECT_EQ(World().FindForm(0x0004A0B5), nullptr);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(PerksSectionTest);

// The simulated perk walk: the visitor's slot 0 once per record, in order, until it answers 0;
// anything the game would misread stops the process with one line.
class PerkWalkTest : public ::testing::TestWithParam<sim::Runtime> {
protected:
    using Walk = void(HOSTCALL*)(host::Actor*, void*);

    // Finds the function by adding the runtime's offset to the image's base, then calls it with
    // the host's calling convention. The visitor is an untyped pointer so that tests can also pass
    // null or an object of the wrong shape.
    void WalkPerks(host::Actor* actor, void* visitor) const {
        reinterpret_cast<Walk>(image_.Base() + image_.Column().VisitActorPerks)(actor, visitor);
    }

    sim::HostImage image_{GetParam()};
    // Must stay below image_: members are built in the order they are declared, and the world is
    // constructed from the image.
    sim::World world_{image_};
};

// A visitor of the game's shape that records what it is handed and answers as told.
struct RecordingVisitor {
    // Must stay the first member, because the walk takes the start of the visitor as the pointer
    // to its function table, as for a C++ object with virtual functions.
    const void* const* table = kTable;
    std::vector<const host::PerkRank*> seen;
    // 1 asks for the next record and 0 ends the walk; any other value stops the process.
    std::uint32_t answer = 1;

    static std::uint32_t HOSTCALL Visit(RecordingVisitor* self, const host::PerkRank* record) {
        // Keeps the pointer and not a copy, so tests can check that the world's own records were
        // handed over.
        self->seen.push_back(record);
        return self->answer;
    }
    static inline const void* const kTable[] = {reinterpret_cast<const void*>(&Visit)};
};

TEST_P(PerkWalkTest, HandsEachRecordInOrderUntilTheVisitorAnswersZero) {
    host::Actor* actor = world_.AddActor(0x00012E46, world_.AddNpc(0x00020593));
    host::Perk* perk = world_.AddPerk(0x0004A0B5, "Gun Nut", 25);
    world_.AddPerkRecord(actor, perk, 2);
    world_.AddPerkRecord(actor, nullptr, 4);
    world_.AddPerkRecord(actor, perk, 200);
    const std::vector<host::PerkRank*>& records = world_.PerkRecordsOf(actor);

    RecordingVisitor all;
    WalkPerks(actor, &all);
    EXPECT_EQ(all.seen, (std::vector<const host::PerkRank*>(records.begin(), records.end())));
    ASSERT_EQ(records.size(), 3u);
    // The walk does hand over records without a perk. Leaving them out of the header is the
    // plugin's work.
    EXPECT_EQ(records[1]->perk, nullptr);
    EXPECT_EQ(static_cast<std::uint8_t>(records[2]->rank), 200);

    RecordingVisitor first;
    first.answer = 0;
    WalkPerks(actor, &first);
    // The record that is answered with 0 has already been seen, so a visitor that stops at once
    // still holds one record.
    EXPECT_EQ(first.seen, (std::vector<const host::PerkRank*>{records[0]}));
    // The walk that ended early counts as well.
    EXPECT_EQ(world_.PerkWalks(), 2);
}

TEST_P(PerkWalkTest, StopsOnWhatTheGameWouldMisread) {
    host::Npc* base = world_.AddNpc(0x00020593);
    host::Actor* actor = world_.AddActor(0x00012E46, base);
    world_.AddPerkRecord(actor, world_.AddPerk(0x0004A0B5), 1);
    host::Reference* door = world_.AddReference(0x00001001, nullptr);
    RecordingVisitor visitor;
    RecordingVisitor answersTwo;
    answersTwo.answer = 2;
    // Passing this variable's address gives a visitor that is not null itself but whose table
    // pointer is.
    const void* noTable = nullptr;

    const struct {
        const char* name;
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {"a reference", [&] { WalkPerks(reinterpret_cast<host::Actor*>(door), &visitor); },
         ".* is not an actor of the world"},
        {"an actor base", [&] { WalkPerks(reinterpret_cast<host::Actor*>(base), &visitor); },
         ".* is not an actor of the world"},
        {"a null visitor", [&] { WalkPerks(actor, nullptr); }, "a null visitor"},
        {"a visitor without a table", [&] { WalkPerks(actor, &noTable); },
         "the visitor .* has no table"},
        {"an answer of 2", [&] { WalkPerks(actor, &answersTwo); },
         "the visitor answered 2, not 0 or 1"},
    };
    for (const auto& c : cases) {
        // GoogleTest runs each death check in a child process, so the world survives for the next
        // case. The anchors tie the pattern to the start and end of the error output, and ".*" in
        // a case's line covers the part that varies.
        EXPECT_DEATH(c.call(), std::string("^simulated game: VisitActorPerks: ") + c.line + "\n$")
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, PerkWalkTest, ::testing::ValuesIn(sim::kRuntimes),
                         ::testing_support::RuntimeTestName);

}  // namespace
