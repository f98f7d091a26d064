#pragma once
// One run's instruction counts per profiled case, kept in a file so that the next run can tell
// what grew: the guard against slipping back that needs no timing. Callgrind's counts repeat from
// run to run where wall time does not.

#include <optional>
#include <string>
#include <vector>

namespace bench {

// A figure of one case, as "case figure value" on a line of its own in the file.
struct Figure {
    std::string caseName;
    std::string name;  // "own", "module", "c_library", "cxx_library", "total" or "lines"
    double value = 0;
};

using Figures = std::vector<Figure>;

// Lines and comments ("#") as written by WriteFigures; nothing when the file cannot be read or a
// line is not a figure.
std::optional<Figures> ReadFigures(const std::string& path);
bool WriteFigures(const std::string& path, const Figures& figures, const std::string& comment);

// How far an instruction count may grow before the run fails: by more than its fraction of the
// previous figure and by more than `instructions` (so a figure near zero does not fail on a few).
// The C library's share is mostly the simulation's allocations, whose cost moves with the heap's
// layout: up to 4% between two builds of the same code. The other figures repeat within 1%.
struct GrowthMargin {
    double fraction = 0.02;
    double cLibraryFraction = 0.05;
    double instructions = 500;
};

struct FigureChange {
    std::string caseName;
    std::string name;
    double before = 0;
    double after = 0;
    bool beyondMargin = false;
};

// Every figure that changed between two runs, and those that grew beyond the margin. "lines" is
// what a case answers, not a cost: it is shown, never beyond the margin. A figure that only one
// run has is not compared.
std::vector<FigureChange> CompareFigures(const Figures& before, const Figures& after,
                                         const GrowthMargin& margin);

}  // namespace bench
