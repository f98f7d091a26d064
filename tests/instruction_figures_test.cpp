// The benchmarks' guard against slipping back: each run's instruction counts are kept in a file,
// and the next run fails when one grew beyond the margin (scripts/bench).

#include "instruction_figures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using bench::Figures;

// A file of this process alone: other builds may run the same test at the same time.
std::filesystem::path TemporaryFile(const char* name) {
    // The name keeps the files of this process's tests apart. Only a path is built here, so each
    // test creates its file and removes it at the end.
    return std::filesystem::temp_directory_path() /
           ("zephyrlens_" + std::string(name) + "_" + std::to_string(getpid()));
}

TEST(InstructionFigures, ReadBackAsWritten) {
    const std::filesystem::path path = TemporaryFile("figures");
    // The values cover a fraction, a whole number and zero. A stream's default six significant
    // digits would turn 4773782.4 into 4.77378e+06, which the exact comparison below would reject.
    const Figures written = {{"GetExtraData/heavy_player", "own", 4773782.4},
                             {"GetExtraData/heavy_player", "lines", 8179},
                             {"UiFloor/heavy_player", "module", 0},
                             {"Growth/perks/300", "total", 10277107.2}};

    ASSERT_TRUE(bench::WriteFigures(path.string(), written, "one run"));
    const std::optional<Figures> read = bench::ReadFigures(path.string());

    ASSERT_TRUE(read.has_value());
    // The sizes must agree before the loop, which uses an index of the written list on the read
    // one. The order of the figures is checked that way too.
    ASSERT_EQ(read->size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ((*read)[i].caseName, written[i].caseName);
        EXPECT_EQ((*read)[i].name, written[i].name);
        EXPECT_EQ((*read)[i].value, written[i].value);
    }
    std::filesystem::remove(path);
}

// A file that is not a run's figures is no reference: the run says so instead of comparing.
TEST(InstructionFigures, NoFiguresFromAFileThatHoldsOtherLines) {
    const std::filesystem::path path = TemporaryFile("other");
    // One line without a value, one whose value is not a number, and one with a value too many.
    const char* const contents[] = {"GetExtraData/heavy_player own\n",
                                    "GetExtraData/heavy_player own many\n",
                                    "GetExtraData/heavy_player own 12 13\n"};
    for (const char* content : contents) {
        // The unnamed stream closes at the end of this statement, so the text is on file before it
        // is read. Opening it again empties the file of the previous round's line.
        std::ofstream(path) << "# a comment\n" << content;
        EXPECT_FALSE(bench::ReadFigures(path.string()).has_value()) << content;
    }
    // Removed before the last check, which needs a path with no file behind it.
    std::filesystem::remove(path);
    EXPECT_FALSE(bench::ReadFigures(path.string()).has_value()) << "no file";
}

struct GrowthCase {
    const char* what;
    const char* figure;
    double before;
    double after;
    // Whether the comparison returns the change at all; a fall is returned as well as a growth.
    bool listed;
    // Looked at only when the change is listed.
    bool beyondMargin;
};

TEST(InstructionFigures, FailsOnlyWhereACountGrewBeyondTheMargin) {
    // Growth has to pass both a share and a count of instructions: 900 to 1350 is 50% but only 450
    // more, so it stays within the margin, while 0 to 600 is beyond it.
    const GrowthCase cases[] = {
        {"unchanged", "total", 1000000, 1000000, false, false},
        {"grew within 2%", "total", 1000000, 1019000, true, false},
        {"grew beyond 2%", "total", 1000000, 1021000, true, true},
        {"fell", "module", 1000000, 500000, true, false},
        {"grew from zero by a few", "own", 0, 400, true, false},
        {"grew from zero by more than 500", "own", 0, 600, true, true},
        {"grew by half but only 450 instructions", "module", 900, 1350, true, false},
        {"the C library grew within 5%: the heap", "c_library", 1000000, 1049000, true, false},
        {"the C library grew beyond 5%", "c_library", 1000000, 1051000, true, true},
        {"lines are what a case answers, not a cost", "lines", 8179, 16358, true, false},
    };
    for (const GrowthCase& growth : cases) {
        // The second case stays at 5 in both runs, so a list of one entry also shows that
        // unchanged figures are left out.
        const Figures before = {{"GetExtraData/heavy_player", growth.figure, growth.before},
                                {"UiFloor/heavy_player", growth.figure, 5}};
        const Figures after = {{"GetExtraData/heavy_player", growth.figure, growth.after},
                               {"UiFloor/heavy_player", growth.figure, 5}};

        // The default margin is used, so the table's outcomes depend on its default limits.
        const auto changes = bench::CompareFigures(before, after, bench::GrowthMargin{});

        // Stops the test on a mismatch, before the first entry of a possibly empty list is read.
        ASSERT_EQ(changes.size(), growth.listed ? 1u : 0u) << growth.what;
        if (growth.listed) {
            EXPECT_EQ(changes[0].caseName, "GetExtraData/heavy_player") << growth.what;
            EXPECT_EQ(changes[0].before, growth.before) << growth.what;
            EXPECT_EQ(changes[0].after, growth.after) << growth.what;
            EXPECT_EQ(changes[0].beyondMargin, growth.beyondMargin) << growth.what;
        }
    }
}

// A case or figure that only one run has (a case added or renamed) is not a change.
TEST(InstructionFigures, ComparesOnlyTheFiguresBothRunsHave) {
    const Figures before = {{"Growth/perks/300", "own", 100}, {"Growth/perks/300", "total", 100}};
    // Only "own" of the 300 case matches in both case and figure name. "total" sits under another
    // case and "module" has no earlier value, so their 100000 must not count as growth.
    const Figures after = {{"Growth/perks/300", "own", 100000},
                           {"Growth/perks/600", "total", 100000},
                           {"Growth/perks/300", "module", 100000}};

    const auto changes = bench::CompareFigures(before, after, bench::GrowthMargin{});

    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "own");
    EXPECT_TRUE(changes[0].beyondMargin);
}

}  // namespace
