// The scenario the console preview uses when it is given none: scenarios/default.json, kept
// identical by a test.

#include "world/scenario.h"

namespace sim {

std::string_view DefaultScenarioJson() {
    return R"json({
  "description": "A drifter placed by a leveled list, defined by the game's master file and changed by a mod, selected in the console.",
  "files": [
    "Fallout4.esm",
    "DLCRobot.esm",
    "ZephyrTweaks.esp"
  ],
  "forms": [
    {
      "comment": "The actor base the leveled list chose: defined by the master, last changed by the mod.",
      "id": "00020593",
      "type": "NPC_",
      "name": "Wasteland Drifter",
      "files": ["Fallout4.esm", "ZephyrTweaks.esp"]
    },
    {
      "comment": "The base the game made for the placed actor while it ran.",
      "id": "FF000A2C",
      "type": "NPC_",
      "name": "Wasteland Drifter"
    }
  ],
  "references": [
    {
      "id": "0010C3F1",
      "type": "ACHR",
      "base": "FF000A2C",
      "files": ["Fallout4.esm"],
      "leveledBase": "00020593"
    }
  ],
  "selected": "0010C3F1"
}
)json";
}

}  // namespace sim
