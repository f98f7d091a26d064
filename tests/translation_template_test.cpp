// The template shipped to translators must list every key the plugin reads, in reading order,
// with the built-in texts, so that an untouched copy changes nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "labels/translations.h"
#include "platform/ini_reader.h"

#ifndef ZEPHYRLENS_DIST_DIR
#error "ZEPHYRLENS_DIST_DIR must name the folder that holds the shipped files"
#endif

namespace {

const char* const kTemplatePath = ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini";

std::string ReadTemplate() {
    std::ifstream file(kTemplatePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Keys in file order: every line that is neither blank, a comment nor a section header.
std::vector<std::string> KeysInFileOrder(const std::string& text) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == ';' || line.front() == '[') {
            continue;
        }
        keys.emplace_back(line.substr(0, line.find('=')));
    }
    return keys;
}

TEST(TranslationTemplate, ListsEveryKeyInReadingOrderAndNothingElse) {
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    std::vector<std::string> expected;
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        expected.emplace_back(entry.key);
    }
    EXPECT_EQ(KeysInFileOrder(text), expected);
}

TEST(TranslationTemplate, GivesEveryKeyItsBuiltInText) {
    const std::string text = ReadTemplate();
    ASSERT_FALSE(text.empty()) << "cannot read " << kTemplatePath;

    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        EXPECT_EQ(platform::FindIniValue(text, labels::kTranslationSection, entry.key),
                  std::string(entry.builtInText))
            << entry.key;
    }
}

}  // namespace
