// The translator's check's model of the code pages that pair bytes, against the system's own
// conversion and its profile reader: every table entry, and random UTF-8 translations read with
// the system's code page (the wine locale chooses it).

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "double_byte_code_pages.h"
#include "labels/translations.h"
#include "system.h"
#include "translation_check.h"

namespace {

namespace fs = std::filesystem;

// Whether `bytes` come back as they were through the code page, to UTF-16 and back.
bool ComesBack(unsigned codePage, const std::string& bytes) {
    wchar_t wide[8];
    const int units =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide, 8);
    char back[16];
    const int length =
        WideCharToMultiByte(codePage, 0, wide, units, back, sizeof back, nullptr, nullptr);
    return std::string(back, static_cast<std::size_t>(length)) == bytes;
}

TEST(CodePageModel, TablesAreTheSystemsConversion) {
    for (const preview::DoubleByteCodePage& codePage : preview::DoubleByteCodePages()) {
        SCOPED_TRACE(codePage.number);
        ASSERT_TRUE(IsValidCodePage(codePage.number));
        int wrong = 0;
        for (unsigned byte = 0; byte < 256; ++byte) {
            const bool lead = IsDBCSLeadByteEx(codePage.number, static_cast<BYTE>(byte)) != 0;
            EXPECT_EQ(codePage.lead[byte], lead) << "lead byte " << byte;
            EXPECT_EQ(codePage.single[byte], ComesBack(codePage.number, std::string(1, byte)))
                << "byte " << byte;
            for (unsigned second = 0; lead && second < 256; ++second) {
                const bool back = ComesBack(codePage.number, {char(byte), char(second)});
                if (codePage.pairs[byte][second] != back && ++wrong <= 10) {
                    ADD_FAILURE() << "pair " << byte << " " << second << ": the system gives it "
                                  << (back ? "back" : "not back");
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A value of up to 12 characters from the scripts of the game's languages and beyond, with
// blanks and punctuation between, never at either end.
std::string RandomValue(std::mt19937& random) {
    static const std::pair<char32_t, char32_t> ranges[] = {
        {'a', 'z'},       {'0', '9'},       {0x00C0, 0x00FF}, {0x0100, 0x017F},
        {0x0391, 0x03C9}, {0x0401, 0x045F}, {0x3041, 0x30FF}, {0x4E00, 0x9FA5},
        {0xAC00, 0xD7A3}, {0x2010, 0x20AC}, {0xFF01, 0xFF5E}, {0x1F600, 0x1F64F},
    };
    std::string value;
    const int characters = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < characters; ++i) {
        if (i > 0 && random() % 5 == 0) {
            value += " .-:(,"[random() % 6];
        }
        const auto& [low, high] = ranges[random() % std::size(ranges)];
        const char32_t c = low + random() % (high - low + 1);
        if (c < 0x80) {
            value += static_cast<char>(c);
        } else if (c < 0x800) {
            value += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            value +=
                {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        } else {
            value += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                      char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        }
    }
    return value;
}

// Each key's value as the profile reader gives it, with the system's code page, against what the
// check says that code page does to it; on a system whose code page gives every byte back, no
// value changes at all.
TEST(CodePageModel, ProfileReaderChangesTheValuesTheCheckNames) {
    const unsigned codePage = GetACP();
    std::printf("system code page %u\n", codePage);
    // The locale the test suite runs this in must have given the code page it is about.
    if (const char* expected = std::getenv("ZEPHYRLENS_EXPECTED_CODE_PAGE")) {
        ASSERT_EQ(codePage, std::strtoul(expected, nullptr, 10));
    }
    const fs::path folder = preview::MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / "t.ini";
    std::mt19937 random(20261217);
    int changedValues = 0;
    for (int round = 0; round < 40; ++round) {
        std::string text = "[Translations]\r\n";
        std::vector<std::string> values;
        for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
            values.push_back(RandomValue(random));
            text += std::string(entry.key) + "=" + values.back() + "\r\n";
        }
        if (round % 2 == 1) {
            text.resize(text.size() - 2);  // the last value ends the file
        }
        std::ofstream(file, std::ios::binary) << text;
        const std::vector<std::string> predicted = preview::ValuesChangedOnCodePage(text, codePage);
        const std::set<std::string> changedKeys(predicted.begin(), predicted.end());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const char* key = labels::TranslationKeys()[i].key;
            char read[260] = {};
            GetPrivateProfileStringA("Translations", key, "", read, sizeof read,
                                     file.string().c_str());
            const bool changed = values[i] != read;
            changedValues += changed;
            EXPECT_EQ(changed, changedKeys.count(key) == 1)
                << key << " in round " << round << ": \"" << values[i] << "\" reads as \"" << read
                << "\"";
        }
    }
    std::printf("%d values changed\n", changedValues);
    fs::remove_all(folder);
}

}  // namespace
