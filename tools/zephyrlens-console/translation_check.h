#pragma once
// A translator's check of a translation file: what the game reads from it differently from what
// the file seems to say. The file is read with the plugin's own reading rules (line ends, blanks,
// names, values, sections), so the line numbers are the game's.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

struct TranslationFinding {
    std::size_t line;  // 1-based, as the game counts lines; 0 for the file as a whole
    std::string message;
};

// The findings for a translation file's bytes, by line, then those for the whole file (a key
// that keeps its built-in text, in the plugin's key order). Texts in the messages are UTF-8.
std::vector<TranslationFinding> CheckTranslation(std::string_view fileBytes);

// A value of a key the game reads that the console shows other than it is written, on a system
// with code page 1252 (as the simulated one): the file's bytes are not UTF-8, or a byte-order mark
// makes the game convert characters beyond ASCII.
struct MisreadValue {
    std::size_t line;
    std::string key;      // as written
    std::string written;  // in UTF-8: as a mark says, or else the bytes as code page 1252
    std::string shown;    // in UTF-8, U+FFFD for what the console cannot read
};

// Those values of a translation file's bytes, in file order.
std::vector<MisreadValue> MisreadTranslationValues(std::string_view fileBytes);

// One line per finding: "PATH:LINE: message", or "PATH: message" for the whole file.
std::string RenderFindings(const std::string& path,
                           const std::vector<TranslationFinding>& findings);

// The bytes of the file at `path`; nothing when it is missing, a folder or unreadable.
std::optional<std::string> ReadTranslationFile(const std::string& path);

// The console preview's exit statuses for a check.
inline constexpr int kTranslationClean = 0;
inline constexpr int kTranslationHasFindings = 1;
inline constexpr int kTranslationUnreadable = 2;

// Checks the file at `path`, prints the findings on `out` (nothing for a clean file) or one error
// line on `err`, and returns the exit status.
int RunTranslationCheck(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace preview
