/*
 * Turns the answers of one preview run into a single string, either a JSON document for tools or
 * an indented listing for people. Nothing here prints or keeps state; the caller writes the string
 * out. The JSON path gathers the answers into one tree, searches that tree for strings that are
 * not UTF-8, adds what it found and only then converts it to text. The listing path appends line
 * by line, walks nested entries recursively and closes with a warning if any text would show
 * broken.
 */
#include "output.h"

#include "ui/ui_render.h"
#include "ui/utf8_text.h"

namespace preview {
namespace {

constexpr std::uint32_t kInactiveFilterFlag = 1;

// A missing answer becomes an explicit null, so the key is present in the document either way.
sim::UiTree AnswerOrNull(const std::optional<sim::UiTree>& answer) {
    return answer ? *answer : sim::UiScalarTree(sim::UiKind::Null);
}

std::string Indent(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

// A text as the console shows it.
std::string TextOf(const sim::UiTree& tree) {
    // A value that is not a string, such as a number, has no text to convert and is written as
    // JSON instead.
    return tree.kind == sim::UiKind::String ? sim::ShownUtf8(tree.text) : sim::ToJson(tree, 0);
}

// Quotes inside the text are not escaped, which suits a warning read by people but not output
// meant to be parsed.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// One line, or nothing when the console shows every text as it is meant.
std::string BrokenTextWarning(const Answers& answers) {
    // Holds at most two parts, one for each kind of problem, and each gives a count and only its
    // first case. With one broken text and two misread values the line reads "warning: 1 text is
    // not UTF-8 ...; the translation file has 2 values ...".
    std::vector<std::string> parts;
    if (!answers.brokenTexts.empty()) {
        const sim::UiBrokenText& first = answers.brokenTexts.front();
        const std::size_t count = answers.brokenTexts.size();
        parts.push_back(std::to_string(count) + (count == 1 ? " text is" : " texts are") +
                        " not UTF-8 and would show broken in the console, the first at " +
                        first.where + ": " + Quoted(sim::ShownUtf8(first.bytes)));
    }
    if (!answers.misreadTranslation.empty()) {
        const MisreadValue& first = answers.misreadTranslation.front();
        const std::size_t count = answers.misreadTranslation.size();
        parts.push_back("the translation file has " + std::to_string(count) +
                        (count == 1 ? " value" : " values") +
                        " that would show other than written, the first " + first.key + " (line " +
                        std::to_string(first.line) + "): " + Quoted(first.shown) + " for " +
                        Quoted(first.written) +
                        " (zephyrlens-console --check-translation says why)");
    }
    if (parts.empty()) {
        // The empty string lets RenderTree append the result without a test.
        return "";
    }
    std::string line = "warning: " + parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        line += "; " + parts[i];
    }
    return line + "\n";
}

// Where each string that is not UTF-8 lies in the document, with its exact bytes.
sim::UiTree InvalidUtf8Tree(const sim::UiTree& document) {
    std::vector<sim::UiTree> entries;
    for (const sim::NonUtf8String& found : sim::NonUtf8Strings(document)) {
        // The bytes go in as hexadecimal digits because the document itself has to stay UTF-8;
        // 4EFC stands for the two bytes 4E and FC.
        entries.push_back(sim::UiObjectTree({
            {"pointer", sim::UiStringTree(found.pointer)},
            {"bytes", sim::UiStringTree(sim::HexBytes(found.bytes))},
        }));
    }
    return sim::UiArrayTree(std::move(entries));
}

// One inspector line and the lines under it.
void RenderEntry(const sim::UiTree& entry, int depth, std::string* out) {
    std::string line;
    // A "text" member wins over "key" and "value". Those two are joined with nothing between them,
    // so any separator must come from the texts: "A: " and "5" give "A: 5". A missing one adds
    // nothing.
    if (const sim::UiTree* text = entry.Member("text")) {
        line = TextOf(*text);
    } else {
        const sim::UiTree* key = entry.Member("key");
        const sim::UiTree* value = entry.Member("value");
        line = (key ? TextOf(*key) : "") + (value ? TextOf(*value) : "");
    }
    const sim::UiTree* flag = entry.Member("filterFlag");
    // The number is read only after the kind is known to be UInt. The flag is compared whole, not
    // as a bit, so 3 would not mark the line.
    if (flag != nullptr && flag->kind == sim::UiKind::UInt && flag->uint32 == kInactiveFilterFlag) {
        line += "  (inactive)";
    }
    *out += Indent(depth) + line + "\n";
    if (const sim::UiTree* extra = entry.Member("extraInfo")) {
        for (const sim::UiTree& child : extra->elements) {
            // Each level adds two spaces: an entry at depth 1 is indented by two, its children by
            // four.
            RenderEntry(child, depth + 1, out);
        }
    }
}

sim::UiTree HooksTree(const Hooks& hooks) {
    return sim::UiObjectTree({
        {"scrollMethodRan", sim::UiBoolTree(hooks.scrollMethodRan)},
        {"nameCallSite", hooks.nameCallSite ? sim::UiStringTree(*hooks.nameCallSite)
                                            : sim::UiScalarTree(sim::UiKind::Null)},
    });
}

}  // namespace

std::string RenderJson(const Answers& answers, bool withLog) {
    std::vector<sim::UiMember> members = {
        {"baseData", AnswerOrNull(answers.baseData)},
        {"extraData", AnswerOrNull(answers.extraData)},
        {"hooks", HooksTree(answers.hooks)},
    };
    if (withLog) {
        std::vector<sim::UiTree> lines;
        for (const std::string& line : answers.log) {
            lines.push_back(sim::UiStringTree(line));
        }
        members.push_back({"log", sim::UiArrayTree(std::move(lines))});
    }
    sim::UiTree document = sim::UiObjectTree(std::move(members));
    // The search must see the finished document, log lines included when asked for, since its
    // pointers start at the root. A member added after this line would not be searched.
    document.members.push_back({"invalidUtf8", InvalidUtf8Tree(document)});
    return sim::ToJson(document, 2) + "\n";
}

std::string RenderTree(const Answers& answers, bool withLog) {
    std::string out = "GetBaseData\n";
    // The base data is walked as an object's members, the extra data below as an array's elements.
    // "(no answer)" appears only when the plugin left the result slot alone; an empty answer
    // prints just the heading.
    if (answers.baseData) {
        for (const sim::UiMember& member : answers.baseData->members) {
            out += Indent(1) + member.name + ": " + TextOf(member.value) + "\n";
        }
    } else {
        out += Indent(1) + "(no answer)\n";
    }
    out += "GetExtraData\n";
    if (answers.extraData) {
        for (const sim::UiTree& entry : answers.extraData->elements) {
            RenderEntry(entry, 1, &out);
        }
    } else {
        out += Indent(1) + "(no answer)\n";
    }
    out += "Hooks\n";
    out +=
        Indent(1) + "scroll method ran: " + (answers.hooks.scrollMethodRan ? "yes" : "no") + "\n";
    out +=
        Indent(1) + "name call site: " +
        (answers.hooks.nameCallSite ? sim::ShownUtf8(*answers.hooks.nameCallSite) : "(nothing)") +
        "\n";
    if (withLog) {
        out += "Log\n";
        for (const std::string& line : answers.log) {
            out += Indent(1) + sim::ShownUtf8(line) + "\n";
        }
    }
    // The warning comes last, after the log if there is one, so a long listing does not bury it.
    return out + BrokenTextWarning(answers);
}

}  // namespace preview
