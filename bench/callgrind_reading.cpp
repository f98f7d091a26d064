/*
 * Sums callgrind's counts in one pass, with the meaning of a cost line set by the lines before it.
 * Position lines move the current object and source file; a cost line then adds its first count to
 * both and to the total. The name tables live for the whole pass, since a number defined on one
 * line may stand alone many lines later.
 */
#include "callgrind_reading.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <unordered_map>

namespace bench {
namespace {

// Names in the file may be compressed: "(3) /path" defines number 3, a later "(3)" means it.
class NameTable {
public:
    // A number that was not defined before gives an empty name. Text without a complete "(number)"
    // at its start comes back unchanged.
    std::string Resolve(std::string_view value) {
        if (value.empty() || value.front() != '(') {
            return std::string(value);
        }
        const std::size_t close = value.find(')');
        if (close == std::string_view::npos) {
            return std::string(value);
        }
        // For "(12) /a.c" the bracket closes at 3, so two characters from position 1 give "12".
        const std::string number(value.substr(1, close - 1));
        std::string_view rest = value.substr(close + 1);
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        if (!rest.empty()) {
            names_[number] = std::string(rest);
        }
        return names_[number];
    }

private:
    std::unordered_map<std::string, std::string> names_;
};

// Callgrind may write positions relative to the previous line ("+3", "-2") or repeat them ("*"),
// so a cost line need not start with a digit.
bool IsCostLine(std::string_view line) {
    const char first = line.empty() ? '\0' : line.front();
    return std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-' ||
           first == '*';
}

// The first event of a cost line: position, then the counts.
std::uint64_t FirstEvent(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    // "16 400 3" gives 400: the parse starts after the first space and stops at the next.
    return std::strtoull(std::string(line.substr(space + 1)).c_str(), nullptr, 10);
}

}  // namespace

std::optional<InstructionCounts> ReadCallgrindFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    NameTable objects;
    NameTable files;
    NameTable functions;
    InstructionCounts counts;
    std::string object;
    std::string functionFile;  // the file of the current function
    std::string sourceFile;    // where the next instructions come from (inlined code differs)
    bool nextIsCallCost = false;
    bool sawEvents = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::string_view view(line);
        if (IsCostLine(view)) {
            if (nextIsCallCost) {
                // The cost of a call, counted where the callee's own instructions are.
                nextIsCallCost = false;
                continue;
            }
            const std::uint64_t instructions = FirstEvent(view);
            counts.bySourceFile[sourceFile] += instructions;
            counts.byObject[object] += instructions;
            counts.total += instructions;
            continue;
        }
        const std::size_t equals = view.find('=');
        // Without '=', the key is the whole line, so "events: Ir" falls through to the last
        // branch.
        const std::string_view key = view.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : view.substr(equals + 1);
        if (key == "ob") {
            object = objects.Resolve(value);
        } else if (key == "fl") {
            functionFile = sourceFile = files.Resolve(value);
        } else if (key == "fi" || key == "fe") {
            sourceFile = files.Resolve(value);
        } else if (key == "fn") {
            functions.Resolve(value);
            // An fi or fe line in the previous function may have left sourceFile elsewhere.
            sourceFile = functionFile;
        } else if (key == "cob") {
            // The name is dropped but the call is needed: "cob=(4) /lib.so" may be what defines 4
            // for a later "ob=(4)".
            objects.Resolve(value);
        } else if (key == "cfi" || key == "cfl") {
            files.Resolve(value);
        } else if (key == "cfn") {
            functions.Resolve(value);
        } else if (key == "calls") {
            nextIsCallCost = true;
        } else if (view.rfind("events:", 0) == 0) {
            sawEvents = view.find("Ir") != std::string_view::npos;
        }
    }
    // Sums gathered without an events line that names Ir are thrown away.
    if (!sawEvents) {
        return std::nullopt;
    }
    return counts;
}

}  // namespace bench
