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

ZL_INSTANTIATE_FOR_BOTH_RUNTIMES(TranslationsTest);

}  // namespace
