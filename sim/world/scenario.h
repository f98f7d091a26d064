#pragma once
// Scenarios: a world described in JSON (files, forms, references, the console's selection), so
// that the console preview and tests can set up what the plugin will describe. The format is
// documented in docs/scenarios.md.

#include <string>
#include <string_view>

#include "menus/menus.h"
#include "world/world.h"

namespace sim {

// What a scenario says of the console's movie, applied when the console opens.
struct ScenarioConsole {
    ScrollAnswer canScrollMouse;  // Kind::NoMethod when the scenario says nothing
};

// Builds the scenario into `world` and selects its reference in the console (or clears the
// selection). A mistake in the scenario gives false and a one-line `error`, and leaves the
// world as it was.
// `console`, when given, receives the scenario's console member.
bool LoadScenario(std::string_view json, World& world, std::string* error,
                  ScenarioConsole* console = nullptr);
// The same from a file; the error starts with the file's path.
bool LoadScenarioFile(const std::string& path, World& world, std::string* error,
                      ScenarioConsole* console = nullptr);

// The scenario used when none is given (the text of scenarios/default.json).
std::string_view DefaultScenarioJson();

}  // namespace sim
