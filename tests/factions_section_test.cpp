// The factions header of "GetExtraData": the run-time faction changes merged over the base form's
// own list, one entry per faction in the order of the factions' addresses, each opening into ID,
// name, rank, merchant data and file.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "game_numbers.h"
#include "listed_lines.h"
#include "world/scenario.h"
#include "world/world.h"

using namespace sim::game_numbers;

namespace {

using testing_support::ExpectStandardEntries;
using testing_support::Lines;
using testing_support::ListedEntries;
using testing_support::TextOf;
using FactionLines = testing_support::ListedEntry;

// Each test builds factions, base lists and run-time changes in a simulated world, calls
// "GetExtraData" through the console, and compares the factions header and its entries with text
// written out in full. SetUp leaves one actor selected, so a test can add factions to its base or
// changes to its reference and read the result at once; tests that need an actor per case make and
// select their own. CallForHeader makes a new call each time, so the world has to be complete
// before it runs. The last test makes no call: it gives faulty scenarios to the loader and checks
// the error texts.
class FactionsSectionTest : public testing_support::ConsoleFixture {
protected:
    void SetUp() override {
        // An override replaces the base class's set-up, so it has to be called by hand, and before
        // World() is first used here.
        ConsoleFixture::SetUp();
        master_ = World().AddFile("Fallout4.esm");
        base_ = World().AddNpc(0x00020593, "Wasteland Drifter");
        actor_ = World().AddActor(0x00012E46, base_);
        // CallForHeader names no actor, so the selected reference decides whose factions are
        // listed. A test with another actor in mind must select that one before the call.
        World().SelectInConsole(&actor_->reference);
    }

    // Gives the faction master_ as its one file, which is why the expected entries end in "mod:
    // Fallout4.esm". A test about a missing file has to call World().AddFaction directly instead.
    host::Faction* AddFaction(std::uint32_t formId, const char* name) {
        host::Faction* faction = World().AddFaction(formId, name);
        World().SetFiles(&faction->form, {master_});
        return faction;
    }

    // The factions header of a fresh call, which must be there.
    sim::UiTree CallForHeader() {
        const sim::UiTree result = CallOnConsole("GetExtraData");
        for (const sim::UiTree& entry : result.elements) {
            // A search with rfind from position 0 can match only at the start of the text. The
            // opening bracket ends the label but leaves the count out: "factions(" finds
            // "factions(0) >" as well as "factions(3) >".
            if (TextOf(entry).rfind(headerLabel_ + "(", 0) == 0) {
                return entry;
            }
        }
        // The ASSERT macros and FAIL return without a value and so cannot be used in a function
        // that returns a tree. ADD_FAILURE records the failure and lets the caller carry on with
        // an empty tree.
        ADD_FAILURE() << "no factions header";
        return {};
    }

