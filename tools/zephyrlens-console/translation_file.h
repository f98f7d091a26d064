#pragma once
// A translation file as the game reads it: its text decoded and split into lines by the plugin's
// own reading rules, each line with the section it stands in and, in the section the game reads,
// whether the game takes a key's value from it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_reader.h"

namespace preview {

// Where a line is, as the game sees it.
enum class Place { BeforeAnySection, Translations, OtherSection, RepeatedTranslations };

struct FileLine {
    std::size_t number = 0;     // 1-based, as the game counts lines
    std::u16string_view raw;    // without its line end
    bool endsInLoneCr = false;  // a CR that no LF follows: a line end where some editors show none
    std::size_t runEnd = 0;     // in the text: just past the line's end
    platform::IniLine parsed;
    Place place = Place::BeforeAnySection;  // a header line's is the section it opens
    std::size_t sectionLine = 0;            // that section's header; 0 before any
    std::u16string_view sectionName;
    // Of a named key line in the section the game reads: where the game met the name first (this
    // line when it is the first), and the known key the game takes from this first line, if any,
    // by its index in labels::TranslationKeys().
    std::size_t firstLineOfName = 0;
    std::optional<std::size_t> key;
};

class TranslationFile {
public:
    explicit TranslationFile(std::string_view bytes);
    // The lines view the text held here.
    TranslationFile(const TranslationFile&) = delete;
    TranslationFile& operator=(const TranslationFile&) = delete;

    std::string_view bytes() const { return bytes_; }
    // As the reader decodes it.
    const std::u16string& text() const { return text_; }
    const std::vector<FileLine>& lines() const { return lines_; }
    // The header of the section the game reads, the first [Translations]; 0 when there is none.
    std::size_t translationsLine() const { return translationsLine_; }
    // The line that key `key` takes its value from: nothing when the key keeps its built-in text
    // (no line of it, or its first line has no '=').
    const FileLine* ValueLine(std::size_t key) const;

private:
    std::string_view bytes_;
    std::u16string text_;
    std::vector<FileLine> lines_;
    std::size_t translationsLine_ = 0;
    std::vector<std::size_t> keyLines_;  // by key: its index in lines_, or npos
};

// The index in labels::TranslationKeys() of the key a name in the file names, compared as the
// reader compares names; nothing for an unknown name.
std::optional<std::size_t> KnownKey(std::u16string_view name);

}  // namespace preview
