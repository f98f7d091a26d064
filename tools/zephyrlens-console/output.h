#pragma once
// How the console preview prints what the plugin answered.

#include <string>

#include "preview.h"

namespace preview {

// {"baseData": {...} or null, "extraData": [...] or null,
//  "hooks": {"scrollMethodRan": bool, "nameCallSite": "..." or null}, "log": [...]}; "log" only
// when asked.
// Texts are bytes: see the JSON conventions of the simulated UI runtime.
std::string RenderJson(const Answers& answers, bool withLog);

// For people: each answer under its function's name, one line per entry, sub-entries indented,
// inactive lines marked.
std::string RenderTree(const Answers& answers, bool withLog);

}  // namespace preview
