// The scenario the console preview uses when it is given none: scenarios/default.json, kept
// identical by a test.

#include "world/scenario.h"

namespace sim {

std::string_view DefaultScenarioJson() {
    return R"json({
  "description": "A drifter placed by a leveled list, defined by the game's master file and changed by a mod, selected in the console outside a settlement.",
  "files": [
    "Fallout4.esm",
    "DLCRobot.esm",
    "ZephyrTweaks.esp"
  ],
  "forms": [
    {
      "comment": "The actor base the leveled list chose: defined by the master, last changed by the mod. Female, essential, unique, protected, levelled with the player at 1.5 times the player's level between 5 and 40.",
      "id": "00020593",
      "type": "NPC_",
      "name": "Wasteland Drifter",
      "files": ["Fallout4.esm", "ZephyrTweaks.esp"],
      "flags": "0x000008A3",
      "level": 1500,
      "minLevel": 5,
      "maxLevel": 40
    },
    {
      "comment": "The base the game made for the placed actor while it ran.",
      "id": "FF000A2C",
      "type": "NPC_",
      "name": "Wasteland Drifter"
    },
    {"id": "00013746", "type": "RACE", "name": "Human", "files": ["Fallout4.esm"]},
    {
      "comment": "The game always holds health (000002D4); action points are a form of the master.",
      "id": "000002D5",
      "type": "AVIF",
      "name": "Action Points",
      "files": ["Fallout4.esm"]
    },
    {"id": "000002D4", "type": "AVIF", "files": ["Fallout4.esm"]},
    {"id": "0000003C", "type": "WRLD", "name": "Commonwealth", "files": ["Fallout4.esm"]},
    {
      "id": "0000D8E1",
      "type": "CELL",
      "name": "Sanctuary Hills",
      "interior": false,
      "files": ["Fallout4.esm", "ZephyrTweaks.esp"]
    },
    {"id": "0001F228", "type": "LCTN", "name": "Sanctuary Hills Location", "files": ["Fallout4.esm"]},
    {
      "comment": "Never resets and has no combat boundary; the highest level shows as 200, not -56.",
      "id": "0001F229",
      "type": "ECZN",
      "minLevel": 5,
      "maxLevel": 200,
      "currentLevel": 12,
      "flags": "0x05",
      "location": "0001F228",
      "files": ["Fallout4.esm"]
    }
  ],
  "references": [
    {
      "id": "0010C3F1",
      "type": "ACHR",
      "base": "FF000A2C",
      "files": ["Fallout4.esm"],
      "leveledBase": "00020593",
      "race": "00013746",
      "level": 12,
      "actorValues": {"000002D4": 37.9, "000002D5": 90},
      "position": [-1234.5678, 2048.25, 96],
      "rotation": [0, 0, 3.1415927],
      "cell": "0000D8E1",
      "location": "0001F228",
      "worldspace": "0000003C",
      "encounterZone": "0001F229"
    }
  ],
  "selected": "0010C3F1"
}
)json";
}

}  // namespace sim
