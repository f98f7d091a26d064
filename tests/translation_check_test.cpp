// The translator's check: each finding on the line the game's reader counts, in words a
// translator can act on, and nothing for a file the game reads as it is written.

#include "translation_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "double_byte_code_pages.h"
#include "labels/translations.h"

#ifndef ZEPHYRLENS_DIST_DIR
#error "ZEPHYRLENS_DIST_DIR must name the folder that holds the shipped files"
#endif

namespace {

// Every key with its built-in text, one per line, in reading order, except `left`. In the
// complete list under a header on line 1, key i is on line i + 2 (EXTRAINFO_NAME on line 5).
std::string AllKeys(const char* lineEnd = "\n", std::initializer_list<std::string_view> left = {}) {
    std::string text;
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        if (std::find(left.begin(), left.end(), entry.key) == left.end()) {
            text += std::string(entry.key) + "=" + entry.builtInText + lineEnd;
        }
    }
    return text;
}

const std::string kHeader = "[Translations]\n";

std::string Check(std::string_view bytes) {
    return preview::RenderFindings("t.ini", preview::CheckTranslation(bytes));
}

// Each byte of `text` (ASCII) as UTF-16 little-endian after its byte-order mark.
std::string Utf16LittleEndian(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(TranslationCheckTest, EachFindingOnItsLine) {
    const std::string x259(259, 'x');
    const struct {
        const char* what;
        std::string file;
        std::string findings;
    } cases[] = {
        {"typo in a key", kHeader + AllKeys() + "EXTRAINFO_NAEM=nom\n",
         "t.ini:89: unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
         "EXTRAINFO_NAME?)\n"},
        {"hash comment", kHeader + AllKeys() + "# note\n",
         "t.ini:89: unknown key \"# note\": the game ignores it (comments start with ';')\n"},
        {"value without key", kHeader + AllKeys() + "=nom\n",
         "t.ini:89: '=' without a key before it: the game ignores the line\n"},
        {"missing key", kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}),
         "t.ini: EXTRAINFO_NAME missing: it keeps its built-in text \"name\"\n"},
        {"value of 260",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=" + x259 + "Y\n",
         "t.ini:88: value of EXTRAINFO_NAME is 260 characters long: the game keeps the first 259 "
         "and cuts it before \"Y\" (after \"...xxxxxxxxxxxx\")\n"},
        {"quoted value of 259",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=\"" + std::string(258, 'x') +
             "Y\"\n",
         "t.ini:88: value of EXTRAINFO_NAME is 259 characters long: the game keeps the first 258 "
         "and cuts it before \"Y\" (after \"...xxxxxxxxxxxx\")\n"},
        {"same key, other case and blanks", kHeader + AllKeys() + "  extrainfo_name \t= nom\n",
         "t.ini:89: extrainfo_name given again: the game uses the first, on line 5\n"},
        {"key without '=' hides a later value",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME\nEXTRAINFO_NAME=nom\n",
         "t.ini:88: EXTRAINFO_NAME without '=': the game reads no value for it and ignores any "
         "later line of it\n"
         "t.ini:89: EXTRAINFO_NAME given again: the game uses the first, on line 88\n"
         "t.ini: EXTRAINFO_NAME has no value (line 88): it keeps its built-in text \"name\"\n"},
        {"key before any section", "EXTRAINFO_NAME=nom\n" + kHeader + AllKeys(),
         "t.ini:1: EXTRAINFO_NAME before any section: the game ignores it\n"},
        {"key in another section", kHeader + AllKeys() + "[Other]\nEXTRAINFO_NAME=nom\n",
         "t.ini:90: EXTRAINFO_NAME in section [Other]: the game ignores it\n"},
        {"key in a repeated section",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "[ translations ]\nEXTRAINFO_NAME=nom\n",
         "t.ini:89: EXTRAINFO_NAME in a repeated [Translations] section: the game reads only the "
         "first, on line 1, and ignores it\n"
         "t.ini: EXTRAINFO_NAME missing: it keeps its built-in text \"name\"\n"},
        {"header without ']'", kHeader + AllKeys() + "[Other\n",
         "t.ini:89: '[' without ']': the game takes no section header from this line and ignores "
         "it\n"},
        {"lone CR", "[Translations]\r\n" + AllKeys("\r\n") + "; note\rEXTRAINFO_NAEM=nom\r\n",
         "t.ini:89: line ends in a lone CR (carriage return without line feed): the game starts a "
         "new line there, where some editors show none\n"
         "t.ini:90: unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
         "EXTRAINFO_NAME?)\n"},
        {"NUL in a value",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + std::string("EXTRAINFO_NAME=no\0m\n", 20),
         "t.ini:88: NUL character: the game's value ends there, after \"no\"\n"},
        {"NUL in a key", kHeader + AllKeys() + std::string("EXTRAINFO_NAME\0X=nom\n", 21),
         "t.ini:89: NUL character: the game's key ends there, as \"EXTRAINFO_NAME\"\n"
         "t.ini:89: EXTRAINFO_NAME given again: the game uses the first, on line 5\n"},
        {"UTF-8 mark on text beyond ASCII",
         "\xEF\xBB\xBF" + kHeader + AllKeys("\n", {"EXTRAINFO_NAME", "EXTRAINFO_ID"}) +
             "EXTRAINFO_NAME=n\xC5\x91m \xC3\xA9\nEXTRAINFO_ID=\xD0\x98\xD0\x94\n",
         "t.ini:1: UTF-8 byte-order mark on a file with characters outside ASCII: with a mark "
         "the game hands the values over in the system's code page, which the console does not "
         "read, so it shows \"nom \xEF\xBF\xBD\" for \"n\xC5\x91m \xC3\xA9\" (EXTRAINFO_NAME, line "
         "87, and 1 more value, on a system with code page 1252). Save the file as UTF-8 without "
         "a byte-order mark\n"},
        {"UTF-16 mark on text beyond ASCII, read with the wide reader",
         Utf16LittleEndian(kHeader + AllKeys("\r\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=")
             .append("\x18\x04\r\0\n\0", 6),  // U+0418, a Cyrillic letter
         ""},
        {"code page 1252 text",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=\"W\xFCrde \x80\"\n",
         "t.ini:88: value of EXTRAINFO_NAME is not UTF-8, which the console reads (saved in a "
         "code page such as 1252 or 1251?): it shows \"W\xEF\xBF\xBDrde \xEF\xBF\xBD\". Save the "
         "file as UTF-8 without a byte-order mark\n"},
        {"cut inside a UTF-8 character",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=" + std::string(258, 'x') +
             "\xC3\xA9Y\n",
         "t.ini:88: value of EXTRAINFO_NAME is 261 bytes long: the game keeps the first 259 bytes "
         "and cuts it before \"\xC3\xA9Y\" (after \"...xxxxxxxxxxxx\"); the cut splits a "
         "character, "
         "which the console shows as \"\xEF\xBF\xBD\"\n"},
        {"UTF-16 mark", Utf16LittleEndian(kHeader + AllKeys("\r\n") + "EXTRAINFO_NAEM=nom\r\n"),
         "t.ini:89: unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
         "EXTRAINFO_NAME?)\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.file), c.findings) << c.what;
    }
}

// What the game reads exactly as written, whatever the line ends, blanks, letter case, quotes
// and comments around it.
TEST(TranslationCheckTest, FileReadAsWrittenHasNoFinding) {
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"every key", kHeader + AllKeys()},
        {"CR LF line ends, no last line end", "[Translations]\r\n" + AllKeys("\r\n") + "; end"},
        {"comments, blanks, letter case of the section",
         "; notes\n\n  [ TRANSLATIONS ]  \n\n; keys\n" + AllKeys()},
        {"lower case keys with blanks",
         kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + " \textrainfo_name\t = nom \n"},
        {"quoted value", kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME=\"nom\"\n"},
        {"value of 259", kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) +
                             "EXTRAINFO_NAME=" + std::string(259, 'x') + "\n"},
        {"quoted value of 258", kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) + "EXTRAINFO_NAME='" +
                                    std::string(258, 'x') + "'\n"},
        {"UTF-8 without a mark", kHeader + AllKeys("\n", {"EXTRAINFO_NAME"}) +
                                     "EXTRAINFO_NAME=W\xC3\xBCrde \xC3\xA9t\xC3\xA9\n"},
        {"UTF-8 mark on ASCII", "\xEF\xBB\xBF" + kHeader + AllKeys()},
        {"UTF-16 mark on ASCII", Utf16LittleEndian(kHeader + AllKeys("\r\n"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(c.file), "") << c.what;
    }
}

