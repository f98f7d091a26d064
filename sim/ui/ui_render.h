#pragma once
// The two renderings of a UI value tree that the console preview prints: JSON for machines (and
// for comparing the native and Windows builds byte for byte), indented text for people.
//
// JSON conventions:
// - Objects and display objects are JSON objects with members in the order their names were first
//   set; arrays are JSON arrays. An object made with a class name (even "") has it as a first
//   member "(class)", a string; one made without has none. Constructor arguments are not written.
// - Int and uint values are decimal integers. Numbers are written in the shortest form that reads
//   back as the same double (std::to_chars), e.g. 0.1, 100, 1e+21, -0; NaN and infinities,
//   which JSON cannot hold, are written as null.
// - true and false for bools; undefined, null, functions and unreadable values are all null.
// - Strings are bytes, not necessarily UTF-8. Bytes 0x20..0x7E are written as themselves, except
//   '"' and '\' which are written \" and \\; every other byte is written \u00XX with two
//   upper-case hexadecimal digits (0x0A is \u000A, 0xE9 is \u00E9). A reader recovers the bytes by
//   taking each code point, all of which are below U+0100, as one byte. So any byte sequence can
//   be written, and the same bytes always give the same JSON.
// - indent 0 writes everything on one line without blanks; a positive indent puts each member and
//   element on its own line, nested by that many spaces, with ": " after member names. Empty
//   objects and arrays are {} and []. No line break follows the last line.

#include <string>

#include "ui/ui_tree.h"

namespace sim {

// The member that carries an object's class name in JSON.
inline constexpr const char* kJsonClassMember = "(class)";

std::string ToJson(const UiTree& tree, int indent = 2);

// The string as a JSON string literal, quotes included, by the rules above.
std::string JsonString(const std::string& bytes);

// One line per value, children indented by two spaces, each line ending in a line break:
//   array (1)
//     [0]: object
//       text: "Name: Sample"
//       filterFlag: 2
// An object made with a class name shows it quoted, with its constructor arguments:
//   object "flash.events.Event"("OnConsoleOpen")
// Strings are quoted; '"' and '\' are escaped, bytes below 0x20 and 0x7F are written \xNN, and
// bytes 0x80..0xFF are written as they are, so a terminal in the text's own encoding shows them.
std::string ToText(const UiTree& tree);

}  // namespace sim
