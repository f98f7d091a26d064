/*
 * Balances the reference count of each remaining node against the holders that can be named:
 * members and elements of living nodes, plus the test's own holds. Audit counts the parents'
 * holds, walks from the nodes the test holds to find a path for what they reach, and then sorts
 * unbalanced nodes into leaked and over-released. Misuses and broken reads that the runtime
 * gathered earlier are copied in last. Describe turns the result into text and leaves out the
 * broken texts, which Clean does not count either.
 */
#include "ui/ui_audit.h"

#include <deque>
#include <unordered_map>

#include "ui/ui_node.h"
#include "ui/ui_render.h"

namespace sim {

using namespace ui_detail;

namespace {

// Appends a heading and one line per report, or nothing for an empty list. A leaked node might
// read "#7 object {text} from create-object, attached to nothing the test holds: count 1, held 0".
void DescribeNodes(const char* heading, const std::vector<UiNodeReport>& reports,
                   std::string* out) {
    if (reports.empty()) {
        return;
    }
    *out += heading;
    *out += ":\n";
    for (const UiNodeReport& report : reports) {
        *out += "  " + report.description + ": count " + std::to_string(report.count) + ", held " +
                std::to_string(report.held);
        if (report.releasesAfterDeath > 0) {
            *out += ", released " + std::to_string(report.releasesAfterDeath) +
                    " more time(s) at count 0";
        }
        *out += "\n";
    }
}

}  // namespace

std::string UiAudit::Describe() const {
    if (Clean()) {
        return "clean";
    }
    std::string out;
    DescribeNodes("leaked", leaked, &out);
    DescribeNodes("over-released", overReleased, &out);
    if (!misuses.empty()) {
        out += "misused:\n";
        for (const std::string& misuse : misuses) {
            out += "  " + misuse + "\n";
        }
    }
    return out;
}

UiAudit UiRuntime::Audit() const {
    // Counts references, not distinct parents: a child stored under two members of one object gets
    // 2.
    std::unordered_map<const UiNode*, std::int32_t> parentHolds;
    for (const auto& node : nodes_) {
        if (node == nullptr) {
            continue;  // forgotten when it died
        }
        // What a dead node still lists is no longer a hold on its children.
        if (!node->alive) {
            continue;
        }
        for (const auto& member : node->members) {
            if (const UiNode* child = NodeOfValue(member.second)) {
                ++parentHolds[child];
            }
        }
        for (const GFxValue& element : node->elements) {
            if (const UiNode* child = NodeOfValue(element)) {
                ++parentHolds[child];
            }
        }
    }

    // Where each node hangs, found from what the test holds, for the reports.
    std::unordered_map<const UiNode*, std::string> paths;
    // The queue makes the walk breadth-first, so a node reachable in several ways is named by a
    // path with the fewest steps.
    std::deque<const UiNode*> queue;
    for (const auto& node : nodes_) {
        if (node == nullptr) {
            continue;  // forgotten when it died
        }
        // These are the roots of the walk. A node that is both held by the test and stored in a
        // parent keeps its own label as its path.
        if (node->testHolds > 0) {
            paths[node.get()] = node->label;
            queue.push_back(node.get());
        }
    }
    while (!queue.empty()) {
        const UiNode* parent = queue.front();
        queue.pop_front();
        const auto visit = [&](const GFxValue& value, const std::string& step) {
            const UiNode* child = NodeOfValue(value);
            // A node that already has a path is not queued again, which also ends the walk on
            // cycles.
            if (child != nullptr && !paths.contains(child)) {
                paths[child] = paths[parent] + step;
                queue.push_back(child);
            }
        };
        for (const auto& [name, value] : parent->members) {
            visit(value, "." + name);
        }
        for (std::size_t index = 0; index < parent->elements.size(); ++index) {
            visit(parent->elements[index], "[" + std::to_string(index) + "]");
        }
    }

    UiAudit audit;
    for (const auto& node : nodes_) {
        if (node == nullptr) {
            continue;  // forgotten when it died
        }
        const auto parents = parentHolds.find(node.get());
        UiNodeReport report;
        report.node = node->id;
        // A dead node counts as 0, so a holder that still lists it makes it over-released.
        report.count = node->alive ? node->count : 0;
        report.held = node->testHolds + (parents != parentHolds.end() ? parents->second : 0);
        report.releasesAfterDeath = node->releasesAfterDeath;
        // With one test hold and two parent references, held is 3: a count of 4 is a leak, a count
        // of 2 an over-release. A balanced node is reported just when releases reached it after
        // its count was 0.
        if (report.count > report.held) {
            report.description = DescribeNode(node.get(), paths);
            audit.leaked.push_back(std::move(report));
        } else if (report.count < report.held || report.releasesAfterDeath > 0) {
            report.description = DescribeNode(node.get(), paths);
            audit.overReleased.push_back(std::move(report));
        }
    }
    audit.misuses = misuses_;
    for (const BrokenRead& read : brokenReads_) {
        // Node 0 marks a text that was an argument of a call, so its place is the recorded call
        // and it has no member.
        if (read.node == 0) {
            audit.brokenTexts.push_back({read.where, "", read.bytes});
            continue;
        }
        // Ids start at 1 and follow the order of nodes_, so node 7 is at index 6. Erasing a
        // forgotten node instead of leaving a null entry would shift this lookup.
        const UiNode* node = nodes_[read.node - 1].get();
        // A step such as ".text" gives the member "text"; an element's step has no leading dot and
        // leaves the member empty.
        const bool isMember = node != nullptr && node->step.starts_with(".");
        audit.brokenTexts.push_back({node != nullptr ? PlaceOf(node) : "(forgotten)",
                                     isMember ? node->step.substr(1) : "", read.bytes});
    }
    return audit;
}

// "#7 object {text, filterFlag} from create-object at GetExtraData result[0]".
std::string UiRuntime::DescribeNode(
    const UiNode* node, const std::unordered_map<const UiNode*, std::string>& paths) const {
    std::string out = "#" + std::to_string(node->id) + " " + KindName(node->kind);
    if (node->kind == UiKind::String) {
        out += " " + JsonString(node->bytes);
    } else if (node->className) {
        out += " " + *node->className;
    }
    if (!node->members.empty()) {
        out += " {";
        for (std::size_t index = 0; index < node->members.size(); ++index) {
            out += (index > 0 ? ", " : "") + node->members[index].first;
        }
        out += "}";
    }
    if (node->kind == UiKind::Array) {
        out += " [" + std::to_string(node->elements.size()) + "]";
    }
    out += " from " + node->origin;
    if (!node->alive) {
        out += ", released";
    }
    const auto path = paths.find(node);
    // Without a path the walk did not reach the node, which is typical of a leaked value that was
    // never stored anywhere.
    out += path != paths.end() ? " at " + path->second : ", attached to nothing the test holds";
    return out;
}

}  // namespace sim