    // The label without its count. A test that translates the label must change this too, before
    // CallForHeader, or the header is not found.
    std::string headerLabel_ = "factions";
    host::FileRecord* master_ = nullptr;
    host::Npc* base_ = nullptr;
    host::Actor* actor_ = nullptr;
};

// The changes come first and keep their ranks; each faction once, the first rank of a list kept;
// the order is that of the factions' addresses (here the order they were made in), not their
// form IDs, names or places in the lists.
TEST_P(FactionsSectionTest, ChangesMergedOverTheBaseListInAddressOrder) {
    // Made in this order so that other sortings would give a different list: by form ID it would
    // be Atom, Traders, Raiders, and by name Atom, Raiders, Traders.
    host::Faction* raiders = AddFaction(0x000A1B85, "Raiders");
    host::Faction* traders = AddFaction(0x0001C21C, "Traders");
    host::Faction* atom = AddFaction(0x00002000, "Atom");
    // The expected list below is written for ascending addresses, so the test stops here if the
    // objects lie otherwise. The pointers are compared as integers because the order of pointers
    // to separate objects is not specified by the language.
    ASSERT_LT(reinterpret_cast<std::uintptr_t>(raiders), reinterpret_cast<std::uintptr_t>(traders));
    ASSERT_LT(reinterpret_cast<std::uintptr_t>(traders), reinterpret_cast<std::uintptr_t>(atom));
    World().AddBaseFaction(base_, atom, 5);
    World().AddBaseFaction(base_, traders, 0);
    // A pair without a faction adds no entry and does not raise the count.
    World().AddBaseFaction(base_, nullptr, 9);
    World().AddBaseFaction(base_, raiders, -1);
    World().AddBaseFaction(base_, atom, 7);  // a repeat in one list: the first rank stays
    // Traders now has rank 0 from the base and the ranks 2 and 3 from the changes. The first
    // change wins over both others, so the entry must say 2.
    World().AddFactionChange(&actor_->reference, traders, 2);
    World().AddFactionChange(&actor_->reference, traders, 3);

    const sim::UiTree header = CallForHeader();

    // Five base pairs and two changes come down to three: the null pair drops out, and the repeats
    // of Atom and Traders fold into one entry each.
    EXPECT_EQ(TextOf(header), "factions(3) >");
    EXPECT_EQ(ListedEntries(header),
              (std::vector<FactionLines>{
                  {"Raiders", {"ID: 000A1B85", "name: Raiders", "rank: -1", "mod: Fallout4.esm"}},
                  {"Traders", {"ID: 0001C21C", "name: Traders", "rank: 2", "mod: Fallout4.esm"}},
                  {"Atom", {"ID: 00002000", "name: Atom", "rank: 5", "mod: Fallout4.esm"}},
              }));
    // An ASSERT, since the next line dereferences the member and must not run on null.
    ASSERT_NE(header.Member("extraInfo"), nullptr);
    ExpectStandardEntries(*header.Member("extraInfo"));
}

// Ranks are signed bytes; the merchant lines come with a merchant container only, the vendor bit
// alone gives none.
TEST_P(FactionsSectionTest, RanksAndMerchantLines) {
    host::Form* chest = World().AddForm(form_type::kContainer, 0x0002A1C0);
    // One container serves all cases. Its own ID, 0010B2C9, is what the merchant line shows, not
    // 0002A1C0, the ID of its base form.
    host::Reference* container = World().AddReference(0x0010B2C9, chest);
    const struct {
        const char* what;
        // The cases use both ends of the signed range. Read as an unsigned byte, -128 would come
        // out as 128.
        std::int8_t rank;
        bool vendor;
        bool withContainer;
        Lines expected;
    } cases[] = {
        {"lowest rank, no merchant data",
         -128,
         false,
         false,
         {"ID: 00030001", "name: Faction", "rank: -128", "mod: Fallout4.esm"}},
        {"highest rank, vendor bit without a container",
         127,
         true,
         false,
         {"ID: 00030002", "name: Faction", "rank: 127", "mod: Fallout4.esm"}},
        {"a container without the vendor bit",
         0,
         false,
         true,
         {"ID: 00030003", "name: Faction", "rank: 0", "isMerchantFaction: false",
          "merchantContainerID: 0010B2C9", "mod: Fallout4.esm"}},
        {"a vendor with its container",
         1,
         true,
         true,
         {"ID: 00030004", "name: Faction", "rank: 1", "isMerchantFaction: true",
          "merchantContainerID: 0010B2C9", "mod: Fallout4.esm"}},
    };
    // Both counters are raised before use, so the factions get 00030001 to 00030004, as the
    // expected ID lines say, while each case takes two actor IDs: 00013001 for the first base and
    // 00013002 for its actor.
    std::uint32_t formId = 0x00030000;
    std::uint32_t actorId = 0x00013000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a base and an actor of its own, selected in turn.
        host::Npc* base = World().AddNpc(++actorId);
        World().SelectInConsole(&World().AddActor(++actorId, base)->reference);
        host::Faction* faction = AddFaction(++formId, "Faction");
        // The assignment replaces the whole flag word, so it has to come before SetVendor; the
        // other way round it would overwrite what SetVendor did.
        faction->flags = 0x00000101;  // other bits set: only the vendor bit counts
        World().SetVendor(faction, c.vendor);
        faction->merchantContainer = c.withContainer ? container : nullptr;
        World().AddBaseFaction(base, faction, c.rank);

        EXPECT_EQ(ListedEntries(CallForHeader()),
                  (std::vector<FactionLines>{{"Faction", c.expected}}));
    }
}

