// The translation file as the plugin reads it while loading: one log line per key, in order,
// showing the text each label and translatable name received.

#include "labels/translations.h"

#include <gtest/gtest.h>

#include <map>

#include "game_fixture.h"
#include "labels/label_table.h"

namespace {

class TranslationsTest : public testing_support::RuntimeFixture {
protected:
    // The labels are read first, in the order of their enumerators.
    static std::size_t LinePosition(labels::Label label) { return static_cast<std::size_t>(label); }

    // The "KEY=text" lines the load wrote, after the version line.
    std::vector<std::string> TranslationLines() const {
        auto lines = LogLines();
        EXPECT_FALSE(lines.empty());
        if (!lines.empty()) {
            lines.erase(lines.begin());
        }
        return lines;
    }

    // The lines expected when every key keeps its built-in text except those in `changed`.
    static std::vector<std::string> ExpectedLines(
        const std::map<std::string, std::string>& changed) {
        std::vector<std::string> lines;
        for (const labels::TranslationKey& key : labels::TranslationKeys()) {
            const auto found = changed.find(key.key);
            lines.push_back(std::string(key.key) + "=" +
                            (found != changed.end() ? found->second : key.builtInText));
        }
        return lines;
    }
};

TEST_P(TranslationsTest, MissingFileKeepsEveryBuiltInText) {
    StartPlugin();

    const auto lines = TranslationLines();
    ASSERT_EQ(lines.size(), labels::kTranslationKeyCount);
    EXPECT_EQ(lines, ExpectedLines({}));
    EXPECT_EQ(lines.front(), "EXTRAINFO_ID=ID");
    EXPECT_EQ(lines[LinePosition(labels::Label::EXTRAINFO_NULL)], "EXTRAINFO_NULL=");
    EXPECT_EQ(lines[LinePosition(labels::Label::POSITIONINFO)], "POSITIONINFO=positon");
    EXPECT_EQ(lines.back(), "EQUIPMENTINFO_RADRESIST=RADIATION RESIST");
}

TEST_P(TranslationsTest, ValuesReplaceOnlyTheirOwnKeys) {
    const std::string longValue(300, 'x');
    WriteTranslationFile(
        "; a translator's note\r\n"
        "[Other]\r\n"
        "EXTRAINFO_ID=not this section\r\n"
        "[Translations]\r\n"
        "EXTRAINFO_NAME=Name\r\n"
        "EXTRAINFO_MOD=\r\n"
        "  extrainfo_race  =  Rasse  \r\n"
        "EXTRAINFO_SEX=" +
        longValue +
        "\r\n"
        "EXTRAINFO_LEVEL=%s %d %n\r\n"
        "EQUIPMENTINFO_FIREDAMAGE=Feuerschaden\r\n"
        "EQUIPMENTINFO_RADRESIST=Strahlungsresistenz\r\n"
        "UNKNOWN_KEY=ignored\r\n");
    StartPlugin();

    EXPECT_EQ(TranslationLines(), ExpectedLines({
                                      {"EXTRAINFO_NAME", "Name"},
                                      {"EXTRAINFO_MOD", ""},
                                      {"EXTRAINFO_RACE", "Rasse"},
                                      {"EXTRAINFO_SEX", longValue.substr(0, 259)},
                                      {"EXTRAINFO_LEVEL", "%s %d %n"},
                                      {"EQUIPMENTINFO_FIREDAMAGE", "Feuerschaden"},
                                      {"EQUIPMENTINFO_RADRESIST", "Strahlungsresistenz"},
                                  }));
}

// The game's folder names are not case-sensitive on Windows; the plugin asks for "F4se".
TEST_P(TranslationsTest, FileIsFoundUnderTheGamesDataFolderAsPlayersNameIt) {
    WriteTranslationFile("[TRANSLATIONS]\nEXTRAINFO_NAME=Nom\n");
    StartPlugin();

    const auto lines = TranslationLines();
    ASSERT_EQ(lines.size(), labels::kTranslationKeyCount);
    EXPECT_EQ(lines[LinePosition(labels::Label::EXTRAINFO_NAME)], "EXTRAINFO_NAME=Nom");
}

// UTF-16 with its mark, in either byte order: the values reach the labels in UTF-8, cut to the
// buffer on a character boundary.
class Utf16TranslationsTest : public TranslationsTest {
protected:
    void ExpectValuesInUtf8(bool bigEndian) {
        // 300 characters of three bytes each; the buffer holds 86 of them.
        const std::u16string han(300, u'\u4E2D');
        // 128 two-byte characters fill 256 bytes; the emoji's four bytes would pass 259.
        const std::u16string emojiAtTheCut = std::u16string(128, u'\u00E9') + u"\U0001F600x";
        const std::u16string text =
            u"[Translations]\r\n"
            u"EXTRAINFO_NAME=H\u00F6\u0063hststufe \u0438\u043C\u044F \u540D\u7A31\r\n"
            u"EXTRAINFO_SEX=" +
            han +
            u"\r\n"
            u"EXTRAINFO_RACE=\"\u00C4\" \r\n"
            u"EXTRAINFO_LEVEL=" +
            emojiAtTheCut +
            u"\r\n"
            u"EXTRAINFO_MOD=\U0001F600\r\n";
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        WriteTranslationFile(bytes);
        StartPlugin();

        std::string hanKept;
        for (int i = 0; i < 86; ++i) {
            hanKept += "\xE4\xB8\xAD";
        }
        std::string accentsKept;
        for (int i = 0; i < 128; ++i) {
            accentsKept += "\xC3\xA9";
        }
        EXPECT_EQ(TranslationLines(),
                  ExpectedLines({
                      {"EXTRAINFO_NAME",
                       "H\xC3\xB6\x63hststufe \xD0\xB8\xD0\xBC\xD1\x8F \xE5\x90\x8D\xE7\xA8\xB1"},
                      {"EXTRAINFO_SEX", hanKept},
                      {"EXTRAINFO_RACE", "\xC3\x84"},
                      {"EXTRAINFO_LEVEL", accentsKept},
                      {"EXTRAINFO_MOD", "\xF0\x9F\x98\x80"},
                  }));
    }
};

TEST_P(Utf16TranslationsTest, LittleEndianFileGivesItsValuesInUtf8) {
    ExpectValuesInUtf8(false);
}

TEST_P(Utf16TranslationsTest, BigEndianFileGivesItsValuesInUtf8) {
    ExpectValuesInUtf8(true);
}

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(Utf16TranslationsTest);

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(TranslationsTest);

}  // namespace
