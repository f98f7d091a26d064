// The later extenders' judgement of a version record, as the simulated extender models it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extender/later_extender.h"
#include "game_numbers.h"

using namespace sim::game_numbers;

namespace {

// The version is packed by parts: 0x01, 0x0A and 0x01A are 1, 10 and 26, followed by a zero digit.
constexpr std::uint32_t kRuntime1_10_26 = 0x010A01A0;
// The version of the extender doing the judging in every case. The record that asks for kExtender
// + 1, or 0x00070101, is therefore just out of reach.
constexpr std::uint32_t kExtender = 0x00070100;

// Makes a record that loads as it stands on the given runtime. The braces zero everything else, so
// the list holds one runtime, neither independence word is set and no extender version is
// required.
host::extender::VersionRecord Record(std::uint32_t runtime) {
    host::extender::VersionRecord record{};
    record.dataVersion = extender::kVersionRecordDataVersion;
    std::strcpy(record.name, "Tester");
    record.compatibleRuntimes[0] = runtime;
    return record;
}

// One change to a good record and the judgement expected at the given runtime. The change is a
// plain function pointer, so its lambdas cannot capture anything. The text is the plugin's name
// when it loads, and otherwise the reason it does not.
struct Case {
    const char* name;
    void (*change)(host::extender::VersionRecord&);
    std::uint32_t runtime;
    sim::LaterVerdict verdict;
    const char* text;
};

const Case kCases[] = {
    {"listed runtime", [](host::extender::VersionRecord&) {}, extender::kRuntime1_10_980,
     sim::LaterVerdict::kLoads, "Tester"},
    {"another runtime listed",
     [](host::extender::VersionRecord& r) { r.compatibleRuntimes[0] = kRuntime1_10_26; },
     extender::kRuntime1_10_980, sim::LaterVerdict::kIncompatible,
     "Tester: disabled, incompatible with current version of the game"},
    {"listed after another",
     [](host::extender::VersionRecord& r) {
         // The matching runtime is moved to the second entry, so a judge that read only the first
         // would turn the record down.
         r.compatibleRuntimes[0] = kRuntime1_10_26;
         r.compatibleRuntimes[1] = extender::kRuntime1_10_980;
     },
     extender::kRuntime1_10_980, sim::LaterVerdict::kLoads, "Tester"},
    {"independent of 1.10.980 layouts",
     [](host::extender::VersionRecord& r) {
         // With the list emptied, only the two independence words can let the record load.
         r.compatibleRuntimes[0] = 0;
         r.addressIndependence = 2;
         r.structureIndependence = 2;
     },
     extender::kRuntime1_10_980, sim::LaterVerdict::kLoads, "Tester"},
    {"independent of 1.10.980 layouts, at 1.11.137",
     [](host::extender::VersionRecord& r) {
         // The same record as in the case before, judged at a later runtime: independence of the
         // 1.10.980 layouts does not carry over to 1.11.137.
         r.compatibleRuntimes[0] = 0;
         r.addressIndependence = 2;
         r.structureIndependence = 2;
     },
     extender::kRuntime1_11_137, sim::LaterVerdict::kIncompatible,
     "Tester: disabled, incompatible with current version of the game"},
    {"addresses independent, layouts fixed",
     [](host::extender::VersionRecord& r) {
         // The structure word stays zero, and independent addresses alone are not enough to make
         // up for an empty list.
         r.compatibleRuntimes[0] = 0;
         r.addressIndependence = 2;
     },
     extender::kRuntime1_10_980, sim::LaterVerdict::kIncompatible,
     "Tester: disabled, incompatible with current version of the game"},
    {"reserved breaking word set", [](host::extender::VersionRecord& r) { r.reservedBreaking = 1; },
     extender::kRuntime1_10_980, sim::LaterVerdict::kIncompatible,
     "Tester: disabled, incompatible with current version of the game"},
    {"newer extender required",
     [](host::extender::VersionRecord& r) { r.extenderVersionRequired = kExtender + 1; },
     extender::kRuntime1_10_980, sim::LaterVerdict::kIncompatible,
     "Tester: disabled, requires a newer script extender"},
    {"empty name", [](host::extender::VersionRecord& r) { r.name[0] = '\0'; },
     extender::kRuntime1_10_980, sim::LaterVerdict::kRefused, "no name"},
    {"name without its end",
     [](host::extender::VersionRecord& r) { std::memset(r.name, 'x', sizeof r.name); },
     extender::kRuntime1_10_980, sim::LaterVerdict::kRefused, "bad version data"},
    {"unknown data version", [](host::extender::VersionRecord& r) { r.dataVersion = 2; },
     extender::kRuntime1_10_980, sim::LaterVerdict::kRefused, "bad version data"},
};

// Each case changes its own fresh record, so no change leaks into the next. Verdict and text are
// both compared, because several cases share a verdict and differ only in the reason.
TEST(SimLaterExtender, JudgesTheRecordAsTheLaterExtendersDo) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        host::extender::VersionRecord record = Record(extender::kRuntime1_10_980);
        c.change(record);
        const sim::LaterJudgement judgement =
            sim::JudgeVersionRecord(&record, {c.runtime, kExtender});
        EXPECT_EQ(judgement.verdict, c.verdict);
        EXPECT_EQ(judgement.text, c.text);
    }
}

// A null record gets a verdict of its own, apart from the refusal that a record with bad contents
// receives.
TEST(SimLaterExtender, SkipsAPluginWithoutARecordWithoutAWordToThePlayer) {
    const sim::LaterJudgement judgement =
        sim::JudgeVersionRecord(nullptr, {extender::kRuntime1_10_980, kExtender});
    EXPECT_EQ(judgement.verdict, sim::LaterVerdict::kSkipped);
    EXPECT_EQ(judgement.text, "no version data");
}

}  // namespace
