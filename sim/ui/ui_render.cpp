/*
 * Turns a UiTree into JSON or indented text by walking it depth first and appending to one output
 * string that the caller passes down. Both walks share the number and string helpers:
 * QuotedShownText does the quoting for both, and each format supplies just its own escape for
 * control bytes. A third walk, AppendNonUtf8, follows the same route through members and elements
 * as the JSON one, so the pointers it builds match places in that JSON. Nothing is kept between
 * calls, and the tree is only read.
 */
#include "ui/ui_render.h"

#include <charconv>
#include <cmath>

#include "ui/utf8_text.h"

namespace sim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Shortest form that reads back as the same double; "" for what has no such form.
std::string ShortestNumber(double number) {
    // The empty result is a signal to the callers: JSON turns it into null, while TextNumber has
    // already dealt with NaN and infinities before it calls.
    if (!std::isfinite(number)) {
        return "";
    }
    char buffer[64];
    // Without a format or precision, to_chars picks the shortest text that round-trips. That takes
    // at most 24 characters, as in -2.2250738585072014e-308, so the buffer cannot run out and the
    // error code is not looked at. No terminator is written, hence the string built from two
    // pointers.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, written.ptr);
}

// Declared ahead because values and containers call each other: an object's members and an array's
// elements are themselves written by AppendJson.
void AppendJson(const UiTree& tree, int indent, int depth, std::string* out);

// With indent 2 and depth 3 this writes a line break and six blanks; with indent 0 it writes
// nothing, which keeps the whole output on one line.
void AppendLineBreak(int indent, int depth, std::string* out) {
    if (indent > 0) {
        out->push_back('\n');
        out->append(static_cast<std::size_t>(indent * depth), ' ');
    }
}

// The brackets, then each item on its own line (when indenting), separated by commas.
template <typename Item, typename AppendItem>
void AppendJsonContainer(const std::vector<Item>& items, const char* brackets, int indent,
                         int depth, std::string* out, AppendItem appendItem) {
    out->push_back(brackets[0]);
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0) {
            out->push_back(',');
        }
        AppendLineBreak(indent, depth + 1, out);
        appendItem(items[index]);
    }
    // Skipped for an empty container so that its brackets stay together. Otherwise the closing
    // bracket returns to the container's own depth, one level less than its items.
    if (!items.empty()) {
        AppendLineBreak(indent, depth, out);
    }
    out->push_back(brackets[1]);
}

void AppendJsonMembers(const std::vector<UiMember>& members, int indent, int depth,
                       std::string* out) {
    AppendJsonContainer(members, "{}", indent, depth, out, [&](const UiMember& member) {
        out->append(JsonString(member.name));
        out->append(indent > 0 ? ": " : ":");
        // The depth passed on must match the depth + 1 that AppendJsonContainer used for the line
        // break, or nested containers would be indented out of step with their parent.
        AppendJson(member.value, indent, depth + 1, out);
    });
}

void AppendJsonObject(const UiTree& tree, int indent, int depth, std::string* out) {
    if (!tree.className) {
        AppendJsonMembers(tree.members, indent, depth, out);
        return;
    }
    // The test above is for presence, so an empty class name still gets its member. The list is a
    // copy because the class name must come first and the tree itself is const.
    std::vector<UiMember> withClass = {{kJsonClassMember, UiStringTree(*tree.className)}};
    withClass.insert(withClass.end(), tree.members.begin(), tree.members.end());
    AppendJsonMembers(withClass, indent, depth, out);
}

void AppendJsonArray(const UiTree& tree, int indent, int depth, std::string* out) {
    AppendJsonContainer(tree.elements, "[]", indent, depth, out, [&](const UiTree& element) {
        AppendJson(element, indent, depth + 1, out);
    });
}

void AppendJson(const UiTree& tree, int indent, int depth, std::string* out) {
    switch (tree.kind) {
        case UiKind::Bool:
            out->append(tree.boolean ? "true" : "false");
            return;
        case UiKind::Int:
            out->append(std::to_string(tree.int32));
            return;
        case UiKind::UInt:
            out->append(std::to_string(tree.uint32));
            return;
        case UiKind::Number: {
            const std::string number = ShortestNumber(tree.number);
            out->append(number.empty() ? "null" : number);
            return;
        }
        case UiKind::String:
            out->append(JsonString(tree.text));
            return;
        case UiKind::Object:
        case UiKind::DisplayObject:
            AppendJsonObject(tree, indent, depth, out);
            return;
        case UiKind::Array:
            AppendJsonArray(tree, indent, depth, out);
            return;
        // These kinds have no JSON counterpart. An Invalid value loses its explanation here;
        // ToText keeps it.
        case UiKind::Undefined:
        case UiKind::Null:
        case UiKind::Function:
        case UiKind::Invalid:
            out->append("null");
            return;
    }
}

