// The translator's check: each finding on the line the game's reader counts, in words a
// translator can act on, and nothing for a file the game reads as it is written.

#include "translation_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "double_byte_code_pages.h"
#include "labels/translations.h"

#ifndef ZEPHYRLENS_DIST_DIR
#error "ZEPHYRLENS_DIST_DIR must name the folder that holds the shipped files"
#endif

namespace {

// The check's advice on the form to save a file in.
const std::string kSaveAs =
    "Save the file as UTF-8 without a byte-order mark (for Western, Central European and "
    "Cyrillic systems) or as UTF-16 with its byte-order mark (for every system, Japanese and "
    "Chinese too)";

namespace fs = std::filesystem;

// Line numbers and key totals in the expected texts are worked out from this count, so a key added
// to the plugin's list moves the expectations along with it instead of breaking them.
const std::size_t kKeyCount = labels::kTranslationKeyCount;
// The count as it appears in the messages. It must stay above kNameLeft, which is built from it:
// objects at namespace scope in one file are initialized from top to bottom.
const std::string kKeys = std::to_string(kKeyCount);

// Every key with its built-in text, one per line, in reading order, except `left`. In the
// complete list under a header on line 1, key i is on line i + 2 (see LineOfKey).
std::string AllKeys(const char* lineEnd = "\n", std::initializer_list<std::string_view> left = {}) {
    // The key names in `left` are compared exactly, letter case included. A name that matches no
    // key leaves nothing out, and every line number reckoned from a shorter list would then be one
    // too low.
    std::string text;
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        if (std::find(left.begin(), left.end(), entry.key) == left.end()) {
            // Each entry ends with `lineEnd`, the last one too, so a test can append its own line
            // directly and it starts on a line of its own.
            text += std::string(entry.key) + "=" + entry.builtInText + lineEnd;
        }
    }
    // The result has no section header: tests put kHeader, a misspelled header or nothing before
    // it.
    return text;
}

// A std::string and not a plain literal, so that `kHeader + "..."` joins the two. It ends in LF
// alone; the cases for CR LF files without a mark write the header out themselves, while the
// UTF-16 ones put this header before keys that end in CR LF.
const std::string kHeader = "[Translations]\n";

// The line of `key` in the header and the complete list.
std::size_t LineOfKey(std::string_view key) {
    // The search is by exact name. A key that is not in the list gives the end of the list, and so
    // the line after the last key, without any failure here.
    const auto& keys = labels::TranslationKeys();
    const auto found =
        std::find_if(keys.begin(), keys.end(),
                     [key](const labels::TranslationKey& entry) { return entry.key == key; });
    return static_cast<std::size_t>(found - keys.begin()) + 2;
}

// The line after the header and the complete list, and after the header and all keys but one.
const std::size_t kAfterAllKeys = kKeyCount + 2;
const std::size_t kAfterAllKeysButOne = kKeyCount + 1;

// The start of a finding on `line` of t.ini.
std::string At(std::size_t line) {
    // The line number and the blank after the colon are part of every finding tied to a line. The
    // summary of untranslated keys starts with "t.ini: " alone, because it concerns the whole
    // file.
    return "t.ini:" + std::to_string(line) + ": ";
}

// Each byte of `text` (ASCII) as UTF-16 little-endian after its byte-order mark.
std::string Utf16LittleEndian(std::string_view text) {
    // The mark U+FEFF with its low byte first. The same order holds for each character after it.
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        // The zero high byte is right for ASCII alone: a two-byte UTF-8 character passed in here
        // would come out as two wrong characters. Tests that need other characters append their
        // UTF-16 bytes to the result by hand.
        bytes += c;
        bytes += '\0';
    }
    // The string is full of zero bytes, so it has to travel as a std::string or a view with its
    // length; as a C string it would end after the first letter.
    return bytes;
}

// All the check prints for t.ini.
std::string Check(std::string_view bytes, bool listMissing = false) {
    // The name is only a label for the output and no file is opened. The text holds the findings
    // and, when some keys are left untranslated, the summary after them, so a comparison with it
    // also catches a finding too many.
    return preview::RenderTranslationCheck("t.ini", preview::CheckTranslationFile(bytes),
                                           {listMissing});
}

// The template less EXTRAINFO_NAME, then `line` on the line after it.
std::string WithNameLast(const std::string& line) {
    // Leaving the key out of the list makes the added line its first appearance; with the full
    // list the check would report it as given again. The line end is added here, so a case passes
    // its line without one. A '\n' inside `line` gives two lines, at kAfterAllKeysButOne and the
    // one after it.
    return kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + line + "\n";
}

// The summary line of a file that leaves EXTRAINFO_NAME alone untranslated.
const std::string kNameLeft = "t.ini: translates " + std::to_string(kKeyCount - 1) + " of the " +
                              kKeys +
                              " keys; the other one keeps its built-in text (--list-missing "
                              "lists it)\n";

