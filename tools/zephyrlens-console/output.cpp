#include "output.h"

#include "ui/ui_render.h"

namespace preview {
namespace {

constexpr std::uint32_t kInactiveFilterFlag = 1;

sim::UiTree AnswerOrNull(const std::optional<sim::UiTree>& answer) {
    return answer ? *answer : sim::UiScalarTree(sim::UiKind::Null);
}

std::string Indent(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

std::string TextOf(const sim::UiTree& tree) {
    return tree.kind == sim::UiKind::String ? tree.text : sim::ToJson(tree, 0);
}

// One inspector line and the lines under it.
void RenderEntry(const sim::UiTree& entry, int depth, std::string* out) {
    std::string line;
    if (const sim::UiTree* text = entry.Member("text")) {
        line = TextOf(*text);
    } else {
        const sim::UiTree* key = entry.Member("key");
        const sim::UiTree* value = entry.Member("value");
        line = (key ? TextOf(*key) : "") + (value ? TextOf(*value) : "");
    }
    const sim::UiTree* flag = entry.Member("filterFlag");
    if (flag != nullptr && flag->kind == sim::UiKind::UInt && flag->uint32 == kInactiveFilterFlag) {
        line += "  (inactive)";
    }
    *out += Indent(depth) + line + "\n";
    if (const sim::UiTree* extra = entry.Member("extraInfo")) {
        for (const sim::UiTree& child : extra->elements) {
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
    return sim::ToJson(sim::UiObjectTree(std::move(members)), 2) + "\n";
}

std::string RenderTree(const Answers& answers, bool withLog) {
    std::string out = "GetBaseData\n";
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
    out += Indent(1) + "name call site: " +
           (answers.hooks.nameCallSite ? *answers.hooks.nameCallSite : "(nothing)") + "\n";
    if (withLog) {
        out += "Log\n";
        for (const std::string& line : answers.log) {
            out += Indent(1) + line + "\n";
        }
    }
    return out;
}

}  // namespace preview