// UTF-8 without a mark is clean, but on a system whose code page pairs bytes the game's reader
// changes some of it: a note per such code page names the values and the characters at risk.
TEST(TranslationCheckTest, NotesNameWhatCodePagesThatPairBytesChange) {
    const std::string file = kHeader + AllKeys("\n", {"EXTRAINFO_NAME", "EXTRAINFO_ID"}) +
                             "EXTRAINFO_NAME=W\xC3\xBCrde\n"
                             "EXTRAINFO_ID=\xD0\x98\xD0\xBC\xD1\x8F \xE5\x90\x8D\xE7\xA8\xB1\n";
    const std::vector<preview::TranslationFinding> findings = preview::CheckTranslation(file);
    EXPECT_TRUE(std::all_of(findings.begin(), findings.end(),
                            [](const preview::TranslationFinding& f) { return f.note; }));
    EXPECT_EQ(preview::RenderFindings("t.ini", findings),
              "t.ini: note: on a system with code page 932 (Japanese) the game's reader changes 1 "
              "value, the first EXTRAINFO_ID (line 88): it passes the file through that code page, "
              "which pairs the bytes of UTF-8 text into other characters. Characters at risk: "
              "\xD1\x8F\n"
              "t.ini: note: on a system with code page 950 (Traditional Chinese) the game's reader "
              "changes 1 value, the first EXTRAINFO_ID (line 88): it passes the file through that "
              "code page, which pairs the bytes of UTF-8 text into other characters. Characters at "
              "risk: \xD0\x98\xD1\x8F\xE5\x90\x8D\n");
    EXPECT_EQ(preview::ValuesChangedOnCodePage(file, 950),
              std::vector<std::string>{"EXTRAINFO_ID"});
    EXPECT_TRUE(preview::ValuesChangedOnCodePage(file, 1251).empty());
}

