/*
 * Decides whether one UI tree is a leading part of another, comparing elements and members in
 * order by their rendered JSON, so nested content counts too. Equal trees pass, and so does an
 * empty one of the same kind.
 */
#include "cut_short.h"

#include "ui/ui_render.h"

namespace testing_support {

bool IsCutShortAfterWholeLines(const sim::UiTree& shorter, const sim::UiTree& full) {
    if (shorter.kind != full.kind || shorter.elements.size() > full.elements.size() ||
        shorter.members.size() > full.members.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shorter.elements.size(); ++i) {
        if (sim::ToJson(shorter.elements[i], 0) != sim::ToJson(full.elements[i], 0)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < shorter.members.size(); ++i) {
        if (shorter.members[i].name != full.members[i].name ||
            sim::ToJson(shorter.members[i].value, 0) != sim::ToJson(full.members[i].value, 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace testing_support
