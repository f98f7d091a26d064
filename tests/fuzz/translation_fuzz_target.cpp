// Any bytes as the translation file, read as the plugin reads it while loading: through the
// profile-file reader into every label and translatable name.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "labels/label_table.h"
#include "labels/name_tables.h"
#include "labels/translations.h"

namespace {

namespace fs = std::filesystem;

// A game folder of its own, holding the file where the plugin looks for it. The plugin names
// the file relative to the current directory, as it does in the game's folder.
class GameFolder {
public:
    GameFolder() {
        std::string pattern = (fs::temp_directory_path() / "zephyrlens-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("translation fuzz target: mkdtemp");
            std::abort();
        }
        root_ = pattern;
        fs::create_directories(root_ / "Data" / "F4se" / "Plugins");
        file_ = root_ / "Data" / "F4se" / "Plugins" / "Zephyrlens_Translation.ini";
    }
    ~GameFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const fs::path& Root() const { return root_; }

    void WriteTranslationFile(const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            std::fprintf(stderr, "translation fuzz target: cannot write %s\n", file_.c_str());
            std::abort();
        }
    }

private:
    fs::path root_;
    fs::path file_;
};

// The fuzzer's own paths (corpus, artifacts) stay relative to where it was started.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// Whatever the file holds, every text fits the buffer it was read through.
void CheckTextLength(const char* key, const char* text) {
    if (text == nullptr || std::strlen(text) >= labels::kTranslationBufferSize) {
        std::fprintf(stderr, "translation fuzz target: %s holds %s\n", key,
                     text == nullptr ? "no text" : "a text longer than its buffer");
        std::abort();
    }
}

void CheckEveryText() {
    for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
        switch (entry.target) {
            case labels::TranslationTarget::Label:
                CheckTextLength(entry.key,
                                labels::LabelText(static_cast<labels::Label>(entry.index)));
                break;
            case labels::TranslationTarget::DamageTypeName:
                CheckTextLength(entry.key,
                                labels::DamageTypeName(static_cast<std::uint32_t>(entry.index)));
                break;
            case labels::TranslationTarget::ResistTypeName:
                CheckTextLength(entry.key,
                                labels::ResistTypeName(static_cast<std::uint32_t>(entry.index)));
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The plugin echoes every log line to standard output: a line per key every run would drown
    // the fuzzer's own report, which goes to standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::perror("translation fuzz target: /dev/null");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GameFolder folder;
    folder.WriteTranslationFile(data, size);
    {
        const InFolder inGameFolder(folder.Root());
        labels::LoadTranslations();
    }
    CheckEveryText();
    return 0;
}
