/*
 * Turns the bytes of a translation file into a table of lines that the checks walk, and loads
 * those bytes from disk. The constructor does all the work in one pass: it decodes the text, cuts
 * it into lines, tracks the current section and records which line first names each known key.
 * ValueLine then only looks up that record. The lines are views into the decoded text, and the
 * bytes stay the caller's, who must keep them alive as long as the object.
 */
#include "translation_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "labels/translations.h"
#include "translation_check.h"
#include "translation_text.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

}  // namespace

// The map is built on the first call, with names folded by IniNameKey on both sides so that they
// compare as the reader compares them.
std::optional<std::size_t> KnownKey(std::u16string_view name) {
    static const std::map<std::u16string, std::size_t> index = [] {
        std::map<std::u16string, std::size_t> keys;
        const auto& table = labels::TranslationKeys();
        for (std::size_t i = 0; i < table.size(); ++i) {
            keys.emplace(platform::IniNameKey(FromAscii(table[i].key)), i);
        }
        return keys;
    }();
    const auto found = index.find(platform::IniNameKey(name));
    if (found == index.end()) {
        return std::nullopt;
    }
    return found->second;
}

TranslationFile::TranslationFile(std::string_view bytes)
    : bytes_(bytes),
      text_(platform::DecodeIniText(bytes)),
      keyLines_(labels::kTranslationKeyCount, kNoLine) {
    const std::u16string translations =
        platform::IniNameKey(FromAscii(labels::kTranslationSection));
    std::map<std::u16string, std::size_t> firstLineOfName;  // in the section the game reads
    Place place = Place::BeforeAnySection;
    std::size_t sectionLine = 0;
    std::u16string_view sectionName;
    std::u16string_view rest = text_;
    for (std::size_t number = 1; !rest.empty(); ++number) {
        FileLine line;
        line.number = number;
        // Takes the line off the front of `rest`, so the loop ends when the text is used up.
        line.raw = platform::NextIniLine(rest);
        // What follows the line in the text is its ending.
        const std::size_t end =
            static_cast<std::size_t>(line.raw.data() - text_.data()) + line.raw.size();
        line.endsInLoneCr = end < text_.size() && text_[end] == '\r' &&
                            (end + 1 == text_.size() || text_[end + 1] != '\n');
        // One unit past the text of the line: for "a=1\r\n" `end` is 3 and this is 4, which takes
        // in the CR but not the LF. A last line without an ending stops at the text's size.
        line.runEnd = std::min(end + 1, text_.size());
        line.parsed = platform::ParseIniLine(line.raw);
        if (line.parsed.kind == platform::IniLine::Kind::Section) {
            sectionLine = number;
            sectionName = line.parsed.name;
            if (platform::IniNameKey(sectionName) != translations) {
                place = Place::OtherSection;
            } else if (translationsLine_ == 0) {
                place = Place::Translations;
                translationsLine_ = number;
            } else {
                place = Place::RepeatedTranslations;
            }
        }
        line.place = place;
        line.sectionLine = sectionLine;
        line.sectionName = sectionName;
        if (line.parsed.kind == platform::IniLine::Kind::Key && place == Place::Translations &&
            !line.parsed.name.empty()) {
            const auto [first, isFirst] =
                firstLineOfName.try_emplace(platform::IniNameKey(line.parsed.name), number);
            line.firstLineOfName = first->second;
            if (isFirst) {
                line.key = KnownKey(line.parsed.name);
                if (line.key) {
                    // The line is pushed below, so the current size is the index it will get.
                    keyLines_[*line.key] = lines_.size();
                }
            }
        }
        lines_.push_back(line);
    }
}

const FileLine* TranslationFile::ValueLine(std::size_t key) const {
    const std::size_t index = keyLines_[key];
    if (index == kNoLine || !lines_[index].parsed.value) {
        return nullptr;
    }
    return &lines_[index];
}

std::optional<std::string> ReadTranslationFile(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::path(path), error)) {
        return std::nullopt;
    }
    std::ifstream file(fs::path(path), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Only the file's own state is tested: an empty file makes the insertion fail on `bytes`, yet
    // it should give an empty string, not nothing.
    if (file.bad()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

}  // namespace preview
