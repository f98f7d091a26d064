/*
 * Judges a plugin by the version record it exports and, if the record passes, runs its load. The
 * verdict comes from checks made in a fixed order, the first that fails deciding both verdict and
 * text. Judging only reads the record; StartPluginAsLaterExtender acts on the verdict and returns
 * it with the outcome of the load.
 */
#include "extender/later_extender.h"

#include <cstring>

#include "game_numbers.h"

namespace sim {
namespace {

namespace numbers = game_numbers::extender;

// The independence bits that free a plugin from the list of runtimes, for the running runtime:
// address library or signature scanning for its addresses, and layouts of its range (or no game
// structures at all) for its structures.
bool IndependentOf(const host::extender::VersionRecord& record, std::uint32_t runtime) {
    constexpr std::uint32_t kSignatureScanning = 1;
    constexpr std::uint32_t kNoGameStructures = 1;
    // The range bit is 4 from 1.11.137 on and 2 below it. A record with address bits 2 passes the
    // address test on an earlier runtime (2 & 3 is 2) but fails on 1.11.137 (2 & 5 is 0).
    const std::uint32_t rangeBit = runtime >= numbers::kRuntime1_11_137 ? 4 : 2;
    const bool addresses = (record.addressIndependence & (kSignatureScanning | rangeBit)) != 0;
    const bool structures = (record.structureIndependence & (kNoGameStructures | rangeBit)) != 0;
    return addresses && structures;
}

bool ListsRuntime(const host::extender::VersionRecord& record, std::uint32_t runtime) {
    for (const std::uint32_t listed : record.compatibleRuntimes) {
        // A zero ends the list, so entries after it are not looked at and an empty list matches no
        // runtime; a full list needs no zero.
        if (listed == 0) {
            return false;
        }
        if (listed == runtime) {
            return true;
        }
    }
    return false;
}

}  // namespace

LaterJudgement JudgeVersionRecord(const host::extender::VersionRecord* record,
                                  const LaterExtender& extender) {
    if (record == nullptr) {
        return {LaterVerdict::kSkipped, "no version data"};
    }
    // A name with no terminator inside its array is refused here, before the string built from it
    // below could read past the array.
    if (record->dataVersion != numbers::kVersionRecordDataVersion ||
        strnlen(record->name, sizeof record->name) == sizeof record->name) {
        return {LaterVerdict::kRefused, "bad version data"};
    }
    if (record->name[0] == '\0') {
        return {LaterVerdict::kRefused, "no name"};
    }
    const std::string name(record->name);
    if (record->reservedBreaking != 0) {
        return {LaterVerdict::kIncompatible,
                name + ": disabled, incompatible with current version of the game"};
    }
    if (record->extenderVersionRequired > extender.extenderVersion) {
        return {LaterVerdict::kIncompatible, name + ": disabled, requires a newer script extender"};
    }
    // Either way is enough: a record that is not independent still loads if it names the exact
    // runtime.
    if (!IndependentOf(*record, extender.runtimeVersion) &&
        !ListsRuntime(*record, extender.runtimeVersion)) {
        return {LaterVerdict::kIncompatible,
                name + ": disabled, incompatible with current version of the game"};
    }
    return {LaterVerdict::kLoads, name};
}

LaterLoadResult StartPluginAsLaterExtender(const PluginModule& plugin, ScriptExtender& extender,
                                           const LaterExtender& later) {
    LaterLoadResult result{JudgeVersionRecord(plugin.VersionRecord(), later)};
    if (result.judgement.verdict == LaterVerdict::kLoads) {
        extender.BeginLoadingPlugins();
        // Keeps a load that answered false apart from one that was never called, since `loaded` is
        // false in both.
        result.loadCalled = true;
        result.loaded = plugin.Load(extender.InterfaceRecord());
        extender.EndLoadingPlugins();
    }
    return result;
}

}  // namespace sim
