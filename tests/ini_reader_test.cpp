#include "platform/ini_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::FindIniValue;
using platform::ReadIniString;

struct LookupCase {
    const char* what;
    std::string fileText;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(FindIniValue, FollowsTheProfileFileRules) {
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
        EXPECT_EQ(FindIniValue(c.fileText, c.section, c.key), c.expected) << c.what;
    }
}

// Each test gets its own folder with the translation file's real-world layout.
class ReadIniStringFromFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                (std::string("zephyrlens_ini_") + test->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Data" / "F4SE" / "Plugins");
    }
    void TearDown() override { fs::remove_all(root_); }

    void WriteFile(const std::string& text) {
        std::ofstream(root_ / "Data" / "F4SE" / "Plugins" / "Zephyrlens_Translation.ini",
                      std::ios::binary)
            << text;
    }

    // The path as the plugin spells it: backslashes, and "F4se" where the disk has "F4SE".
    std::string PluginStylePath(const fs::path& base) const {
        return base.string() + "\\Data\\F4se\\Plugins\\zephyrlens_translation.INI";
    }
    std::string PluginStylePath() const { return PluginStylePath(root_); }

    std::string Read(const char* key, const char* fallback, std::size_t size = 260) {
        return ReadAt(PluginStylePath(), key, fallback, size);
    }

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
    EXPECT_EQ(Read("EXTRAINFO_MOD", "mod"), "mod");
    // The plugin's own path is relative to the current directory.
    const std::string relative = PluginStylePath(fs::relative(root_));
    ASSERT_FALSE(fs::path(relative).is_absolute());
    EXPECT_EQ(ReadAt(relative, "EXTRAINFO_NAME", "name"), "Name");
}

TEST_F(ReadIniStringFromFile, CutsALongValueToTheBufferSize) {
    WriteFile("[Translations]\nKEY=" + std::string(300, 'v') + "\n");
    EXPECT_EQ(Read("KEY", ""), std::string(259, 'v'));
    EXPECT_EQ(Read("KEY", "", 4), "vvv");
}

TEST_F(ReadIniStringFromFile, MissingFileGivesTheFallbackCutToTheBufferSize) {
    EXPECT_EQ(Read("KEY", "fallback"), "fallback");
    EXPECT_EQ(Read("KEY", std::string(300, 'f').c_str()), std::string(259, 'f'));
    EXPECT_EQ(Read("KEY", "fallback", 5), "fall");
    EXPECT_EQ(Read("KEY", nullptr), "");
}

TEST_F(ReadIniStringFromFile, MissingFolderGivesTheFallback) {
    fs::remove_all(root_ / "Data" / "F4SE");
    EXPECT_EQ(Read("KEY", "fallback"), "fallback");
}

TEST_F(ReadIniStringFromFile, SizeZeroWritesNothing) {
    WriteFile("[Translations]\nKEY=value\n");
    char buffer[4] = {'#', '#', '#', '#'};
    ReadIniString("Translations", "KEY", "fallback", buffer, 0, PluginStylePath().c_str());
    EXPECT_EQ(std::string(buffer, 4), "####");
}

}  // namespace