// No faction anywhere, or only pairs without a faction: the count 0 and an empty sub-list.
// Changes only: listed without any base faction.
TEST_P(FactionsSectionTest, EmptyListsAndChangesAlone) {
    // Shared by the cases that need a faction. The lambdas capture it by reference, which holds
    // because they are called within this function.
    host::Faction* atom = AddFaction(0x00002000, "Atom");
    const struct {
        const char* what;
        // Fills the case's lists on an actor that has just been made, before it is selected and
        // the header is read.
        std::function<void(sim::World&, host::Actor*)> give;
        std::string header;
        std::vector<FactionLines> expected;
    } cases[] = {
        {"no factions", [](sim::World&, host::Actor*) {}, "factions(0) >", {}},
        {"only pairs without a faction",
         [](sim::World& world, host::Actor* actor) {
             // The cast back to an NPC holds because the loop below gives each actor a base made
             // by AddNpc.
             world.AddBaseFaction(reinterpret_cast<host::Npc*>(actor->reference.baseForm), nullptr,
                                  1);
             world.AddFactionChange(&actor->reference, nullptr, 2);
         },
         "factions(0) >",
         {}},
        {"changes alone",
         [&](sim::World& world, host::Actor* actor) {
             world.AddFactionChange(&actor->reference, atom, -5);
         },
         "factions(1) >",
         {{"Atom", {"ID: 00002000", "name: Atom", "rank: -5", "mod: Fallout4.esm"}}}},
        // The game finds no changes on a reference without an extra-data list; the plugin
        // must not ask it to search none.
        {"no extra-data list",
         [&](sim::World& world, host::Actor* actor) {
             // The base list must still be read when the reference has no extra data: rank 3 is
             // expected, not an empty header.
             world.AddBaseFaction(reinterpret_cast<host::Npc*>(actor->reference.baseForm), atom, 3);
             actor->reference.extraData = nullptr;
         },
         "factions(1) >",
         {{"Atom", {"ID: 00002000", "name: Atom", "rank: 3", "mod: Fallout4.esm"}}}},
    };
    std::uint32_t actorId = 0x00013000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken in a statement of its own because the order in which a call's arguments are
        // evaluated is not fixed. With both increments in one call, the base and the actor could
        // swap IDs.
        const std::uint32_t baseId = ++actorId;
        host::Actor* actor = World().AddActor(++actorId, World().AddNpc(baseId));
        c.give(World(), actor);
        World().SelectInConsole(&actor->reference);

        const sim::UiTree header = CallForHeader();

        EXPECT_EQ(TextOf(header), c.header);
        const sim::UiTree* list = header.Member("extraInfo");
        ASSERT_NE(list, nullptr);
        // Checked apart from the entries, because an empty expected list says nothing about the
        // kind of the member: with the count 0 there must still be an array.
        EXPECT_EQ(list->kind, sim::UiKind::Array);
        EXPECT_EQ(ListedEntries(header), c.expected);
    }
}

// The base form the reference names, not the one a leveled list chose.
TEST_P(FactionsSectionTest, OwnBaseNotTheLeveledBase) {
    host::Npc* chosen = World().AddNpc(0x0001A2B3, "Chosen");
    World().SetLeveledBase(&actor_->reference, chosen);
    // Both bases get a faction, with different ranks, so reading the wrong base or merging the two
    // shows in the list.
    World().AddBaseFaction(chosen, AddFaction(0x00002001, "Chosen's"), 1);
    World().AddBaseFaction(base_, AddFaction(0x00002002, "Own"), 2);

    EXPECT_EQ(ListedEntries(CallForHeader()),
              (std::vector<FactionLines>{
                  {"Own", {"ID: 00002002", "name: Own", "rank: 2", "mod: Fallout4.esm"}}}));
}