// Each case spoils one thing in a file that is otherwise complete, and the whole output is
// compared. Findings are expected in the order of their lines, with the summary last where the
// spoiled line leaves EXTRAINFO_NAME without a value.
TEST(TranslationCheckTest, EachFindingOnItsLine) {
    // The longest unquoted value that is kept whole; a case adds one or more bytes to it to pass
    // the limit.
    const std::string x259(259, 'x');
    // `last` belongs to files made of the complete list plus a line, `nameLast` to those from
    // WithNameLast. Swapping them puts the expected line off by one.
    const std::string last = At(kAfterAllKeys);
    const std::string nameLast = At(kAfterAllKeysButOne);
    // The end shared by the findings on quotes. Each case adds the value as shown, in quotes of
    // the message's own, which is why a value that starts with a quote is expected with two in a
    // row.
    const std::string quotesInPairs =
        ": the game removes quotes only in a pair around the whole value, so the console shows ";
    // The end shared by the findings on comments after a value; the shown value follows it, as
    // with the quotes.
    const std::string commentsOnLines =
        ": the game takes comments only from lines that start with ';', so the console shows ";
    const struct {
        // Printed when a case fails, since the files are too long and too alike to tell which one
        // it was.
        const char* what;
        // A std::string because some files hold a NUL. Those pieces are built with their length,
        // or they would stop at the NUL: "EXTRAINFO_NAME=no\0m" is 14 letters of key, '=', "no",
        // the NUL and "m", 19 bytes in all. The length has to be counted again whenever such a
        // text is edited.
        std::string file;
        // The complete output, empty when nothing may be printed. The cut shows how lengths are
        // told: 258 letters, a two-byte character and "Y" make 261 bytes, of which 259 are kept,
        // so the cut falls between the two bytes of that character and the message counts bytes
        // instead of characters.
        std::string findings;
    } cases[] = {
        {"typo in a key", kHeader + AllKeys() + "EXTRAINFO_NAEM=nom\n",
         last + "unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
                "EXTRAINFO_NAME?)\n"},
        {"hash comment", kHeader + AllKeys() + "# note\n",
         last + "unknown key \"# note\": the game ignores it (comments start with ';')\n"},
        {"value without key", kHeader + AllKeys() + "=nom\n",
         last + "'=' without a key before it: the game ignores the line\n"},
        {"value of 260", WithNameLast("EXTRAINFO_NAME=" + x259 + "Y"),
         nameLast + "value of EXTRAINFO_NAME is 260 characters long: the game keeps the first "
                    "259 and cuts it before \"Y\" (after \"...xxxxxxxxxxxx\")\n"},
        {"quoted value of 259", WithNameLast("EXTRAINFO_NAME=\"" + std::string(258, 'x') + "Y\""),
         nameLast + "value of EXTRAINFO_NAME is 259 characters long: the game keeps the first "
                    "258 and cuts it before \"Y\" (after \"...xxxxxxxxxxxx\")\n"},
        {"same key, other case and blanks", kHeader + AllKeys() + "  extrainfo_name \t= nom\n",
         last + "extrainfo_name given again: the game uses the first, on line " +
             std::to_string(LineOfKey("EXTRAINFO_NAME")) + "\n"},
        {"key without '=' hides a later value", WithNameLast("EXTRAINFO_NAME\nEXTRAINFO_NAME=nom"),
         nameLast +
             "EXTRAINFO_NAME without '=': the game reads no value for it and ignores any later "
             "line of it\n" +
             At(kAfterAllKeysButOne + 1) +
             "EXTRAINFO_NAME given again: the game uses the first, on line " +
             std::to_string(kAfterAllKeysButOne) + "\n" + kNameLeft},
        {"key before any section", "EXTRAINFO_NAME=nom\n" + kHeader + AllKeys(),
         At(1) + "EXTRAINFO_NAME before any section: the game ignores it\n"},
        {"key in another section", kHeader + AllKeys() + "[Other]\nEXTRAINFO_NAME=nom\n",
         At(kAfterAllKeys + 1) + "EXTRAINFO_NAME in section [Other]: the game ignores it\n"},
        {"key in a repeated section", WithNameLast("[ translations ]\nEXTRAINFO_NAME=nom"),
         At(kAfterAllKeysButOne + 1) +
             "EXTRAINFO_NAME in a repeated [Translations] section: the game reads only the "
             "first, on line 1, and ignores it\n" +
             kNameLeft},
        {"header without ']'", kHeader + AllKeys() + "[Other\n",
         last + "'[' without ']': the game takes no section header from this line and ignores "
                "it\n"},
        {"header without ']' after every blank the reader trims, Ctrl-Z too",
         kHeader + AllKeys() + "\v\f\x1A \t[Other\n",
         last + "'[' without ']': the game takes no section header from this line and ignores "
                "it\n"},
        {"lone CR", "[Translations]\r\n" + AllKeys("\r\n") + "; note\rEXTRAINFO_NAEM=nom\r\n",
         last +
             "line ends in a lone CR (carriage return without line feed): the game starts a "
             "new line there, where some editors show none\n" +
             At(kAfterAllKeys + 1) +
             "unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
             "EXTRAINFO_NAME?)\n"},
        {"NUL in a value", WithNameLast(std::string("EXTRAINFO_NAME=no\0m", 19)),
         nameLast + "NUL character: the game's value ends there, after \"no\"\n"},
        {"NUL in a key", kHeader + AllKeys() + std::string("EXTRAINFO_NAME\0X=nom\n", 21),
         last + "NUL character: the game's key ends there, as \"EXTRAINFO_NAME\"\n" + last +
             "EXTRAINFO_NAME given again: the game uses the first, on line " +
             std::to_string(LineOfKey("EXTRAINFO_NAME")) + "\n"},
        {"UTF-8 mark on text beyond ASCII",
         "\xEF\xBB\xBF" + kHeader + AllKeys("\n", {"EXTRAINFO_NAME", "EXTRAINFO_ID"}) +
             "EXTRAINFO_NAME=n\xC5\x91m \xC3\xA9\nEXTRAINFO_ID=\xD0\x98\xD0\x94\n",
         At(1) +
             "UTF-8 byte-order mark on a file with characters outside ASCII: with this mark the "
             "game hands the values over in the system's code page, which the console does not "
             "read, so it shows \"nom \xEF\xBF\xBD\" for \"n\xC5\x91m \xC3\xA9\" (EXTRAINFO_NAME, "
             "line " +
             std::to_string(kKeyCount) + ", and 1 more value, on a system with code page 1252). " +
             kSaveAs + "\n"},
        {"UTF-8 mark on U+0080, the first character outside ASCII",
         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME=a\xC2\x80z"),
         At(1) +
             "UTF-8 byte-order mark on a file with characters outside ASCII: with this mark the "
             "game hands the values over in the system's code page, which the console does not "
             "read, so it shows \"a?z\" for \"a\xC2\x80z\" (EXTRAINFO_NAME, line " +
             std::to_string(kAfterAllKeysButOne) + ", on a system with code page 1252). " +
             kSaveAs + "\n"},
        // The reader removes one pair of either quote before the game hands the value over.
        {"UTF-8 mark on a value in quotes: told without them",
         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME='\xD0\x98\xD0\xBC\xD1\x8F'"),
         At(1) +
             "UTF-8 byte-order mark on a file with characters outside ASCII: with this mark the "
             "game hands the values over in the system's code page, which the console does not "
             "read, so it shows \"???\" for \"\xD0\x98\xD0\xBC\xD1\x8F\" (EXTRAINFO_NAME, line " +
             std::to_string(kAfterAllKeysButOne) + ", on a system with code page 1252). " +
             kSaveAs + "\n"},
        // With a mark, each character of a single-byte code page reaches the console as one byte.
        {"cut in a marked UTF-8 file, in characters",
         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME=" + std::string(258, 'x') + "\xC3\xA9Y"),
         At(1) +
             "UTF-8 byte-order mark on a file with characters outside ASCII: with this mark the "
             "game hands the values over in the system's code page, which the console does not "
             "read, so it shows \"" +
             std::string(258, 'x') + "\xEF\xBF\xBDY\" for \"" + std::string(258, 'x') +
             "\xC3\xA9Y\" (EXTRAINFO_NAME, line " + std::to_string(kAfterAllKeysButOne) +
             ", on a system with code page 1252). " + kSaveAs + "\n" + nameLast +
             "value of EXTRAINFO_NAME is 260 characters long: the game keeps the first 259 and "
             "cuts it before \"Y\" (after \"...xxxxxxxxxxx\xEF\xBF\xBD\")\n"},
        {"UTF-16 mark on text beyond ASCII, read with the wide reader",
         Utf16LittleEndian(kHeader + AllKeys("\r\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=")
             .append("\x18\x04\r\0\n\0", 6),  // U+0418, a Cyrillic letter
         ""},
        {"code page 1252 text", WithNameLast("EXTRAINFO_NAME=\"W\xFCrde \x80\""),
         nameLast +
             "value of EXTRAINFO_NAME is not UTF-8, which the console reads (saved in a "
             "code page such as 1252 or 1251?): it shows \"W\xEF\xBF\xBDrde "
             "\xEF\xBF\xBD\". " +
             kSaveAs + "\n"},
        {"cut inside a UTF-8 character",
         WithNameLast("EXTRAINFO_NAME=" + std::string(258, 'x') + "\xC3\xA9Y"),
         nameLast + "value of EXTRAINFO_NAME is 261 bytes long: the game keeps the first 259 "
                    "bytes and cuts it before \"\xC3\xA9Y\" (after \"...xxxxxxxxxxxx\"); the cut "
                    "splits a character, which the console shows as \"\xEF\xBF\xBD\"\n"},
        {"UTF-16 mark", Utf16LittleEndian(kHeader + AllKeys("\r\n") + "EXTRAINFO_NAEM=nom\r\n"),
         last + "unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
                "EXTRAINFO_NAME?)\n"},

        // The reader removes quotes only in a pair around the value.
        {"quote only at the start", WithNameLast("EXTRAINFO_NAME=\"nazwa"),
         nameLast + "value of EXTRAINFO_NAME starts with \" but does not end with it" +
             quotesInPairs + "\"\"nazwa\"\n"},
        {"the other quote at the end", WithNameLast("EXTRAINFO_NAME='nazwa\""),
         nameLast + "value of EXTRAINFO_NAME starts with ' but does not end with it" +
             quotesInPairs + "\"'nazwa\"\"\n"},
        {"quote only at the end, after UTF-8", WithNameLast("EXTRAINFO_NAME=nazw\xC3\xA9\""),
         nameLast + "value of EXTRAINFO_NAME ends with \" but does not start with it" +
             quotesInPairs + "\"nazw\xC3\xA9\"\"\n"},
        {"quote at the start of code page 1252 text: the code page's finding last",
         WithNameLast("EXTRAINFO_NAME=\"W\xFCrde"),
         nameLast + "value of EXTRAINFO_NAME starts with \" but does not end with it" +
             quotesInPairs + "\"\"W\xEF\xBF\xBDrde\"\n" + nameLast +
             "value of EXTRAINFO_NAME is not UTF-8, which the console reads (saved in a code page "
             "such as 1252 or 1251?): it shows \"\"W\xEF\xBF\xBDrde\". " +
             kSaveAs + "\n"},
        {"quote at the end cut off", WithNameLast("EXTRAINFO_NAME=" + x259 + "\""),
         nameLast + "value of EXTRAINFO_NAME is 260 characters long: the game keeps the first "
                    "259 and cuts it before \"\"\" (after \"...xxxxxxxxxxxx\")\n"},

        // The game has no comments after a value.
        {"comment after a blank", WithNameLast("EXTRAINFO_NAME=nazwa ; do sprawdzenia"),
         nameLast +
             "value of EXTRAINFO_NAME looks like text and a comment, \"; do "
             "sprawdzenia\"" +
             commentsOnLines + "\"nazwa ; do sprawdzenia\"\n"},
        {"'#' comment after a tab, UTF-8 before it", WithNameLast("EXTRAINFO_NAME=Caf\xC3\xA9\t#"),
         nameLast + "value of EXTRAINFO_NAME looks like text and a comment, \"#\"" +
             commentsOnLines + "\"Caf\xC3\xA9\t#\"\n"},
        {"comment in place of the value", WithNameLast("EXTRAINFO_NAME=; TODO"),
         nameLast + "value of EXTRAINFO_NAME looks like a comment" + commentsOnLines +
             "\"; TODO\"\n"},
        {"comment cut off", WithNameLast("EXTRAINFO_NAME=" + x259 + " ;"),
         nameLast + "value of EXTRAINFO_NAME is 261 characters long: the game keeps the first "
                    "259 and cuts it before \" ;\" (after \"...xxxxxxxxxxxx\")\n"},

        // ':' or a blank where '=' belongs, after a known key.
        {"':' for '='", WithNameLast("EXTRAINFO_NAME: nazwa"),
         nameLast +
             "EXTRAINFO_NAME without '=': the game reads \"EXTRAINFO_NAME: nazwa\" as the "
             "name of an unknown key and ignores the line (did you mean "
             "EXTRAINFO_NAME=nazwa?)\n" +
             kNameLeft},
        {"a tab for '=', lower case, UTF-8", WithNameLast("extrainfo_name\tnazw\xC4\x85"),
         nameLast +
             "extrainfo_name without '=': the game reads \"extrainfo_name\tnazw\xC4\x85\" "
             "as the name of an unknown key and ignores the line (did you mean "
             "extrainfo_name=nazw\xC4\x85?)\n" +
             kNameLeft},
        {"':' after a name that is no key", kHeader + AllKeys() + "EXTRAINFO_NAMES: nazwa\n",
         last + "unknown key \"EXTRAINFO_NAMES: nazwa\": the game ignores it\n"},
    };
    // EXPECT and not ASSERT, so that one wrong case does not keep the later ones from running.
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.file), c.findings) << c.what;
    }
}

