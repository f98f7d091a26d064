// The release archives and the DLLs they carry, read from the Windows build: run
// scripts/make-release first (scripts/test-all does), or these tests skip.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pe_version.h"

#if !defined(ZEPHYRLENS_WINDOWS_BUILD_DIR) || !defined(ZEPHYRLENS_RELEASE_DIR) || \
    !defined(ZEPHYRLENS_DIST_DIR) || !defined(ZEPHYRLENS_CMAKE)
#error "Build with the Windows build, release, dist folders and the cmake program defined"
#endif

namespace fs = std::filesystem;
using testing_support::ReadModuleVersion;

namespace {

struct Release {
    const char* runtime;
    const char* version;
    std::array<std::uint16_t, 4> numbers;
};

void PrintTo(const Release& release, std::ostream* out) {
    *out << "runtime " << release.runtime;
}

const Release kReleases[] = {
    {"1.10.26", "1.1.0.0", {1, 1, 0, 0}},
    {"1.9.4", "1.0.1.0", {1, 0, 1, 0}},
};

const char* const kHowToBuild = "; run scripts/make-release to build it";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

void Need(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t size) {
    if (at > b.size() || size > b.size() - at) {
        throw std::runtime_error("zip: read past the end");
    }
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    Need(b, at, size);
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | b[at + i];
    }
    return value;
}

// Entry names in the zip's central directory, in order.
std::vector<std::string> ZipEntryNames(const std::vector<std::uint8_t>& zip) {
    constexpr std::size_t kEndSize = 22;
    if (zip.size() < kEndSize) {
        throw std::runtime_error("zip: too short");
    }
    std::size_t end = zip.size() - kEndSize;
    while (Le(zip, end, 4) != 0x06054B50) {
        if (end == 0 || zip.size() - end > kEndSize + 0xFFFF) {
            throw std::runtime_error("zip: no end of central directory");
        }
        --end;
    }
    const std::uint32_t count = Le(zip, end + 10, 2);
    std::size_t at = Le(zip, end + 16, 4);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Le(zip, at, 4) != 0x02014B50) {
            throw std::runtime_error("zip: bad central directory entry");
        }
        const std::size_t name_size = Le(zip, at + 28, 2);
        Need(zip, at + 46, name_size);
        names.emplace_back(zip.begin() + at + 46, zip.begin() + at + 46 + name_size);
        at += 46 + name_size + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    }
    return names;
}

class ReleaseTest : public ::testing::TestWithParam<Release> {
protected:
    void TearDown() override {
        if (!extracted_.empty()) {
            fs::remove_all(extracted_);
        }
    }

    fs::path Dll() const {
        return fs::path(ZEPHYRLENS_WINDOWS_BUILD_DIR) /
               ("runtime-" + std::string(GetParam().runtime)) / "Zephyrlens.dll";
    }
    fs::path Archive() const {
        return fs::path(ZEPHYRLENS_RELEASE_DIR) / ("Zephyrlens-" + std::string(GetParam().version) +
                                                   "-runtime-" + GetParam().runtime + ".zip");
    }

    // Unpacks the archive with CMake into a folder of its own, removed after the test.
    fs::path Extract() {
        std::string folder = (fs::temp_directory_path() / "zephyrlens-release-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        extracted_ = folder;
        const std::string command = "\"" ZEPHYRLENS_CMAKE "\" -E chdir \"" + folder +
                                    "\" \"" ZEPHYRLENS_CMAKE "\" -E tar xf \"" +
                                    Archive().string() + "\"";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("failed: " + command);
        }
        return extracted_;
    }

private:
    fs::path extracted_;
};

#define SKIP_UNLESS_EXISTS(path)                                     \
    do {                                                             \
        if (!fs::exists(path)) {                                     \
            GTEST_SKIP() << "No " << (path).string() << kHowToBuild; \
        }                                                            \
    } while (false)

TEST_P(ReleaseTest, ArchiveHoldsTheDllAndTheTranslationTemplateUnderTheDataFolder) {
    SKIP_UNLESS_EXISTS(Archive());
    EXPECT_EQ(ZipEntryNames(ReadBytes(Archive())),
              (std::vector<std::string>{"F4SE/Plugins/Zephyrlens.dll",
                                        "F4SE/Plugins/Zephyrlens_Translation.ini"}));
}

TEST_P(ReleaseTest, ArchivedFilesAreTheBuiltDllAndTheTemplate) {
    SKIP_UNLESS_EXISTS(Archive());
    SKIP_UNLESS_EXISTS(Dll());
    const fs::path plugins = Extract() / "F4SE" / "Plugins";
    EXPECT_TRUE(ReadBytes(plugins / "Zephyrlens.dll") == ReadBytes(Dll()))
        << Archive() << " holds another DLL than " << Dll() << kHowToBuild << " anew";
    EXPECT_TRUE(ReadBytes(plugins / "Zephyrlens_Translation.ini") ==
                ReadBytes(ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"));
}

TEST_P(ReleaseTest, DllVersionResourceGivesThePluginVersionAndTheRuntime) {
    SKIP_UNLESS_EXISTS(Dll());
    const Release& release = GetParam();
    const auto version = ReadModuleVersion(ReadBytes(Dll()));

    EXPECT_EQ(version.file_version, release.numbers);
    EXPECT_EQ(version.product_version, release.numbers);
    EXPECT_EQ(version.file_type, 2u);  // VFT_DLL
    const std::map<std::string, std::string> strings = {
        {"FileDescription",
         std::string("Zephyrlens console plugin for Fallout 4 runtime ") + release.runtime},
        {"FileVersion", release.version},
        {"InternalName", "Zephyrlens"},
        {"OriginalFilename", "Zephyrlens.dll"},
        {"ProductName", "Zephyrlens"},
        {"ProductVersion", release.version},
    };
    EXPECT_EQ(version.string_tables,
              (std::map<std::string, std::map<std::string, std::string>>{{"040904B0", strings}}));
    EXPECT_EQ(version.translations, std::vector<std::uint32_t>{0x04B00409});  // English, UTF-16
}

TEST_P(ReleaseTest, VersionReaderRejectsTheDllCutShort) {
    SKIP_UNLESS_EXISTS(Dll());
    std::vector<std::uint8_t> bytes = ReadBytes(Dll());
    bytes.resize(4096);
    EXPECT_THROW(ReadModuleVersion(bytes), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ReleaseTest, ::testing::ValuesIn(kReleases),
                         [](const ::testing::TestParamInfo<Release>& info) {
                             std::string name = std::string("runtime_") + info.param.runtime;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(ModuleVersionReader, RejectsWhatIsNotAModule) {
    const std::vector<std::uint8_t> mz_pointing_past_the_end = [] {
        std::vector<std::uint8_t> bytes(64, 0);
        bytes[0] = 'M';
        bytes[1] = 'Z';
        bytes[0x3C] = 0xF0;
        return bytes;
    }();
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        ReadBytes(ZEPHYRLENS_DIST_DIR "/Zephyrlens_Translation.ini"),
        mz_pointing_past_the_end,
    };
    for (const auto& bytes : cases) {
        EXPECT_THROW(ReadModuleVersion(bytes), std::runtime_error) << bytes.size() << " bytes";
    }
}

}  // namespace