// Quoted, with the quote, the backslash and control bytes escaped: `escape` writes a control byte.
template <typename Escape>
std::string QuotedShownText(const std::string& bytes, Escape escape) {
    // The loop can go byte by byte because every byte of a multi-byte UTF-8 sequence is 0x80 or
    // above, so none can be mistaken for a quote, a backslash or a control byte. ShownUtf8 has to
    // run first, since bytes from 0x80 up are passed through unchecked.
    std::string out = "\"";
    for (const char c : ShownUtf8(bytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte, &out);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

// Always two digits, high half first: 0x0A gives "0A", and 0xFC gives digits 15 and 12, "FC".
void AppendHexByte(unsigned char byte, std::string* out) {
    out->push_back(kHexDigits[byte >> 4]);
    out->push_back(kHexDigits[byte & 0x0F]);
}

std::string TextString(const std::string& bytes) {
    return QuotedShownText(bytes, [](unsigned char byte, std::string* out) {
        out->append("\\x");
        AppendHexByte(byte, out);
    });
}

// A member name or index as a step of a JSON Pointer.
std::string PointerStep(const std::string& name) {
    // Each source character is replaced once, so the "~" that an escape brings in is not escaped
    // again: "a/b~c" becomes "/a~1b~0c". The name passes through ShownUtf8 because the JSON writes
    // its member names that way too.
    std::string step = "/";
    for (const char c : ShownUtf8(name)) {
        step += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return step;
}

// Collects in the order the JSON is written: the value itself, its class name, then its children.
// A string at the root gets the empty pointer, which in JSON Pointer means the whole document.
// Constructor arguments are not searched, as they have no place in the JSON.
void AppendNonUtf8(const UiTree& tree, const std::string& pointer,
                   std::vector<NonUtf8String>* out) {
    if (tree.kind == UiKind::String && !IsUtf8(tree.text)) {
        out->push_back({pointer, tree.text});
    }
    if (tree.className && !IsUtf8(*tree.className)) {
        out->push_back({pointer + PointerStep(kJsonClassMember), *tree.className});
    }
    for (const UiMember& member : tree.members) {
        AppendNonUtf8(member.value, pointer + PointerStep(member.name), out);
    }
    for (std::size_t index = 0; index < tree.elements.size(); ++index) {
        AppendNonUtf8(tree.elements[index], pointer + "/" + std::to_string(index), out);
    }
}

std::string TextNumber(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    return ShortestNumber(number);
}

// What follows the label on a value's own line.
std::string TextHead(const UiTree& tree) {
    switch (tree.kind) {
        case UiKind::Undefined:
            return "undefined";
        case UiKind::Null:
            return "null";
        case UiKind::Bool:
            return tree.boolean ? "true" : "false";
        case UiKind::Int:
            return std::to_string(tree.int32);
        case UiKind::UInt:
            return std::to_string(tree.uint32);
        case UiKind::Number:
            return TextNumber(tree.number);
        case UiKind::String:
            return TextString(tree.text);
        case UiKind::Object: {
            if (!tree.className) {
                return "object";
            }
            std::string head = "object " + TextString(*tree.className) + "(";
            for (std::size_t index = 0; index < tree.constructorArgs.size(); ++index) {
                // Arguments are shown by their heads alone, so an array of three passed to a
                // constructor appears as "array (3)" without its elements.
                head += (index > 0 ? ", " : "") + TextHead(tree.constructorArgs[index]);
            }
            return head + ")";
        }
        case UiKind::DisplayObject:
            return "display object";
        case UiKind::Array:
            return "array (" + std::to_string(tree.elements.size()) + ")";
        case UiKind::Function:
            return "function";
        case UiKind::Invalid:
            return "(invalid: " + tree.text + ")";
    }
    // Reached only by a kind outside the enumerators above; the switch has no default, so a new
    // kind needs its own case.
    return "";
}

// Writes the value's line first and its children after it, one level deeper, members before
// elements. The root is called with an empty label and so starts directly with its head.
void AppendText(const UiTree& tree, const std::string& label, int depth, std::string* out) {
    out->append(static_cast<std::size_t>(2 * depth), ' ');
    if (!label.empty()) {
        out->append(label + ": ");
    }
    out->append(TextHead(tree));
    out->push_back('\n');
    for (const UiMember& member : tree.members) {
        AppendText(member.value, member.name, depth + 1, out);
    }
    for (std::size_t index = 0; index < tree.elements.size(); ++index) {
        AppendText(tree.elements[index], "[" + std::to_string(index) + "]", depth + 1, out);
    }
}

}  // namespace

// Two fixed zeros are enough in front of the hexadecimal digits because the escape is called just
// for bytes below 0x20 and for 0x7F.
std::string JsonString(const std::string& bytes) {
    return QuotedShownText(bytes, [](unsigned char byte, std::string* out) {
        out->append("\\u00");
        AppendHexByte(byte, out);
    });
}

std::vector<NonUtf8String> NonUtf8Strings(const UiTree& tree) {
    std::vector<NonUtf8String> found;
    AppendNonUtf8(tree, "", &found);
    return found;
}

// Works on the raw bytes, without ShownUtf8, so broken sequences remain visible exactly as they
// were.
std::string HexBytes(const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
        AppendHexByte(static_cast<unsigned char>(c), &hex);
    }
    return hex;
}

std::string ToJson(const UiTree& tree, int indent) {
    std::string out;
    AppendJson(tree, indent < 0 ? 0 : indent, 0, &out);
    return out;
}

std::string ToText(const UiTree& tree) {
    std::string out;
    AppendText(tree, "", 0, &out);
    return out;
}

}  // namespace sim