// What the game reads exactly as written, whatever the line ends, blanks, letter case, quotes
// and comments around it.
TEST(TranslationCheckTest, FileReadAsWrittenHasNoFinding) {
    // Many of these stand just on the other side of a case in EachFindingOnItsLine: an unquoted
    // value of 259 against 260, a quoted one of 258 against 259, U+007F after a mark against
    // U+0080, "a; b" against a ';' that follows a blank. Moving one of these limits in the check
    // has to move both tables.
    const struct {
        const char* what;
        // Each file sets every key, for a key left out would print the summary line and the output
        // would not be empty. This also shows that a key in lower case with blanks around it
        // counts as translated.
        std::string file;
    } cases[] = {
        {"every key", kHeader + AllKeys()},
        {"CR LF line ends, no last line end", "[Translations]\r\n" + AllKeys("\r\n") + "; end"},
        {"comments, blanks, letter case of the section",
         "; notes\n\n  [ TRANSLATIONS ]  \n\n; keys\n" + AllKeys()},
        {"lower case keys with blanks", WithNameLast(" \textrainfo_name\t = nom ")},
        {"quoted value", WithNameLast("EXTRAINFO_NAME=\"nom\"")},
        {"value of 259", WithNameLast("EXTRAINFO_NAME=" + std::string(259, 'x'))},
        {"quoted value of 258", WithNameLast("EXTRAINFO_NAME='" + std::string(258, 'x') + "'")},
        {"UTF-8 without a mark", WithNameLast("EXTRAINFO_NAME=W\xC3\xBCrde \xC3\xA9t\xC3\xA9")},
        {"UTF-8 mark on ASCII", "\xEF\xBB\xBF" + kHeader + AllKeys()},
        {"UTF-8 mark on U+007F, the last ASCII character",
         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME=a\x7Fz")},
        {"UTF-16 mark on ASCII", Utf16LittleEndian(kHeader + AllKeys("\r\n"))},
        // Quotes and marks that are text.
        {"a quotation inside", WithNameLast("EXTRAINFO_NAME=press \"E\"")},
        {"a quotation first", WithNameLast("EXTRAINFO_NAME=\"Nuka\" cola")},
        {"an apostrophe last", WithNameLast("EXTRAINFO_NAME=Raiders'")},
        {"an apostrophe inside", WithNameLast("EXTRAINFO_NAME=l'arme")},
        {"a quoted comment", WithNameLast("EXTRAINFO_NAME=\"nazwa ; tekst\"")},
        {"';' inside a word", WithNameLast("EXTRAINFO_NAME=a;b")},
        {"';' after a word", WithNameLast("EXTRAINFO_NAME=a; b")},
        {"'#' before a number", WithNameLast("EXTRAINFO_NAME=slot #1")},
        {"'#' first, before a number", WithNameLast("EXTRAINFO_NAME=#1")},
        {"'#' inside a word", WithNameLast("EXTRAINFO_NAME=C# #A")},
    };
    for (const auto& c : cases) {
        // An empty output means neither a finding nor a summary.
        EXPECT_EQ(Check(c.file), "") << c.what;
    }
}

// A file the game reads no key from has one finding that says why, on the line to mend, and no
// finding for each of its keys.
TEST(TranslationCheckTest, SectionTheGameDoesNotReadIsOneFinding) {
    // Starts with the question mark because each case writes the section's name and the suggestion
    // before it. The number of keys is the full count, so it fits only files that put the complete
    // list under the wrong header.
    const std::string didYouMean =
        "? The game reads keys only from [Translations] and ignores the " + kKeys +
        " keys of this section\n";
    // The plural wording, which follows the number of keys. The case with a single key writes its
    // message out, as \"1 key\" and \"before it\" differ.
    const std::string beforeAnySection =
        " keys before any section: the game ignores keys before a section header; the file "
        "needs a [Translations] line before them\n";
    const struct {
        const char* what;
        // The names mark how far a section may be from the right one and still be suggested:
        // [Translatio], two letters short, is taken for a typing error, while [Translati], three
        // short, counts as a section of another name and gets a different message.
        std::string file;
        std::string findings;
    } cases[] = {
        {"one letter missing", "[Translation]\n" + AllKeys(),
         At(1) + "section [Translation]: did you mean [Translations]" + didYouMean},
        {"letter case, a letter missing, after a comment",
         "; Polski\n[ TRANSLATION ]\n" + AllKeys(),
         At(2) + "section [TRANSLATION]: did you mean [Translations]" + didYouMean},
        {"two letters swapped", "[Translatoins]\n" + AllKeys(),
         At(1) + "section [Translatoins]: did you mean [Translations]" + didYouMean},
        {"a blank and a letter too many", "[Trans lationss]\n" + AllKeys(),
         At(1) + "section [Trans lationss]: did you mean [Translations]" + didYouMean},
        {"two letters missing", "[Translatio]\n" + AllKeys(),
         At(1) + "section [Translatio]: did you mean [Translations]" + didYouMean},
        {"and a key in an unrelated section",
         "[Translation]\n" + AllKeys() + "[Other]\nEXTRAINFO_NAME=nom\n",
         At(1) + "section [Translation]: did you mean [Translations]" + didYouMean +
             At(kAfterAllKeys + 1) + "EXTRAINFO_NAME in section [Other]: the game ignores it\n"},
        {"three letters missing: a section of another name", "[Translati]\n" + AllKeys(),
         At(1) + "section [Translati] holds " + kKeys +
             " keys, but the game reads keys only from [Translations] and ignores them: name "
             "the section [Translations]\n"},
        {"no section header", AllKeys(), At(1) + kKeys + beforeAnySection},
        {"no section header, after comments", "; Polski\n\n" + AllKeys(),
         At(3) + kKeys + beforeAnySection},
        {"one key, no section header", "EXTRAINFO_NAME=nom\n",
         At(1) +
             "1 key before any section: the game ignores keys before a section header; the file "
             "needs a [Translations] line before it\n"},
        {"no key of the plugin, no section", "; notes\nname=nom\n",
         At(2) + "name before any section: the game ignores it\n" +
             "t.ini: no [Translations] section: the game reads no key from this file\n"},
        {"an empty section", kHeader + "; EXTRAINFO_NAME=nom\n",
         At(1) + "section [Translations] sets none of the " + kKeys +
             " keys: every label keeps its built-in text, as without this file\n"},
        {"a section of unknown keys", kHeader + "EXTRAINFO_NAEM=nom\n",
         At(1) + "section [Translations] sets none of the " + kKeys +
             " keys: every label keeps its built-in text, as without this file\n" + At(2) +
             "unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
             "EXTRAINFO_NAME?)\n"},
    };
    for (const auto& c : cases) {
        // No summary is expected in these cases although no key is translated: the finding already
        // says that the game reads none.
        EXPECT_EQ(Check(c.file), c.findings) << c.what;
    }
}

// A file may translate some keys alone: the others keep their built-in texts. One line after
// the findings says how many, and the option lists them in the plugin's key order, whatever the
// file's.
TEST(TranslationCheckTest, PartialTranslationIsNoFinding) {
    // Indices into this list identify the keys below, both in `left` and in the result's
    // `untranslated`.
    const auto& keys = labels::TranslationKeys();
    std::string file = kHeader;  // every other key, the last first
    // Counts down with an unsigned index: the test is made before the decrement, so the body sees
    // kKeyCount - 1 down to 0 and the loop ends. A condition of `key >= 0` would always hold.
    for (std::size_t key = kKeyCount; key-- > 0;) {
        // Keys with an even index are written and the odd ones left out. With 5 keys the file
        // holds 4, 2 and 0, in that order, and keys 1 and 3 stay untranslated.
        if (key % 2 == 0) {
            file += std::string(keys[key].key) + "=x\n";
        }
    }
    // Filled upwards while the file was written downwards, so the comparison fails if the check
    // reports the keys in the file's order.
    std::vector<std::size_t> left;
    std::string listed;
    for (std::size_t key = 1; key < kKeyCount; key += 2) {
        left.push_back(key);
        // The listing has the form of the file itself, key=text, with the built-in text as the
        // value.
        listed += std::string(keys[key].key) + "=" + keys[key].builtInText + "\n";
    }
    // The result is looked at before it is rendered, because the printed text alone does not show
    // which indices were found missing.
    const preview::TranslationCheckResult result = preview::CheckTranslationFile(file);
    EXPECT_TRUE(result.findings.empty());
    EXPECT_EQ(result.untranslated, left);
    // Without its ending, as the two forms differ only there: a hint at the option, or a colon and
    // the list. The wording is the plural one and needs more than one key left out; kNameLeft has
    // the singular.
    const std::string summary = "t.ini: translates " + std::to_string(kKeyCount - left.size()) +
                                " of the " + kKeys + " keys; the other " +
                                std::to_string(left.size()) + " keep their built-in texts";
    EXPECT_EQ(Check(file), summary + " (--list-missing lists them)\n");
    EXPECT_EQ(Check(file, true), summary + ":\n" + listed);

    // One key missing, for the singular wording of the summary.
    const std::string allButName = kHeader + AllKeys("\n", {"EXTRAINFO_NAME"});
    EXPECT_EQ(Check(allButName), kNameLeft);
    // Takes kNameLeft up to the hint in brackets and puts the list in its place. The built-in text
    // \"name\" is written out here, so this line has to follow if that text changes.
    EXPECT_EQ(Check(allButName, true),
              kNameLeft.substr(0, kNameLeft.find(" (")) + ":\nEXTRAINFO_NAME=name\n");
    // With every key translated the option has nothing to list, and not even a summary is printed.
    EXPECT_EQ(Check(kHeader + AllKeys(), true), "");
    // None: a finding says why, and the option still lists them.
    EXPECT_EQ(Check("[Translation]\n" + AllKeys(), true),
              At(1) +
                  "section [Translation]: did you mean [Translations]? The game reads keys "
                  "only from [Translations] and ignores the " +
                  kKeys + " keys of this section\nt.ini: translates none of the " + kKeys +
                  " keys; all keep their built-in texts:\n" + AllKeys());
}

// The exit status counts findings alone: keys left to their built-in texts and notes do not; the
// option changes what is printed, not the status.
TEST(TranslationCheckTest, ExitStatusCountsFindingsAlone) {
    // The process id keeps test processes that run at the same time from writing over each other's
    // file.
    const fs::path path =
        fs::temp_directory_path() / ("zephyrlens-check-" + std::to_string(::getpid()) + ".ini");
    const struct {
        const char* what;
        std::string file;
        // The status expected both with and without the option.
        int status;
    } cases[] = {
        {"every key", kHeader + AllKeys(), preview::kTranslationClean},
        {"some keys", kHeader + "EXTRAINFO_NAME=nom\n", preview::kTranslationClean},
        {"some keys and a note", kHeader + "EXTRAINFO_NAME=\xD0\x98\xD0\xBC\xD1\x8F\n",
         preview::kTranslationClean},
        {"some keys and a finding", kHeader + "EXTRAINFO_NAME=nom\nEXTRAINFO_NAEM=nom\n",
         preview::kTranslationHasFindings},
        {"no key", kHeader, preview::kTranslationHasFindings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, gone at the end of the statement, which flushes and closes
        // the file before the check opens it. Opening it anew empties it, so nothing of a longer
        // earlier case remains, and binary mode keeps the bytes as they are.
        std::ofstream(path, std::ios::binary) << c.file;
        for (const bool listMissing : {false, true}) {
            // New streams for each run, so that the output of one does not count for the next.
            std::ostringstream out, err;
            EXPECT_EQ(preview::RunTranslationCheck(path.string(), out, err, {listMissing}),
                      c.status);
            // Findings are a result and not an error of the run: the error stream stays empty for
            // the files with findings too.
            EXPECT_EQ(err.str(), "");
        }
    }
    // Written again because the file still holds the last case of the loop. The addition is done
    // before the `<<`, so the whole text goes to the stream.
    std::ofstream(path, std::ios::binary) << kHeader + "EXTRAINFO_NAME=nom\n";
    std::ostringstream out, err;
    // The returned status is left aside here, as the loop has checked this same file with the
    // option; what counts now is the printed text.
    preview::RunTranslationCheck(path.string(), out, err, {true});
    // The output names the file by the path it was given. One key is translated, so the list is
    // the complete one less EXTRAINFO_NAME.
    EXPECT_EQ(out.str(), path.string() + ": translates 1 of the " + kKeys + " keys; the other " +
                             std::to_string(kKeyCount - 1) + " keep their built-in texts:\n" +
                             AllKeys("\n", {"EXTRAINFO_NAME"}));
    // Reached even after a failed check, since the test uses EXPECT throughout and those do not
    // leave the function.
    fs::remove(path);
}

// UTF-8 without a mark is clean, but on a system whose code page pairs bytes the game's reader
// changes some of it: a note per such code page names the values and the characters at risk.
TEST(TranslationCheckTest, NotesNameWhatCodePagesThatPairBytesChange) {
    // Two keys are left out of the list, which then ends on line kKeyCount - 1. EXTRAINFO_NAME
    // follows on line kKeyCount and EXTRAINFO_ID on the next, which is kAfterAllKeysButOne. The
    // value of EXTRAINFO_NAME is not in ASCII either but passes both code pages unchanged, so each
    // note counts one value.
    const std::string file = kHeader + AllKeys("\n", {"EXTRAINFO_NAME", "EXTRAINFO_ID"}) +
                             "EXTRAINFO_NAME=W\xC3\xBCrde\n"
                             "EXTRAINFO_ID=\xD0\x98\xD0\xBC\xD1\x8F \xE5\x90\x8D\xE7\xA8\xB1\n";
    const std::vector<preview::TranslationFinding> findings = preview::CheckTranslation(file);
    // This also holds for an empty list; the comparison of the rendered text below is what shows
    // that there are notes at all.
    EXPECT_TRUE(std::all_of(findings.begin(), findings.end(),
                            [](const preview::TranslationFinding& f) { return f.note; }));
    // One note per code page, 932 before 950, each with its own characters at risk in the order
    // they have in the value. The same text loses one character on 932 and three on 950.
    EXPECT_EQ(
        preview::RenderFindings("t.ini", findings),
        "t.ini: note: on a system with code page 932 (Japanese) the game's reader changes 1 "
        "value, the first EXTRAINFO_ID (line " +
            std::to_string(kAfterAllKeysButOne) +
            "): it passes the file through that code page, "
            "which pairs the bytes of UTF-8 text into other characters. Characters at risk: "
            "\xD1\x8F. UTF-16 with its byte-order mark shows as written there\n"
            "t.ini: note: on a system with code page 950 (Traditional Chinese) the game's reader "
            "changes 1 value, the first EXTRAINFO_ID (line " +
            std::to_string(kAfterAllKeysButOne) +
            "): it passes the file through that "
            "code page, which pairs the bytes of UTF-8 text into other characters. Characters at "
            "risk: \xD0\x98\xD1\x8F\xE5\x90\x8D. UTF-16 with its byte-order mark shows as "
            "written there\n");
    // Gives the names of the keys alone, for callers that need no message.
    EXPECT_EQ(preview::ValuesChangedOnCodePage(file, 950),
              std::vector<std::string>{"EXTRAINFO_ID"});
    // 1251 has one byte for each character and pairs nothing, so UTF-8 bytes pass through it as
    // they are.
    EXPECT_TRUE(preview::ValuesChangedOnCodePage(file, 1251).empty());
}

// Each code page that pairs bytes changes values of its own: the answer is the one asked for.
TEST(TranslationCheckTest, ValuesChangedOnCodePageAreThoseOfThatCodePage) {
    // One value for each possible outcome. The second literal is split before its \"a\" because a
    // hex escape takes in all hex digits that follow: \"\\x88a\" would be read as a single escape
    // too large for a char.
    const std::string file = kHeader +
                             "EXTRAINFO_ID=\xC3\x80 la carte\n"  // only 950 changes it
                             "EXTRAINFO_BASEID=\xE4\xB8\x88"
                             "a\n"                                                 // only 932
                             "EXTRAINFO_TYPE=W\xC3\xBCrde\n"                       // neither
                             "EXTRAINFO_NAME=\xD0\x9A\xD0\xBE\xD1\x84\xD0\xB5\n";  // both
    const struct {
        unsigned codePage;
        // The comparison minds the order, and the keys are given here as they follow one another
        // in the file. For the code pages of single bytes the list is empty.
        std::vector<std::string> keys;
    } cases[] = {
        {932, {"EXTRAINFO_BASEID", "EXTRAINFO_NAME"}},
        {950, {"EXTRAINFO_ID", "EXTRAINFO_NAME"}},
        {1250, {}},
        {1251, {}},
        {1252, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview::ValuesChangedOnCodePage(file, c.codePage), c.keys) << c.codePage;
    }
}

// A note lists the first 24 characters at risk, and "..." when there are more.
TEST(TranslationCheckTest, NoteListsAtMost24CharactersAtRisk) {
    // Each changed on 950 alone when an ASCII letter follows it.
    const std::vector<std::string> atRisk = {
        "\xC3\x80", "\xC3\x81", "\xC3\x82", "\xC3\x83", "\xC3\x87", "\xC3\x89", "\xC3\x8A",
        "\xC3\x8B", "\xC3\x8C", "\xC3\x8D", "\xC3\x8E", "\xC3\x8F", "\xC3\x90", "\xC3\x91",
        "\xC3\x92", "\xC3\x93", "\xC3\x94", "\xC3\x95", "\xC3\x96", "\xC3\x97", "\xC3\x98",
        "\xC3\x99", "\xC3\x9A", "\xC3\x9B", "\xC3\x9C"};
    // One more than a note lists, so that the last case passes the limit by exactly one. It is an
    // ASSERT because `valueOf` reads up to 25 elements without checking the size.
    ASSERT_EQ(atRisk.size(), 25u);
    const auto valueOf = [&atRisk](std::size_t count) {
        std::string value;
        for (std::size_t i = 0; i < count; ++i) {
            // The letter after each character gives them all the same following byte; side by
            // side, the bytes of one could pair with those of the next. At three bytes each, 25 of
            // them make 75 bytes, far from the cut at 259, so no other finding appears.
            value += atRisk[i] + "a";
        }
        return value;
    };
    const struct {
        std::size_t count;
        // With 24 characters all are listed and no dots follow. With 25 the list is the same, and
        // \"...\" takes the place of the last.
        std::string listed;
    } cases[] = {
        {24,
         "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x87\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D"
         "\xC3\x8E\xC3\x8F\xC3\x90\xC3\x91\xC3\x92\xC3\x93\xC3\x94\xC3\x95\xC3\x96\xC3\x97"
         "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B"},
        {25,
         "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x87\xC3\x89\xC3\x8A\xC3\x8B\xC3\x8C\xC3\x8D"
         "\xC3\x8E\xC3\x8F\xC3\x90\xC3\x91\xC3\x92\xC3\x93\xC3\x94\xC3\x95\xC3\x96\xC3\x97"
         "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B..."},
    };
    for (const auto& c : cases) {
        const std::string file = kHeader + "EXTRAINFO_NAME=" + valueOf(c.count) + "\n";
        EXPECT_EQ(preview::RenderFindings("t.ini", preview::CheckTranslation(file)),
                  "t.ini: note: on a system with code page 950 (Traditional Chinese) the game's "
                  "reader changes 1 value, the first EXTRAINFO_NAME (line 2): it passes the file "
                  "through that code page, which pairs the bytes of UTF-8 text into other "
                  "characters. Characters at risk: " +
                      c.listed + ". UTF-16 with its byte-order mark shows as written there\n")
            << c.count << " characters at risk";
    }
}

// With a mark the game hands over what the reader gives: a value without the one pair of
// matching quotes around it, either kind.
TEST(TranslationCheckTest, MarkedValuesAreToldWithoutTheirQuotes) {
    const struct {
        const char* what;
        // As it stands in the file, with its quotes; `written` is what the message quotes as the
        // translator's text.
        std::string value;
        std::string written;
        // Code page 1252 gives the accented letter as one byte, which is not UTF-8 on its own, so
        // the console shows U+FFFD (EF BF BD) for it. The plain \"t\" between the two comes
        // through.
        std::string shown;
    } cases[] = {
        {"single quotes", "'\xC3\xA9t\xC3\xA9'", "\xC3\xA9t\xC3\xA9", "\xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"double quotes", "\"\xC3\xA9t\xC3\xA9\"", "\xC3\xA9t\xC3\xA9",
         "\xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"quotes that do not match, kept", "'\xC3\xA9t\xC3\xA9\"", "'\xC3\xA9t\xC3\xA9\"",
         "'\xEF\xBF\xBDt\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        // The value ends with the file, without a line end after it.
        const std::vector<preview::MisreadValue> misread = preview::MisreadTranslationValues(
            "\xEF\xBB\xBF" + kHeader + "EXTRAINFO_NAME=" + c.value);
        // Must be an ASSERT: the next lines read element 0, which an empty list does not have.
        ASSERT_EQ(misread.size(), 1u) << c.what;
        EXPECT_EQ(misread[0].written, c.written) << c.what;
        EXPECT_EQ(misread[0].shown, c.shown) << c.what;
    }
}

// The model of a code page that pairs bytes, on the bytes the reader converts together: a lead
// byte takes the next one along, a zero excepted, and alone it is not given back.
// The player's code page: what it changes is a finding there, shown as that system shows it.
TEST(TranslationCheckTest, CodePageAskedForReportsWhatItChanges) {
    const std::string nameLast = At(kAfterAllKeysButOne);
    // Nine bytes of UTF-8. On 950 the character in the middle comes through whole while the first
    // and the last are broken up, so the expected text holds E7 A8 B1 between the damaged pieces.
    const std::string chinese = "\xE5\x90\x8D\xE7\xA8\xB1\xE4\xB8\xAD";  // three characters
    const struct {
        const char* what;
        // The same kind of file reads differently from one system to another: on 1251 the Cyrillic
        // letter becomes one byte that the console cannot read, while the \"\\xC3\\xB6\" beside
        // it, which 1251 lacks, arrives as the look-alike \"o\".
        unsigned codePage;
        std::string file;
        std::string findings;
    } cases[] = {
        {"UTF-8 on a system that pairs its bytes", 950, WithNameLast("EXTRAINFO_NAME=" + chinese),
         nameLast +
             "value of EXTRAINFO_NAME changes on a system with code page 950 (Traditional "
             "Chinese): the game's reader passes the file through that code page, which pairs the "
             "bytes of UTF-8 text into other characters, so the console shows "
             "\"?\xEF\xBF\xBD\xE7\xA8\xB1\xEF\xBF\xBD?\" for \"" +
             chinese +
             "\". Save the file as UTF-16 with its byte-order mark, which shows as written on "
             "every system\n"},
        {"a marked UTF-8 file in another single-byte code page", 1251,
         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME=\xD0\x98\xC3\xB6"),
         At(1) +
             "UTF-8 byte-order mark on a file with characters outside ASCII: with this mark the "
             "game hands the values over in the system's code page, which the console does not "
             "read, so it shows \"\xEF\xBF\xBDo\" for \"\xD0\x98\xC3\xB6\" (EXTRAINFO_NAME, line " +
             std::to_string(kAfterAllKeysButOne) + ", on a system with code page 1251). " +
             kSaveAs + "\n"},
        {"a legacy file written in the system's code page", 1251,
         WithNameLast("EXTRAINFO_NAME=\xC8\xEC\xFF"),
         nameLast +
             "value of EXTRAINFO_NAME is not UTF-8, which the console reads (saved in a code page "
             "such as 1252 or 1251?): it shows \"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\". " +
             kSaveAs + "\n"},
        {"UTF-16 on a system that pairs bytes: read with the wide reader", 932,
         Utf16LittleEndian(kHeader + AllKeys("\r\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=")
             .append("\x2D\x4E\r\0\n\0", 6),  // U+4E2D
         ""},
    };
    for (const auto& c : cases) {
        // Uses CheckTranslation with a code page, so what that system changes is a finding on the
        // value's line; without one, NotesNameWhatCodePagesThatPairBytesChange gets notes for such
        // a file.
        EXPECT_EQ(preview::RenderFindings("t.ini", preview::CheckTranslation(c.file, c.codePage)),
                  c.findings)
            << c.what;
    }
    // What the preview warns of: the value as written and as the system shows it.
    const std::vector<preview::MisreadValue> legacy =
        preview::MisreadTranslationValues(WithNameLast("EXTRAINFO_NAME=\xC8\xEC\xFF"), 1251);
    // Ends the test when the list is empty, before element 0 is read.
    ASSERT_EQ(legacy.size(), 1u);
    // The bytes are turned into UTF-8 by the code page asked for: C8, EC and FF in 1251 are the
    // letters written here as D0 98, D0 BC and D1 8F.
    EXPECT_EQ(legacy[0].written, "\xD0\x98\xD0\xBC\xD1\x8F");
    const std::vector<preview::MisreadValue> paired =
        preview::MisreadTranslationValues(WithNameLast("EXTRAINFO_NAME=" + chinese), 950);
    ASSERT_EQ(paired.size(), 1u);
    // This file is already UTF-8, so the text as written is the value's own bytes, whatever the
    // code page does to them.
    EXPECT_EQ(paired[0].written, chinese);
    // The same file on a system with single bytes: nothing is changed and so nothing is listed.
    EXPECT_TRUE(
        preview::MisreadTranslationValues(WithNameLast("EXTRAINFO_NAME=" + chinese), 1251).empty());
}

// A UTF-16 value is cut as the plugin cuts it: at 259 bytes of UTF-8, on a character boundary.
TEST(TranslationCheckTest, Utf16ValueIsCutInUtf8Bytes) {
    // 100 characters of three bytes each make 300 bytes of UTF-8, though they take only 200 bytes
    // in the file. The length told to the translator has to be the first.
    std::string value;
    for (int i = 0; i < 100; ++i) {
        value.append("\x2D\x4E", 2);  // U+4E2D, three bytes of UTF-8
    }
    // The helper widens ASCII only, so the value joins the file as ready UTF-16 bytes, and so does
    // the line end, which needs its length of 4 because of the zeros in it.
    const std::string file =
        Utf16LittleEndian(kHeader + AllKeys("\r\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=") +
        value + std::string("\r\0\n\0", 4);
    const std::string findings = preview::RenderFindings("t.ini", preview::CheckTranslation(file));
    // 86 characters fill 258 bytes and a 87th would end at 261, past the 259 there is room for, so
    // the cut falls at 258. Only the start of the finding is looked for, since a long rest of the
    // value follows.
    EXPECT_NE(findings.find("value of EXTRAINFO_NAME is 300 bytes long: the game keeps the first "
                            "258 bytes and cuts it before"),
              std::string::npos)
        << findings;
}

// With a UTF-8 mark the reader hands characters over in the system's code page: one byte each
// in a code page of single bytes, so the cut counts characters, but two for some in one that
// pairs bytes, where it counts bytes.
TEST(TranslationCheckTest, MarkedUtf8ValueIsCutAsItsCodePageGivesIt) {
    // 200 characters make 400 bytes in 932 but 600 in UTF-8, so the expected length tells which of
    // the two was counted. Of the 259 bytes that fit, 129 characters use 258, and the odd byte
    // stays unused.
    std::string chinese;
    for (int i = 0; i < 200; ++i) {
        chinese += "\xE4\xB8\xAD";  // U+4E2D, two bytes in 932
    }
    // One short of the limit: the character after it is the last that is kept and \"Y\" the first
    // that is cut. In UTF-8 that character has two bytes, so counting the file's bytes would give
    // 261 instead of 260.
    const std::string x258(258, 'x');
    const struct {
        const char* what;
        unsigned codePage;
        std::string value;
        // The part of the finding after the key's name. It says \"characters\" where each one
        // became a single byte and \"bytes\" where some became two.
        std::string cut;
    } cases[] = {
        {"Cyrillic in 1251", 1251, x258 + "\xD0\x96Y",
         "is 260 characters long: the game keeps the first 259 and cuts it before \"Y\""},
        {"a look-alike of one byte in 932", 932, x258 + "\xC3\xB6Y",
         "is 260 characters long: the game keeps the first 259 and cuts it before \"Y\""},
        {"characters of two bytes in 932", 932, chinese,
         "is 400 bytes long: the game keeps the first 258 bytes and cuts it before"},
    };
    for (const auto& c : cases) {
        const std::string findings = preview::RenderFindings(
            "t.ini", preview::CheckTranslation(
                         "\xEF\xBB\xBF" + WithNameLast("EXTRAINFO_NAME=" + c.value), c.codePage));
        // A search and not a comparison, because the output also has the finding on the byte-order
        // mark, which quotes the long value in full. With the line and key in the search text, a
        // cut reported elsewhere does not match.
        EXPECT_NE(findings.find(At(kAfterAllKeysButOne) + "value of EXTRAINFO_NAME " + c.cut),
                  std::string::npos)
            << c.what << ":\n"
            << findings;
    }
}

// Tests the model beneath the findings directly on bytes. A lead byte takes the next byte with it
// even when the two form no character, so damage can reach into the following character or the
// line end.
TEST(DoubleByteCodePages, ChangedBytesPairAsTheReaderDoes) {
    const auto& codePages = preview::DoubleByteCodePages();
    const auto japanese = std::find_if(codePages.begin(), codePages.end(),
                                       [](const auto& page) { return page.number == 932; });
    // Stops the test when 932 is not in the list, as the loop below dereferences this iterator.
    ASSERT_NE(japanese, codePages.end());
    const struct {
        const char* what;
        // Bytes as they stand in a file, with an explicit length for the one that holds a zero.
        std::string bytes;
        // One flag for each byte, true where the byte does not come back the same. For 81 0D 0A
        // the flags are true, true, false: the lead byte takes the CR along and the LF is left
        // alone. Before a zero the lead byte changes by itself and the zero stays.
        std::vector<bool> changed;
    } cases[] = {
        {"ASCII", "a=b", {false, false, false}},
        {"a pair the code page has", "\x82\xA0", {false, false}},
        {"a pair it lacks", "\x81\x0D\x0A", {true, true, false}},
        {"a lead byte last", "a\x81", {false, true}},
        {"a lead byte before a zero", std::string("\x81\0x", 3), {true, false, false}},
        {"a single byte it has", "\xB1", {false}},
        {"pairs across UTF-8 characters: the D1 of \"\xD1\x8F\" alone, then 8F with the CR",
         "\xD1\x8F\x0D",
         {false, true, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview::ChangedBytes(*japanese, c.bytes), c.changed) << c.what;
    }
}

TEST(TranslationCheckTest, ShippedTemplateIsClean) {
    // The folder macro has to be a string literal, since the compiler joins it to the file name.
    const std::string path = ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini";
    const std::optional<std::string> bytes = preview::ReadTranslationFile(path);
    // The content is dereferenced on the next line, so a file that cannot be read has to end the
    // test here.
    ASSERT_TRUE(bytes.has_value());
    // RenderFindings prints notes as well, so the shipped file must be free of characters that a
    // code page which pairs bytes would change, and not just of mistakes.
    EXPECT_EQ(preview::RenderFindings(path, preview::CheckTranslation(*bytes)), "");
}

}  // namespace
