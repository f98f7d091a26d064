// The scenario the console preview uses when it is given none: scenarios/default.json, kept
// identical by a test.

#include "world/scenario.h"

namespace sim {

// The view points at a string literal, which lives as long as the program, so a caller may keep it
// without copying the text. Its length comes from scanning to the first null character, so the
// text must hold none. The text begins with the opening brace straight after the parenthesis and
// ends with one line feed after the closing brace. An identity comparison with the JSON file
// covers these ends as well, so an added blank line or a dropped last line feed counts as a
// difference.
std::string_view DefaultScenarioJson() {
    // Quotes need no escapes in a raw literal, which ends at the first parenthesis followed by
    // json and a quote; the text must not hold that sequence. An ID's first two digits match its
    // defining file's place in "files", counted from zero: 02000A11 comes from ZephyrTweaks.esp,
    // so a file inserted before it would shift those IDs. FF000A2C has no file. Worn things appear
    // twice, in "equipment" and as an "equipped" stack. The pistol's range is 80 in its record and
    // 96 in its stack's instance data, so a display shows which one it read.
    return R"json({
  "description": "A drifter placed by a leveled list, defined by the game's master file and changed by a mod, selected in the console outside a settlement: with perks, factions (one changed while the game ran, one a merchant's), effects active on her (one inactive), stored actor values, a pistol with its ammunition, a cudgel, and a cuirass with its condition beside an armour addon.",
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
      "files": [
        "Fallout4.esm",
        "ZephyrTweaks.esp"
      ],
      "flags": "0x000008A3",
      "level": 1500,
      "minLevel": 5,
      "maxLevel": 40
    },
    {
      "comment": "The base the game made for the placed actor while it ran, with the leveled base's factions.",
      "id": "FF000A2C",
      "type": "NPC_",
      "name": "Wasteland Drifter",
      "factions": [
        {
          "faction": "0001C21C",
          "rank": 0
        },
        {
          "faction": "000A1B85",
          "rank": 1
        }
      ]
    },
    {
      "id": "00013746",
      "type": "RACE",
      "name": "Human",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "comment": "The game always holds health (000002D4); action points are a form of the master.",
      "id": "000002D5",
      "type": "AVIF",
      "name": "Action Points",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "000002D4",
      "type": "AVIF",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0000003C",
      "type": "WRLD",
      "name": "Commonwealth",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0000D8E1",
      "type": "CELL",
      "name": "Sanctuary Hills",
      "interior": false,
      "files": [
        "Fallout4.esm",
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "0001F228",
      "type": "LCTN",
      "name": "Sanctuary Hills Location",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "comment": "Never resets and has no combat boundary; the highest level shows as 200, not -56.",
      "id": "0001F229",
      "type": "ECZN",
      "minLevel": 5,
      "maxLevel": 200,
      "currentLevel": 12,
      "flags": "0x05",
      "location": "0001F228",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "000002C2",
      "type": "AVIF",
      "name": "Strength",
      "kind": 1,
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "000002C7",
      "type": "AVIF",
      "name": "Agility",
      "kind": 1,
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "000002EB",
      "type": "AVIF",
      "name": "Rad Resist",
      "kind": 4,
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0004A0B5",
      "type": "PERK",
      "name": "Gun Nut",
      "level": 25,
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0004A0A1",
      "type": "PERK",
      "name": "Strong Back",
      "level": 200,
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "02000800",
      "type": "PERK",
      "name": "Drifter's Luck",
      "level": 3,
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "comment": "The traders are merchants: their goods lie in the vendor chest.",
      "id": "0001C21C",
      "type": "FACT",
      "name": "Scavenger Traders",
      "vendor": true,
      "merchantContainer": "0010B2C9",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "000A1B85",
      "type": "FACT",
      "name": "Wanderers",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "02000900",
      "type": "FACT",
      "name": "Flare Watch",
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "0002A1C0",
      "type": "CONT",
      "name": "Vendor Chest",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "00024056",
      "type": "MGEF",
      "name": "Restore Health",
      "actorValue": "000002D4",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0001F3A2",
      "type": "MGEF",
      "name": "Radiation Poisoning",
      "formFlags": "0x4",
      "effectFlags": "0x4",
      "actorValue": "000002EB",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "00023736",
      "type": "ALCH",
      "name": "Stimpak",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0001F3A0",
      "type": "ENCH",
      "name": "Irradiated",
      "files": [
        "Fallout4.esm",
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "02000A10",
      "type": "AMMO",
      "name": ".38 Round",
      "value": 1,
      "weight": 0.0,
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "comment": "The record's own numbers; the stack's instance data gives what her pistol shows.",
      "id": "02000A11",
      "type": "WEAP",
      "name": "Pipe Revolver",
      "weaponType": 9,
      "ammo": "02000A10",
      "rangedSpeed": 1.0,
      "range": 80.0,
      "accuracy": 55.0,
      "damage": [
        {
          "kind": 1,
          "amount": 24.0
        },
        {
          "kind": 6,
          "amount": 2.25
        }
      ],
      "value": 43,
      "weight": 2.5,
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "02000B22",
      "type": "WEAP",
      "name": "Weighted Pipe Cudgel",
      "weaponType": 4,
      "meleeSpeed": 1,
      "damage": [
        {
          "kind": 1,
          "amount": 22.0
        }
      ],
      "value": 18,
      "weight": 3.0,
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "0010B5C3",
      "type": "KYWD",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "02000B20",
      "type": "ARMO",
      "name": "Riveted Plate Cuirass",
      "value": 160,
      "weight": 12.0,
      "maxCondition": 120,
      "keywords": [
        "0010B5C3"
      ],
      "resistances": [
        {
          "kind": 1,
          "amount": 25.0
        },
        {
          "kind": 4,
          "amount": 12.0
        }
      ],
      "files": [
        "ZephyrTweaks.esp"
      ]
    },
    {
      "id": "02000B24",
      "type": "ARMA",
      "files": [
        "ZephyrTweaks.esp"
      ]
    }
  ],
  "references": [
    {
      "id": "0010B2C9",
      "base": "0002A1C0",
      "files": [
        "Fallout4.esm"
      ]
    },
    {
      "id": "0010C3F1",
      "type": "ACHR",
      "base": "FF000A2C",
      "files": [
        "Fallout4.esm"
      ],
      "leveledBase": "00020593",
      "race": "00013746",
      "level": 12,
      "actorValues": {
        "000002D4": 37.9,
        "000002D5": 90,
        "000002C2": 6,
        "000002C7": 7,
        "000002EB": 10
      },
      "position": [
        -1234.5678,
        2048.25,
        96
      ],
      "rotation": [
        0,
        0,
        3.1415927
      ],
      "cell": "0000D8E1",
      "location": "0001F228",
      "worldspace": "0000003C",
      "encounterZone": "0001F229",
      "perks": [
        {
          "perk": "0004A0B5",
          "rank": 2
        },
        {
          "perk": "02000800",
          "rank": 1
        },
        {
          "perk": "0004A0A1",
          "rank": 1
        }
      ],
      "factionChanges": [
        {
          "faction": "0001C21C",
          "rank": 2
        },
        {
          "faction": "02000900",
          "rank": 0
        }
      ],
      "storedActorValues": [
        {
          "id": "000002C2",
          "value": 5
        },
        {
          "id": "000002C7",
          "value": 7
        },
        {
          "id": "000002EB",
          "value": 10
        },
        {
          "id": "000002D4",
          "value": 100
        }
      ],
      "activeEffects": {
        "inUse": 0,
        "effects": [
          {
            "effect": "00024056",
            "source": "00023736",
            "elapsed": 3.5,
            "duration": 10,
            "magnitude": 12.345
          },
          {
            "comment": "Inactive: its entry is flagged 1.",
            "effect": "0001F3A2",
            "source": "0001F3A0",
            "elapsed": 120,
            "duration": 0,
            "magnitude": -2.5,
            "flags": "0x8000"
          }
        ]
      },
      "equipment": [
        {
          "slot": 0,
          "item": "02000A11"
        },
        {
          "slot": 3,
          "item": "02000B20"
        },
        {
          "slot": 9,
          "item": "02000B24"
        },
        {
          "slot": 41,
          "item": "02000B22"
        }
      ],
      "inventory": [
        {
          "item": "02000A10",
          "stacks": [
            {
              "count": 36
            }
          ]
        },
        {
          "item": "02000A11",
          "stacks": [
            {
              "count": 1,
              "equipped": true,
              "extraData": {
                "displayText": "Drifter's Revolver",
                "instance": {
                  "weaponType": 9,
                  "ammo": "02000A10",
                  "weight": 2.1,
                  "rangedSpeed": 1.15,
                  "range": 96.0,
                  "accuracy": 61.5
                }
              }
            }
          ]
        },
        {
          "item": "02000B22",
          "stacks": [
            {
              "equipped": true
            }
          ]
        },
        {
          "item": "02000B20",
          "stacks": [
            {
              "equipped": true,
              "extraData": {
                "condition": 87.6
              }
            }
          ]
        }
      ]
    }
  ],
  "selected": "0010C3F1"
}
)json";
}

}  // namespace sim
