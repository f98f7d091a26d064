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

#include "platform/code_page.h"

namespace preview {

struct TranslationFinding {
    std::size_t line;  // 1-based, as the game counts lines; 0 for the file as a whole
    std::string message;
    // What only some systems read differently (a code page that pairs bytes): told, but the file
    // is still clean.
    bool note = false;
};

// What the check finds in a translation file's bytes.
struct TranslationCheckResult {
    // By line, then those for the whole file, then the notes. Texts in the messages are UTF-8.
    std::vector<TranslationFinding> findings;
    // The keys that keep their built-in texts, by index into labels::TranslationKeys(), in that
    // order: a file may translate only some. Not a finding.
    std::vector<std::size_t> untranslated;
};

// The code page of the player's system: 1252 (Western) unless another of the game's languages'
// is named (platform::kGameCodePages).
TranslationCheckResult CheckTranslationFile(std::string_view fileBytes,
                                            unsigned codePage = platform::kWesternCodePage);

// Its findings alone.
std::vector<TranslationFinding> CheckTranslation(std::string_view fileBytes,
                                                 unsigned codePage = platform::kWesternCodePage);

// A value of a key the game reads that the console shows other than it is written, on a system
// with code page `codePage`: the file's bytes are not UTF-8, a UTF-8 byte-order mark makes the game
// convert characters beyond ASCII, or the code page pairs the bytes of UTF-8 text.
struct MisreadValue {
    std::size_t line;
    std::string key;      // as written
    std::string written;  // in UTF-8: as a mark says, or else the bytes in that code page
    std::string shown;    // in UTF-8, U+FFFD for what the console cannot read
};

// Those values of a translation file's bytes, in file order.
std::vector<MisreadValue> MisreadTranslationValues(std::string_view fileBytes,
                                                   unsigned codePage = platform::kWesternCodePage);

// The keys, as written in the file without a byte-order mark, whose values (valid UTF-8) the
// game's reader changes on a system whose code page is `codePage`, one of the double-byte code
// pages of the game's languages, in file order; none for another code page. Each value is taken
// with the rest of its line and the line end.
std::vector<std::string> ValuesChangedOnCodePage(std::string_view fileBytes, unsigned codePage);

// One line per finding: "PATH:LINE: message", or "PATH: message" for the whole file, and
// "PATH: note: message" for a note.
std::string RenderFindings(const std::string& path,
                           const std::vector<TranslationFinding>& findings);

// The check's option that lists the keys that keep their built-in texts.
inline constexpr const char* kListMissingOption = "--list-missing";

// After the findings: "PATH: translates N of the M keys; ..." when the file translates some keys
// but not all, naming kListMissingOption; with `listMissing` that line, ending in ':', also when
// the file translates none, then one "KEY=built-in text" line per key that keeps it, in the
// plugin's key order. Nothing when it translates every key.
std::string RenderUntranslated(const std::string& path,
                               const std::vector<std::size_t>& untranslated, bool listMissing);

// The bytes of the file at `path`; nothing when it is missing, a folder or unreadable.
std::optional<std::string> ReadTranslationFile(const std::string& path);

// The console preview's exit statuses for a check.
inline constexpr int kTranslationClean = 0;
inline constexpr int kTranslationHasFindings = 1;
inline constexpr int kTranslationUnreadable = 2;

struct TranslationCheckOptions {
    bool listMissing = false;                        // kListMissingOption
    unsigned codePage = platform::kWesternCodePage;  // the player's system's
};

// All the check prints for a file: its findings and notes, then what it leaves untranslated.
std::string RenderTranslationCheck(const std::string& path, const TranslationCheckResult& result,
                                   const TranslationCheckOptions& options);

// Checks the file at `path`, prints what RenderTranslationCheck gives on `out` (nothing for a
// file that is clean on every system and translates every key) or one error line on `err`, and
// returns the exit status: clean when there are notes and untranslated keys alone.
int RunTranslationCheck(const std::string& path, std::ostream& out, std::ostream& err,
                        const TranslationCheckOptions& options = {});

}  // namespace preview