// The model of a code page that pairs bytes, on the bytes the reader converts together: a lead
// byte takes the next one along, a zero excepted, and alone it is not given back.
TEST(DoubleByteCodePages, ChangedBytesPairAsTheReaderDoes) {
    const auto& codePages = preview::DoubleByteCodePages();
    const auto japanese = std::find_if(codePages.begin(), codePages.end(),
                                       [](const auto& page) { return page.number == 932; });
    ASSERT_NE(japanese, codePages.end());
    const struct {
        const char* what;
        std::string bytes;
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

// A file without the section: the game reads nothing from it, so every key keeps its text.
TEST(TranslationCheckTest, FileWithoutTheSectionKeepsEveryBuiltInText) {
    const std::vector<preview::TranslationFinding> findings =
        preview::CheckTranslation("[Translation]\n" + AllKeys());
    ASSERT_EQ(findings.size(), 2 * labels::kTranslationKeyCount + 1);
    EXPECT_EQ(findings[0].line, 2u);
    EXPECT_EQ(findings[0].message, "EXTRAINFO_ID in section [Translation]: the game ignores it");
    EXPECT_EQ(findings[labels::kTranslationKeyCount].line, 0u);
    EXPECT_EQ(findings[labels::kTranslationKeyCount].message,
              "no [Translations] section: the game reads no key from this file");
    EXPECT_EQ(findings.back().message,
              "EQUIPMENTINFO_RADRESIST missing: it keeps its built-in text \"RADIATION RESIST\"");
}

TEST(TranslationCheckTest, ShippedTemplateIsClean) {
    const std::string path = ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini";
    const std::optional<std::string> bytes = preview::ReadTranslationFile(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(preview::RenderFindings(path, preview::CheckTranslation(*bytes)), "");
}

}  // namespace
