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
// - Strings are written as the movie reads them, as UTF-8: bytes 0x20..0x7E as themselves, except
//   '"' and '\' which are written \" and \\; bytes below 0x20 and 0x7F as \u00XX with two
//   upper-case hexadecimal digits (0x0A is \u000A); every well-formed UTF-8 sequence from U+0080
//   up as it is; and U+FFFD in place of each broken sequence, as the movie shows it (ShownUtf8).
//   So the JSON is always valid UTF-8, and the same bytes always give the same JSON. Where a
//   string value is not UTF-8, NonUtf8Strings gives its exact bytes.
// - indent 0 writes everything on one line without blanks; a positive indent puts each member and
//   element on its own line, nested by that many spaces, with ": " after member names. Empty
//   objects and arrays are {} and []. No line break follows the last line.

#include <string>
#include <vector>

#include "ui/ui_tree.h"

namespace sim {

// The member that carries an object's class name in JSON.
inline constexpr const char* kJsonClassMember = "(class)";

std::string ToJson(const UiTree& tree, int indent = 2);

// The string as a JSON string literal, quotes included, by the rules above.
std::string JsonString(const std::string& bytes);

// A string value in a tree that is not UTF-8: its place, as a JSON Pointer into the tree's JSON
// (e.g. "/extraData/3/text"; "~" and "/" in a name written "~0" and "~1"; a class name is the
// member "(class)"), and its bytes.
struct NonUtf8String {
    std::string pointer;
    std::string bytes;
};
std::vector<NonUtf8String> NonUtf8Strings(const UiTree& tree);

// Each byte as two upper-case hexadecimal digits: "W\xFC" is "57FC".
std::string HexBytes(const std::string& bytes);

// One line per value, children indented by two spaces, each line ending in a line break:
//   array (1)
//     [0]: object
//       text: "Name: Sample"
//       filterFlag: 2
// An object made with a class name shows it quoted, with its constructor arguments:
//   object "flash.events.Event"("OnConsoleOpen")
// Strings are quoted and shown as the movie shows them: '"' and '\' are escaped, bytes below 0x20
// and 0x7F are written \xNN, UTF-8 is written as it is and each broken sequence as U+FFFD.
std::string ToText(const UiTree& tree);

}  // namespace sim
