/*
 * Checks how values are looked up in profile (INI) text and copied into fixed-size buffers, first
 * on strings in memory and then on real files. The in-memory tests pass file text to FindIniValue
 * or to an IniFile, which also takes a code page number, and compare the bytes that come back. The
 * UTF-8 tests cover the conversions to and from UTF-16 that a file with a UTF-16 mark relies on.
 * The file tests build a temporary plugin folder and read it through ReadIniString or ProfileFile,
 * so path lookup, fallback and cutting are exercised together. Buffers are mostly filled with '#'
 * beforehand, so a missing terminator shows up in the comparison.
 */
#include "platform/ini_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "platform/wide_profile_value.h"

namespace {

namespace fs = std::filesystem;
using platform::FindIniValue;
using platform::ReadIniString;

// One lookup in one file text, shared by the two FindIniValue tests. The text is a std::string
// because some cases hold zero bytes, which a plain C string could not carry past the first one.
struct LookupCase {
    const char* what;
    std::string fileText;
    const char* section;
    const char* key;
    // No value at all (nullopt) is kept apart from an empty value: "KEY=" gives "", while a line
    // "KEY" without '=' gives nullopt.
    std::optional<std::string> expected;
};

TEST(FindIniValue, FollowsTheProfileFileRules) {
    // Order matters in several of these rules. Blanks are trimmed before quotes are removed, so
    // the blanks inside KEY=" padded " survive. "[Other" without its bracket does not end the
    // section, so the KEY=still below it still belongs to Translations. The search also stops with
    // the first section of the name: a second [Translations] holding KEY=again is not consulted.
    const LookupCase cases[] = {
        {"plain value", "[Translations]\nKEY=Name\n", "Translations", "KEY", "Name"},
        {"last line without line end", "[Translations]\nKEY=Name", "Translations", "KEY", "Name"},
        {"blanks around names and value", "  [ Translations ]\t\n \tKEY \t=  Na me\t \n",
         "Translations", "KEY", "Na me"},
        {"section and key in any case", "[TRANSLATIONS]\nExtraInfo_Name=x\n", "translations",
         "EXTRAINFO_NAME", "x"},
        {"comment lines are skipped", "[Translations]\n;KEY=commented\n  ; KEY=too\nKEY=real\n",
         "Translations", "KEY", "real"},
        {"first of a repeated key wins", "[Translations]\nKEY=first\nKEY=second\n", "Translations",
         "KEY", "first"},
        {"same key in another section is ignored", "[Other]\nKEY=other\n[Translations]\nX=1\n",
         "Translations", "KEY", std::nullopt},
        {"keys before any section are ignored", "KEY=loose\n[Translations]\n", "Translations",
         "KEY", std::nullopt},
        {"only the first section of the name is searched",
         "[Translations]\nA=1\n[Other]\nKEY=o\n"
         "[Translations]\nKEY=again\n",
         "Translations", "KEY", std::nullopt},
        {"a header without ']' is no header", "[Translations]\nA=1\n[Other\nKEY=still\n",
         "Translations", "KEY", "still"},
        {"double quotes removed", "[Translations]\nKEY=\" padded \"\n", "Translations", "KEY",
         " padded "},
        {"single quotes removed", "[Translations]\nKEY='x'\n", "Translations", "KEY", "x"},
        {"unmatched quotes kept", "[Translations]\nKEY=\"x'\n", "Translations", "KEY", "\"x'"},
        {"lone quote kept", "[Translations]\nKEY=\"\n", "Translations", "KEY", "\""},
        {"empty value is a value", "[Translations]\nKEY=\n", "Translations", "KEY", ""},
        {"line without '=' is no key", "[Translations]\nKEY\nKEY2=y\n", "Translations", "KEY",
         std::nullopt},
        {"only the first '=' splits", "[Translations]\nKEY=a=b\n", "Translations", "KEY", "a=b"},
        {"CR LF line ends", "[Translations]\r\nKEY=Name\r\nNEXT=n\r\n", "Translations", "KEY",
         "Name"},
        {"byte-order mark skipped", "\xEF\xBB\xBF[Translations]\nKEY=Name\n", "Translations", "KEY",
         "Name"},
        {"value taken as it stands", "[Translations]\nKEY=%s 100% \\n ; not a comment \xC3\xA9\n",
         "Translations", "KEY", "%s 100% \\n ; not a comment \xC3\xA9"},
        {"key must match whole", "[Translations]\nKEY_LONG=x\n", "Translations", "KEY",
         std::nullopt},
        {"empty file", "", "Translations", "KEY", std::nullopt},
    };
    for (const LookupCase& c : cases) {
        // Both sides are compared as optionals, so a case expecting nullopt fails if the lookup
        // returns an empty string instead.
        EXPECT_EQ(FindIniValue(c.fileText, c.section, c.key), c.expected) << c.what;
    }
}

// What the Windows reader gives where a file leaves the ordinary: line ends, blanks, zero bytes,
// bare keys and the text's encoding.
TEST(FindIniValue, ReadsOddFilesAsTheWindowsReaderDoes) {
    using namespace std::string_literals;
    // Texts with embedded zeros need the s suffix, or the string would end at the first zero. Some
    // literals are split because a hex escape takes in any hex digits after it: "\xE9" followed
    // directly by "Ax" would be read as one longer escape. In the UTF-8 look-alike case, U+0100
    // becomes 'A', the wide space a plain one, U+0080 one '?', and the emoji two, matching its two
    // UTF-16 units. In the UTF-16 case, the bytes 00 01 form U+0100, again 'A', and the odd last
    // byte still gives 'x'.
    const LookupCase cases[] = {
        {"a lone CR ends a line", "[Translations]\rA=1\rKEY=Name\rB=2", "Translations", "KEY",
         "Name"},
        {"CR, LF and CR LF mixed", "[Translations]\n\rA=1\r\nKEY=Name\rB=2\n", "Translations",
         "KEY", "Name"},
        {"VT and FF are blanks", "\v[Translations]\f\n\vKEY\f=\v\fName\f\v\n", "Translations",
         "KEY", "Name"},
        {"Ctrl-Z, the old end-of-file mark, is a blank",
         "\x1A[\x1ATranslations\x1A]\x1A\n\x1AKEY\x1A=\x1A\x1AN\x1Ame\x1A\n", "Translations", "KEY",
         "N\x1Ame"},
        {"Ctrl-Z is a blank in UTF-16 too",
         "\xFF\xFE[\0T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0s\0]\0\n\0\x1A\0K\0E\0Y\0\x1A\0=\0\x1A\0x\0\x1A\0"s,
         "Translations", "KEY", "x"},
        {"other control bytes are not",
         "[Translations]\nKEY=\x1C"
         "x\x1F\n",
         "Translations", "KEY",
         "\x1C"
         "x\x1F"},
        {"no-break space is not", "[Translations]\nKEY=\xA0x\xA0\n", "Translations", "KEY",
         "\xA0x\xA0"},
        {"a zero byte ends the value", "[Translations]\nKEY=a\0b\nB=2\n"s, "Translations", "KEY",
         "a"},
        {"a zero byte ends the key's name", "[Translations]\nKEY\0junk=v\n"s, "Translations", "KEY",
         "v"},
        {"a zero byte ends the section's name", "[Translations\0junk]\nKEY=v\n"s, "Translations",
         "KEY", "v"},
        {"quotes are looked for before the zero byte", "[Translations]\nKEY=\"a\0b\"\n"s,
         "Translations", "KEY", "\"a"},
        {"a bare key hides a later value", "[Translations]\nKEY\nKEY=v\n", "Translations", "KEY",
         std::nullopt},
        {"a bare key with blanks hides it too", "[Translations]\n KEY \t\nKEY=v\n", "Translations",
         "KEY", std::nullopt},
        {"code page bytes come back as they are", "[Translations]\nKEY=\x80\x81\x8D\x9F\xE9\n",
         "Translations", "KEY", "\x80\x81\x8D\x9F\xE9"},
        {"UTF-8 after its mark, in the code page",
         "\xEF\xBB\xBF[Translations]\nKEY=\xC3\xA9\xE2\x82\xAC\xC2\x81\n", "Translations", "KEY",
         "\xE9\x80\x81"},
        {"UTF-8 the code page lacks, by look-alike or '?'",
         "\xEF\xBB\xBF[Translations]\nKEY=\xC4\x80\xE2\x80\x83x\xC2\x80\xF0\x9F\x98\x80\n",
         "Translations", "KEY", "A x???"},
        {"a look-alike blank is not trimmed", "\xEF\xBB\xBF[Translations]\nKEY=\xE2\x80\x83x\n",
         "Translations", "KEY", " x"},
        {"malformed UTF-8, one '?' per broken piece",
         "\xEF\xBB\xBF[Translations]\nKEY=\xE9z\xC0\xAF\xE0\x80x\xED\xA0\x80\xF4\x90\x80\x80\xC3",
         "Translations", "KEY", "?z???x??????"},
        {"a mark in the middle is no blank", "\xEF\xBB\xBF[Translations]\nKEY=\xEF\xBB\xBFx\n",
         "Translations", "KEY", "?x"},
        {"UTF-16 little-endian after its mark, an odd last byte beside a zero",
         "\xFF\xFE[\0T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0s\0]\0\n\0K\0E\0Y\0=\0\xE9\0\x00\x01x"s,
         "Translations", "KEY",
         "\xE9"
         "Ax"},
        {"UTF-16 big-endian after its mark",
         "\xFE\xFF\0[\0T\0r\0a\0n\0s\0l\0a\0t\0i\0o\0n\0s\0]\0\r\0K\0E\0Y\0=\0x"s, "Translations",
         "KEY", "x"},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(FindIniValue(c.fileText, c.section, c.key), c.expected) << c.what;
    }
}

// Quotes go before the value is cut: the closing one is dropped as the buffer's last character
// when the value fits, so a quoted value of exactly size - 1 characters loses its last one.
TEST(IniFile, CutsAQuotedValueAsTheWindowsReaderDoes) {
    // A value of `inside` characters between double quotes, read into a buffer of `size` bytes
    // including the terminator, must come back with `kept` characters.
    struct CutCase {
        std::size_t inside;
        std::size_t size;
        std::size_t kept;
    };
    // The second case is the odd one: 259 characters would fit in 260 bytes with the terminator,
    // yet 258 come back, while 260 characters give 259. The same edge shows at the smallest sizes:
    // one character is lost in a buffer of 2 and kept in a buffer of 3.
    const CutCase cases[] = {
        {258, 260, 258}, {259, 260, 258}, {260, 260, 259}, {300, 260, 259},
        {1, 2, 0},       {1, 3, 1},       {0, 260, 0},
    };
    for (const CutCase& c : cases) {
        const std::string inside(c.inside, 'v');
        const platform::IniFile file("[Translations]\nKEY=\"" + inside + "\"\n");
        // Without a terminator from the reader, find returns npos and the whole buffer, '#'
        // included, is compared, so the check fails instead of reading past the end.
        std::string buffer(c.size, '#');
        // CopyValue returns true for a cut value and for an empty one too; the last case has
        // nothing between its quotes and still counts as found.
        ASSERT_TRUE(file.CopyValue("Translations", "KEY", buffer.data(), c.size));
        EXPECT_EQ(buffer.substr(0, buffer.find('\0')), std::string(c.kept, 'v'))
            << c.inside << " characters in quotes, buffer of " << c.size;
    }
}

// The wide reader's units in UTF-8: whole characters only, within size - 1 bytes.
TEST(CopyUtf8Cut, KeepsWholeCharactersWithinTheBuffer) {
    // Sizes include the terminator. "a" plus a three-byte character needs 4 bytes of text, so size
    // 4 leaves room for "a" alone and size 5 holds both. "ab" plus an emoji needs 6 and is cut at
    // size 6, where "a" plus the emoji needs 5 and fits. A lone surrogate becomes U+FFFD (EF BF
    // BD), except a high one at the very end, which is dropped because its partner may have been
    // cut away.
    const struct {
        const char* what;
        std::u16string units;
        std::size_t size;
        std::string expected;
    } cases[] = {
        {"ASCII", u"Name", 260, "Name"},
        {"two, three and four bytes", u"\u00E9\u4E2D\U0001F600", 260,
         "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"a cut before a character that does not fit", u"a\u4E2D", 4, "a"},
        {"a character that just fits", u"a\u4E2D", 5, "a\xE4\xB8\xAD"},
        {"a pair that does not fit", u"ab\U0001F600", 6, "ab"},
        {"a pair that just fits", u"a\U0001F600", 6, "a\xF0\x9F\x98\x80"},
        {"a lone low surrogate", u"a\xDC00z", 260, "a\xEF\xBF\xBDz"},
        {"a lone high surrogate inside", u"a\xD800z", 260, "a\xEF\xBF\xBDz"},
        {"a high surrogate last, its pair cut off", u"ab\xD83D", 260, "ab"},
        {"nothing fits in one byte", u"x", 1, ""},
    };
    for (const auto& c : cases) {
        std::string buffer(c.size, '#');
        // The returned length counts the bytes written before the terminator, so "nothing fits"
        // gives 0 with the terminator still in place.
        const std::size_t length = platform::CopyUtf8Cut(c.units, buffer.data(), c.size);
        EXPECT_EQ(buffer.substr(0, buffer.find('\0')), c.expected) << c.what;
        EXPECT_EQ(length, c.expected.size()) << c.what;
    }
}

// The wide reader's fallback: the plugin's built-in texts are UTF-8 and must come back as they are.
TEST(Utf16FromUtf8, RoundTripsValidTextAndReplacesBrokenBytes) {
    for (const std::string text : {"ID", "H\xC3\xB6he \xE4\xB8\xAD", "\xF0\x9F\x98\x80", ""}) {
        const std::u16string units = platform::Utf16FromUtf8(text);
        // One byte more than the text is the smallest buffer that can hold it; any less and the
        // last character would be dropped. For the empty text only the terminator fits.
        std::string back(text.size() + 1, '#');
        platform::CopyUtf8Cut(units, back.data(), back.size());
        EXPECT_EQ(back.substr(0, back.find('\0')), text);
    }
    // Here a broken sequence gives one U+FFFD per byte: the ten bytes after 'z' give ten of them,
    // and the stray C3 before 'z' gives one without swallowing the 'z'. The narrow reader counts
    // differently: in the malformed UTF-8 case above, the four bytes C0 AF E0 80 give three '?'.
    EXPECT_EQ(platform::Utf16FromUtf8("a\xC3z\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80"),
              u"a\uFFFDz\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

// A marked file read as the wide reader reads it: 259 units at most, then 259 bytes at most.
TEST(IniFile, GivesAUtf16FilesValueInUtf8AsTheWideReaderCutsIt) {
    // Builds a UTF-16 little-endian file around the value. The value is passed as a u16string, so
    // a zero unit inside it reaches the file instead of ending the text.
    const auto marked = [](const std::u16string& value) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : u"[Translations]\nKEY=" + value + u"\n") {
            // The low byte goes first, to agree with the FF FE mark; for U+00E9 the file gets E9
            // 00.
            bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        }
        return platform::IniFile(bytes);
    };
    // In the first case the emoji's two halves are units 259 and 260. The cut at 259 units keeps
    // only the high half, which CopyUtf8Cut then drops as a high surrogate in last place, leaving
    // the 258 letters. The explicit length 3 in the last case keeps the zero and the 'x' behind it
    // in the string.
    const struct {
        const char* what;
        std::u16string value;
        std::string expected;
    } cases[] = {
        {"258 ASCII and a pair across the 259th unit", std::u16string(258, u'a') + u"\U0001F600",
         std::string(258, 'a')},
        {"quotes removed", u"'\u00E9'", "\xC3\xA9"},
        {"a zero ends it", std::u16string(u"\u00E9\0x", 3), "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const platform::IniFile file = marked(c.value);
        ASSERT_TRUE(file.Utf16Marked());
        std::string buffer(260, '#');
        ASSERT_TRUE(file.CopyValueAsUtf8("Translations", "KEY", buffer.data(), buffer.size()));
        EXPECT_EQ(buffer.substr(0, buffer.find('\0')), c.expected) << c.what;
    }
    // A UTF-8 mark does not count as a UTF-16 one, nor does the first byte of the FF FE mark
    // alone.
    EXPECT_FALSE(platform::IniFile("\xEF\xBB\xBF[Translations]\n").Utf16Marked());
    EXPECT_FALSE(platform::IniFile("\xFF").Utf16Marked());
}

// The system's code page, as the narrow reader passes a file through it: a file without a mark
// goes to UTF-16 and back, a marked UTF-8 file's characters go into the code page.
TEST(IniFile, ReadsThroughTheSystemsCodePage) {
    using namespace std::string_literals;
    // The same character can end differently by code page: U+0416 (D0 96 in UTF-8) is '?' in 1250
    // and 1252, C6 in 1251 and the pair 84 47 in 932. Pairing happens before lines are split: in
    // 932 the 81 at the end of "KEY=x" takes the line feed as its second byte, the pair becomes 81
    // 45, and "NEXT=2" joins the value. A zero byte is not taken that way, so in 950 the 81 before
    // it becomes '?' and the zero then ends the value.
    const struct {
        const char* what;
        unsigned codePage;
        std::string file;
        std::string expected;
    } cases[] = {
        {"single-byte code pages give UTF-8 back as it is", 1250,
         "[Translations]\nKEY=Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\n",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"},
        {"and undefined bytes too", 1251, "[Translations]\nKEY=\x98\x80\n", "\x98\x80"},
        {"932 reads a lead byte and a space as its default character", 932,
         "[Translations]\nKEY=a\x81 b\n",
         "a\x81\x45"
         "b"},
        {"932 gives its own pairs back", 932, "[Translations]\nKEY=\x82\xA0\n", "\x82\xA0"},
        {"a lead byte last on a line takes the line end with it", 932,
         "[Translations]\nKEY=x\x81\nNEXT=2\n", "x\x81\x45NEXT=2"},
        {"950 reads a pair it lacks as '?'", 950, "[Translations]\nKEY=\xE4\xB8\xAD", "\xE4\xB8?"},
        {"a zero is never taken as a second byte", 950, "[Translations]\nKEY=\x81\0z\n"s, "?"},
        {"a marked UTF-8 file in a single-byte code page", 1250,
         "\xEF\xBB\xBF[Translations]\nKEY=\xC3\xB6\xC4\x80\xD0\x96\n", "\xF6\x41?"},
        {"in 1251, with look-alikes", 1251, "\xEF\xBB\xBF[Translations]\nKEY=\xC3\xB6\xD0\x96\n",
         "o\xC6"},
        {"in 932, with look-alikes", 932,
         "\xEF\xBB\xBF[Translations]\nKEY=\xC3\xB6\xD0\x96\xE4\xB8\xAD\n", "o\x84\x47\x92\x86"},
        {"the default stays 1252", 1252, "\xEF\xBB\xBF[Translations]\nKEY=\xC3\xB6\xD0\x96\n",
         "\xF6?"},
    };
    for (const auto& c : cases) {
        // The second argument stands in for the system's code page, so the result does not depend
        // on the machine running the test.
        const platform::IniFile file(c.file, c.codePage);
        std::string buffer(260, '#');
        ASSERT_TRUE(file.CopyValue("Translations", "KEY", buffer.data(), buffer.size())) << c.what;
        EXPECT_EQ(buffer.substr(0, buffer.find('\0')), c.expected) << c.what;
    }
}

// A code page that pairs bytes gives more bytes than characters: the buffer holds the whole
// characters that fit in size - 1 bytes.
TEST(IniFile, CutsPairedBytesBeforeAPairThatDoesNotFit) {
    // 200 two-byte characters make 400 bytes. Counted as characters they would fit in the buffer,
    // so only a limit in bytes can cut them.
    std::string value;
    for (int i = 0; i < 200; ++i) {
        value += "\x82\xA0";
    }
    const platform::IniFile file("[Translations]\nKEY=" + value + "\n", 932);
    std::string buffer(260, '#');
    ASSERT_TRUE(file.CopyValue("Translations", "KEY", buffer.data(), buffer.size()));
    // Of the 259 bytes available, 129 pairs fill 258. The last byte stays unused, since half a
    // pair would be a broken character.
    EXPECT_EQ(buffer.substr(0, buffer.find('\0')), value.substr(0, 258));
}

// Each test gets its own folder with the translation file's real-world layout.
class ReadIniStringFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id go into the folder's name, so tests running at the
        // same time in separate processes do not share files.
        root_ = fs::temp_directory_path() /
                (std::string("zephyrlens_ini_") + test->name() + "_" + std::to_string(::getpid()));
        // Clears what an interrupted run may have left under the same name; a folder that does not
        // exist is no error here.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data" / "F4SE" / "Plugins");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Opening the stream empties an existing file, so a second call replaces the content. The
    // temporary stream is closed at the end of the statement, so the text is on disk when the
    // function returns. Binary mode keeps CR LF and other bytes as given.
    void WriteFile(const std::string& text) {
        std::ofstream(root_ / "Data" / "F4SE" / "Plugins" / "Zephyrlens_Translation.ini",
                      std::ios::binary)
            << text;
    }

    // The path as the plugin spells it: backslashes, and "F4se" where the disk has "F4SE".
    std::string PluginStylePath(const fs::path& base) const {
        // The base keeps the system's own separators, so the path mixes them with backslashes.
        // Where a backslash is an ordinary character in a file name, opening this string directly
        // would not find the file.
        return base.string() + "\\Data\\F4se\\Plugins\\zephyrlens_translation.INI";
    }
    std::string PluginStylePath() const { return PluginStylePath(root_); }

    std::string Read(const char* key, const char* fallback, std::size_t size = 260) {
        return ReadAt(PluginStylePath(), key, fallback, size);
    }

    // Returns what the caller of ReadIniString would see as a C string. A size of 0 would always
    // give "" here, so the test for that case uses its own buffer.
    static std::string ReadAt(const std::string& path, const char* key, const char* fallback,
                              std::size_t size = 260) {
        std::string buffer(size, '#');
        ReadIniString("Translations", key, fallback, buffer.data(), size, path.c_str());
        return buffer.substr(0, buffer.find('\0'));
    }

    fs::path root_;
};

TEST_F(ReadIniStringFromFile, FindsTheFileThroughBackslashesAndOtherLetterCase) {
    WriteFile("[Translations]\r\nEXTRAINFO_NAME=Name\r\n");
    EXPECT_EQ(Read("EXTRAINFO_NAME", "name"), "Name");
    // The file and section exist but the key does not, which gives the fallback just as a missing
    // file does.
    EXPECT_EQ(Read("EXTRAINFO_MOD", "mod"), "mod");
    // The plugin's own path is relative to the current directory.
    const std::string relative = PluginStylePath(fs::relative(root_));
    // Makes sure the next lookup really takes the relative route and does not repeat the absolute
    // one.
    ASSERT_FALSE(fs::path(relative).is_absolute());
    EXPECT_EQ(ReadAt(relative, "EXTRAINFO_NAME", "name"), "Name");
}

// Where a folder holds several names that differ in letter case alone, the one spelled as asked
// is taken, or else the smallest, whatever order the system lists them in.
TEST_F(ReadIniStringFromFile, TakesTheSmallestOfNamesThatDifferInCaseAlone) {
    // "F4se" matches no folder created below, so that component is always chosen by the
    // smallest-name rule, while the file name is spelled exactly as asked in the last two cases.
    const std::string asked = "Data\\F4se\\Plugins\\zephyrlens_translation.INI";
    const struct {
        const char* what;
        // Smallest means by character code, where capitals come before small letters: "ZEPHYRLENS"
        // before "Zephyrlens", and "F4SE" before "f4se". The cases need a file system that keeps
        // such names apart.
        std::vector<std::string> files;  // under the case's folder, each holding its own path
        std::string taken;
    } cases[] = {
        {"of files, the one with more capitals first",
         {"Data/F4SE/Plugins/Zephyrlens_Translation.ini",
          "Data/F4SE/Plugins/ZEPHYRLENS_TRANSLATION.INI",
          "Data/F4SE/Plugins/zephyrlens_translation.ini"},
         "Data/F4SE/Plugins/ZEPHYRLENS_TRANSLATION.INI"},
        {"of folders",
         {"Data/f4se/Plugins/zephyrlens_translation.INI",
          "Data/F4SE/Plugins/zephyrlens_translation.INI"},
         "Data/F4SE/Plugins/zephyrlens_translation.INI"},
        {"the name as asked before any other",
         {"Data/F4SE/Plugins/ZEPHYRLENS_TRANSLATION.INI",
          "Data/F4SE/Plugins/zephyrlens_translation.INI"},
         "Data/F4SE/Plugins/zephyrlens_translation.INI"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A folder per case keeps the files of one case from being candidates in the next.
        const fs::path base = root_ / ("case" + std::to_string(i));
        for (const std::string& file : cases[i].files) {
            fs::create_directories((base / file).parent_path());
            // The value is the file's own path, so the text read back tells which of the
            // candidates was opened.
            std::ofstream(base / file, std::ios::binary) << "[Translations]\nKEY=" << file << "\n";
        }
        EXPECT_EQ(ReadAt(base.string() + "\\" + asked, "KEY", "fallback"), cases[i].taken)
            << cases[i].what;
    }
}

// A relative path starts in the current folder, where its first component is looked up too.
TEST_F(ReadIniStringFromFile, FindsARelativePathsFirstComponentInOtherLetterCase) {
    WriteFile("[Translations]\nKEY=found\n");
    // The current folder belongs to the whole process. It is put back before the result is
    // checked, so later tests start where they expect to and TearDown does not remove the folder
    // the process stands in.
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    const std::string value =
        ReadAt("data\\F4se\\Plugins\\zephyrlens_translation.INI", "KEY", "fallback");
    fs::current_path(before);
    EXPECT_EQ(value, "found");
}

// A path that ends in a separator names a folder: the file of that name is not read.
TEST_F(ReadIniStringFromFile, APathEndingInASeparatorIsNoFile) {
    WriteFile("[Translations]\nKEY=found\n");
    const std::string asSpelledOnDisk =
        root_.string() + "\\Data\\F4SE\\Plugins\\Zephyrlens_Translation.ini";
    // Both spellings are tried because the second matches the disk exactly and needs no search by
    // letter case; the trailing separator must be refused on that route as well.
    for (const std::string& path : {PluginStylePath(), asSpelledOnDisk}) {
        // Shows that the path is found without the separator, so the fallbacks below can only come
        // from the separator.
        ASSERT_EQ(ReadAt(path, "KEY", "fallback"), "found") << path;
        EXPECT_EQ(ReadAt(path + "\\", "KEY", "fallback"), "fallback") << path;
        EXPECT_EQ(ReadAt(path + "/", "KEY", "fallback"), "fallback") << path;
    }
}

TEST_F(ReadIniStringFromFile, CutsALongValueToTheBufferSize) {
    WriteFile("[Translations]\nKEY=" + std::string(300, 'v') + "\n");
    // One byte of the buffer goes to the terminator: 259 characters of 260, and 3 of 4.
    EXPECT_EQ(Read("KEY", ""), std::string(259, 'v'));
    EXPECT_EQ(Read("KEY", "", 4), "vvv");
}

TEST_F(ReadIniStringFromFile, MissingFileGivesTheFallbackCutToTheBufferSize) {
    EXPECT_EQ(Read("KEY", "fallback"), "fallback");
    EXPECT_EQ(Read("KEY", std::string(300, 'f').c_str()), std::string(259, 'f'));
    EXPECT_EQ(Read("KEY", "fallback", 5), "fall");
    // A null fallback is accepted and treated as an empty text.
    EXPECT_EQ(Read("KEY", nullptr), "");
}

TEST_F(ReadIniStringFromFile, MissingFolderGivesTheFallback) {
    // Removes a folder in the middle of the path while "Data" stays, so the lookup fails before it
    // reaches the file's name.
    fs::remove_all(root_ / "Data" / "F4SE");
    EXPECT_EQ(Read("KEY", "fallback"), "fallback");
}

// Opened once, the file is read once: later changes on disk do not reach its lookups.
TEST_F(ReadIniStringFromFile, ProfileFileReadsTheFileWhenOpened) {
    WriteFile("[Translations]\nKEY=before\n");
    const platform::ProfileFile file(PluginStylePath().c_str());
    // Written after the file was opened: it changes KEY and adds NEW, so either a changed value or
    // a new key would reveal a second read.
    WriteFile("[Translations]\nKEY=after\nNEW=new\n");
    char buffer[260];
    file.ReadString("Translations", "KEY", "fallback", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "before");
    file.ReadString("Translations", "NEW", "fallback", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "fallback");
    // ReadIniString opens the file on every call, so it sees the new text that the open
    // ProfileFile does not.
    EXPECT_EQ(Read("KEY", "fallback"), "after");
}

TEST_F(ReadIniStringFromFile, ProfileFileOfAMissingFileGivesFallbacks) {
    const platform::ProfileFile file(PluginStylePath().c_str());
    // Five bytes hold four characters and the terminator, so the fallback is cut here as it is in
    // ReadIniString.
    char buffer[5];
    file.ReadString("Translations", "KEY", "fallback", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "fall");
}

TEST_F(ReadIniStringFromFile, SizeZeroWritesNothing) {
    WriteFile("[Translations]\nKEY=value\n");
    // The key exists, so there is a value that could be written. With size 0 not even a terminator
    // may be stored, which is why the four bytes are compared by length and not as a C string.
    char buffer[4] = {'#', '#', '#', '#'};
    ReadIniString("Translations", "KEY", "fallback", buffer, 0, PluginStylePath().c_str());
    EXPECT_EQ(std::string(buffer, 4), "####");
}

}  // namespace