// Names and files that are missing read as the missing value, translated or not; every line takes
// its label's translated text.
TEST_P(FactionsSectionTest, MissingNameAndFileAndTranslatedLabels) {
    // Keys left out, such as those for the name and file lines, keep their English text, so the
    // expected entries mix both languages.
    WriteTranslationFile(
        "[Translations]\r\nEXTRAINFO_NULL=(none)\r\nFACTIONINFO=Fraktionen\r\n"
        "FACTIONINFO_RANK=Rang\r\nFACTIONINFO_MERCHANTFACTION=Haendler\r\n"
        "FACTIONINFO_MERCHANTCONTAINERID=Kiste\r\nEXTRAINFO_TRUE=ja\r\nEXTRAINFO_ID=\r\n");
    headerLabel_ = "Fraktionen";
    // These two are made through World() rather than AddFaction, so they have no file and their
    // last line shows the missing value.
    host::Faction* unnamed = World().AddFaction(0x0900F00D);
    host::Faction* empty = World().AddFaction(0xFF000A01, "");
    World().SetFullName(&empty->form, "");
    World().SetVendor(empty, true);
    empty->merchantContainer =
        World().AddReference(0x0010B2C9, World().AddForm(form_type::kContainer, 0x0002A1C0));
    World().AddBaseFaction(base_, unnamed, 3);
    World().AddBaseFaction(base_, empty, 4);

    const sim::UiTree header = CallForHeader();

    EXPECT_EQ(TextOf(header), "Fraktionen(2) >");
    EXPECT_EQ(ListedEntries(header),
              (std::vector<FactionLines>{
                  {"(none)", {": 0900F00D", "name: (none)", "Rang: 3", "mod: (none)"}},
                  {"(none)",
                   {": FF000A01", "name: (none)", "Rang: 4", "Haendler: ja", "Kiste: 0010B2C9",
                    "mod: (none)"}},
              }));
}

// A scenario's factions, changes and merchant data reach the header as the world's do.
TEST_P(FactionsSectionTest, ScenarioFactions) {
    // The NPC names factions that are defined further down, and Traders names a container from the
    // "references" part, so the loader has to cope with IDs ahead of their definitions. Traders
    // stands first in the NPC's list but second among the forms; the header is expected to start
    // with Raiders. The change to rank 2 replaces the base rank 0.
    const std::string json = R"({
      "forms": [
        {"id": "0001D1C4", "type": "NPC_",
         "factions": [{"faction": "0001C21C", "rank": 0}, {"faction": null, "rank": 1},
                      {"faction": "000A1B85", "rank": -1}]},
        {"id": "000A1B85", "type": "FACT", "name": "Raiders", "files": ["Fallout4.esm"]},
        {"id": "0001C21C", "type": "FACT", "name": "Traders", "vendor": true,
         "merchantContainer": "0010B2C9", "files": ["Fallout4.esm"]},
        {"id": "0002A1C0", "type": "CONT"}
      ],
      "references": [
        {"id": "0010B2C9", "base": "0002A1C0"},
        {"id": "0010B2C5", "base": "0001D1C4", "factionChanges": [{"faction": "0001C21C",
                                                                   "rank": 2}]}
      ],
      "selected": "0010B2C5"
    })";
    std::string error;
    ASSERT_TRUE(sim::LoadScenario(json, World(), &error)) << error;

    EXPECT_EQ(ListedEntries(CallForHeader()),
              (std::vector<FactionLines>{
                  {"Raiders", {"ID: 000A1B85", "name: Raiders", "rank: -1", "mod: Fallout4.esm"}},
                  {"Traders",
                   {"ID: 0001C21C", "name: Traders", "rank: 2", "isMerchantFaction: true",
                    "merchantContainerID: 0010B2C9", "mod: Fallout4.esm"}},
              }));
}

