#pragma once
// How the console preview prints what the plugin answered.

#include <string>

#include "preview.h"

namespace preview {

// {"baseData": {...} or null, "extraData": [...] or null,
//  "hooks": {"scrollMethodRan": bool, "nameCallSite": "..." or null}, "log": [...],
//  "invalidUtf8": [{"pointer": "/extraData/0/text", "bytes": "4EFC"}, ...]}; "log" only when
// asked. Texts are UTF-8 as the console shows them (see the JSON conventions of the simulated UI
// runtime); "invalidUtf8" gives the exact bytes of each string that is not UTF-8.
std::string RenderJson(const Answers& answers, bool withLog);

// For people: each answer under its function's name, one line per entry, sub-entries indented,
// inactive lines marked, every text as the console shows it; then a warning line when the
// console would show a text broken.
std::string RenderTree(const Answers& answers, bool withLog);

}  // namespace preview
