#pragma once
// The loader of the script extenders for runtime 1.10.980 and after: it never calls a plugin's
// query. It reads the exported version record instead, skips a plugin without one without a word
// to the player (its own log says "no version data"), reports one whose record does not fit the
// running game in its own dialog, and loads the rest.

#include <cstdint>
#include <string>

#include "extender/script_extender.h"
#include "host/layouts/extender.h"
#include "image/plugin_loader.h"

namespace sim {

struct LaterExtender {
    std::uint32_t runtimeVersion;   // of the running game, packed
    std::uint32_t extenderVersion;  // its own, packed
};

enum class LaterVerdict {
    kSkipped,       // no record: nothing shown
    kRefused,       // a record the extender cannot read: nothing loaded, reported
    kIncompatible,  // reported to the player as incompatible with the game's version
    kLoads,
};

struct LaterJudgement {
    LaterVerdict verdict;
    // What the extender writes in its log, or shows the player for the plugin.
    std::string text;
};

// Judges a record (null: none) as the later extenders do.
LaterJudgement JudgeVersionRecord(const host::extender::VersionRecord* record,
                                  const LaterExtender& extender);

struct LaterLoadResult {
    LaterJudgement judgement;
    bool loadCalled = false;
    bool loaded = false;  // what the load answered
};

// Judges the module's record and, when it loads, calls its load while the extender is loading
// plugins; the query is never called.
LaterLoadResult StartPluginAsLaterExtender(const PluginModule& plugin, ScriptExtender& extender,
                                           const LaterExtender& later);

}  // namespace sim
