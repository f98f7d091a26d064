/*
 * Keeps figures as lines of text and compares two sets of them by case and figure name. The reader
 * takes a file whole or not at all, so a comparison does not run on half a file.
 */
#include "instruction_figures.h"

#include <fstream>
#include <sstream>

namespace bench {

std::optional<Figures> ReadFigures(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    Figures figures;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream fields(line);
        Figure figure;
        std::string rest;
        // Exactly three fields are allowed: a fourth word, or a value that is not a number,
        // rejects the whole file.
        if (!(fields >> figure.caseName >> figure.name >> figure.value) || (fields >> rest)) {
            return std::nullopt;
        }
        figures.push_back(figure);
    }
    return figures;
}

bool WriteFigures(const std::string& path, const Figures& figures, const std::string& comment) {
    std::ofstream file(path);
    file << "# " << comment << "\n";
    // Seventeen significant digits bring a double back exactly, so an unchanged figure compares
    // equal after reading.
    file.precision(17);
    for (const Figure& figure : figures) {
        file << figure.caseName << ' ' << figure.name << ' ' << figure.value << '\n';
    }
    // Flushing first brings out write errors still waiting in the buffer; a failed open also ends
    // up here as false.
    return static_cast<bool>(file.flush());
}

std::vector<FigureChange> CompareFigures(const Figures& before, const Figures& after,
                                         const GrowthMargin& margin) {
    std::vector<FigureChange> changes;
    for (const Figure& now : after) {
        for (const Figure& then : before) {
            if (then.caseName != now.caseName || then.name != now.name) {
                continue;
            }
            if (then.value != now.value) {
                const double growth = now.value - then.value;
                // Both limits must be passed. For "own" at 20000 the fraction allows 400, yet
                // growth of 450 is still within the default 500.
                const double fraction =
                    now.name == "c_library" ? margin.cLibraryFraction : margin.fraction;
                const bool beyond = now.name != "lines" && growth > then.value * fraction &&
                                    growth > margin.instructions;
                changes.push_back({now.caseName, now.name, then.value, now.value, beyond});
            }
            // The first match in before decides; a later duplicate is ignored.
            break;
        }
    }
    return changes;
}

}  // namespace bench
