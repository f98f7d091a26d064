/*
 * Turns the UI tree of a result into plain texts and entries that tests can compare, and checks
 * the standard flag on its lines. A header found by HeaderOf is opened by ListedEntries through
 * its "extraInfo" member. Missing texts and sub-lists become placeholders, so they show up as a
 * mismatch in a comparison.
 */
#include "listed_lines.h"

#include <gtest/gtest.h>

namespace testing_support {

std::string TextOf(const sim::UiTree& entry) {
    const sim::UiTree* text = entry.Member("text");
    return text != nullptr ? text->text : "(no text)";
}

Lines Texts(const sim::UiTree& list) {
    Lines texts;
    for (const sim::UiTree& entry : list.elements) {
        texts.push_back(TextOf(entry));
    }
    return texts;
}

const sim::UiTree* HeaderOf(const sim::UiTree& result, const std::string& label) {
    for (const sim::UiTree& entry : result.elements) {
        // rfind limited to position 0 tests only the start of the text. The "(" keeps the label
        // "item" from matching "items(3)".
        if (TextOf(entry).rfind(label + "(", 0) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

void PrintTo(const ListedEntry& entry, std::ostream* out) {
    *out << '"' << entry.text << "\" {";
    for (const std::string& line : entry.lines) {
        *out << " \"" << line << '"';
    }
    *out << " }";
}

std::vector<ListedEntry> ListedEntries(const sim::UiTree& header) {
    std::vector<ListedEntry> entries;
    const sim::UiTree* list = header.Member("extraInfo");
    if (list == nullptr) {
        return entries;
    }
    for (const sim::UiTree& entry : list->elements) {
        const sim::UiTree* lines = entry.Member("extraInfo");
        // A sub-list that is present but empty gives no lines at all, which keeps it distinct from
        // a missing one.
        entries.push_back({TextOf(entry), lines != nullptr ? Texts(*lines) : Lines{"(none)"}});
    }
    return entries;
}

void ExpectStandardLine(const sim::UiTree& line) {
    EXPECT_EQ(line.kind, sim::UiKind::Object) << TextOf(line);
    const sim::UiTree* flag = line.Member("filterFlag");
    // Returns from this function before the null pointer is used; ExpectStandardEntries still goes
    // on to the next line.
    ASSERT_NE(flag, nullptr) << TextOf(line);
    EXPECT_EQ(flag->kind, sim::UiKind::UInt) << TextOf(line);
    EXPECT_EQ(flag->uint32, kStandardFilterFlag) << TextOf(line);
}

void ExpectStandardEntries(const sim::UiTree& list) {
    EXPECT_EQ(list.kind, sim::UiKind::Array);
    for (const sim::UiTree& entry : list.elements) {
        ExpectStandardLine(entry);
        if (const sim::UiTree* sub = entry.Member("extraInfo")) {
            ExpectStandardEntries(*sub);
        }
    }
}

}  // namespace testing_support