// Faction members in the wrong place or of the wrong shape are named in one line.
TEST_P(FactionsSectionTest, ScenarioFactionMistakes) {
    // A fragment with a trailing comma and no outer braces. Each case that uses it adds the
    // opening brace in front and its own "references" part with the closing brace behind.
    const std::string forms =
        R"("forms": [{"id": "0001D1C4", "type": "NPC_"}, {"id": "00000100", "type": "KYWD"},
                     {"id": "0001C21C", "type": "FACT"}, {"id": "00000200", "type": "STAT"}],)";
    // Entries are counted from 1 in the messages. In the rank case 127 and -128 pass as the
    // inclusive limits, so the error names entry 3, the one with 200.
    const struct {
        std::string json;
        std::string error;
    } cases[] = {
        {R"({"forms": [{"id": "00000200", "type": "STAT", "vendor": true}]})",
         "form 00000200: STAT has no \"vendor\""},
        {R"({"forms": [{"id": "00000200", "type": "STAT", "factions": []}]})",
         "form 00000200: STAT has no \"factions\""},
        {R"({"forms": [{"id": "0001C21C", "type": "FACT", "vendor": 1}]})",
         "form 0001C21C: \"vendor\" must be true or false, not 1"},
        {R"({"forms": [{"id": "0001C21C", "type": "FACT", "merchantContainer": "00000200"},
                       {"id": "00000200", "type": "STAT"}]})",
         "form 0001C21C: merchant container 00000200 is not a reference"},
        {R"({"forms": [{"id": "0001D1C4", "type": "NPC_",
                        "factions": [{"faction": null, "rank": 0},
                                     {"faction": "00000100", "rank": 0}]},
                       {"id": "00000100", "type": "KYWD"}]})",
         "form 0001D1C4: entry 2 of \"factions\": faction 00000100 is KYWD, not FACT"},
        {R"({"forms": [{"id": "0001D1C4", "type": "NPC_",
                        "factions": [{"faction": null, "rank": 127},
                                     {"faction": null, "rank": -128},
                                     {"faction": null, "rank": 200}]}]})",
         "form 0001D1C4: entry 3 of \"factions\": \"rank\" must be a whole number from -128 to "
         "127, not 200"},
        {R"({"forms": [{"id": "0001D1C4", "type": "NPC_", "factions": [[null, 1]]}]})",
         "form 0001D1C4: entry 1 of \"factions\" must be {\"faction\": form ID or null, "
         "\"rank\": -128 to 127}, not [null,1]"},
        {R"({"forms": [{"id": "0001D1C4", "type": "NPC_", "factions": [{"faction": null}]}]})",
         "form 0001D1C4: entry 1 of \"factions\" needs \"faction\" and \"rank\""},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4",
                                "factionChanges": [{"faction": "0009ABCD", "rank": 1}]}]})",
         "reference 0010B2C5: entry 1 of \"factionChanges\": faction 0009ABCD is not defined"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "00000200", "factionChanges": []}]})",
         "reference 0010B2C5: a REFR has no \"factionChanges\": only an ACHR has one"},
        {"{" + forms +
             R"("references": [{"id": "0010B2C5", "base": "0001D1C4",
                                "factionChanges": [{"faction": "0001C21C", "rank": 1},
                                                   {"faction": "0001C21C", "rank": -129}]}]})",
         "reference 0010B2C5: entry 2 of \"factionChanges\": \"rank\" must be a whole number "
         "from -128 to 127, not -129"},
    };
    // All cases load into the same world, so a form left behind by one rejected scenario would
    // still be there for the next.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::LoadScenario(c.json, World(), &error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    // Several of the scenarios define this faction correctly and fail on something else. It must
    // be absent all the same, since a rejected scenario may leave nothing behind.
    EXPECT_EQ(World().FindForm(0x0001C21C), nullptr);
}

// TEST_P bodies only describe tests; they run once the suite is instantiated, here for each of the
// two runtimes.
ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(FactionsSectionTest);

}  // namespace
