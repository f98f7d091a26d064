#pragma once
// What an answer cut short by a failure may hold: the lines (or members) before the failure, each
// exactly as the whole answer has it, and no line left half-built.

#include "ui/ui_tree.h"

namespace testing_support {

// Whether `shorter` is `full` cut after some of its lines (or members), each as it was.
bool IsCutShortAfterWholeLines(const sim::UiTree& shorter, const sim::UiTree& full);

}  // namespace testing_support
