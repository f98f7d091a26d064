#include "translation_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "labels/translations.h"
#include "platform/ansi_code_page.h"
#include "platform/ini_reader.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

// How many characters a cut value shows on each side of the cut.
constexpr std::size_t kCutContext = 12;

enum class FileEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

FileEncoding EncodingOf(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return FileEncoding::Utf8;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        return FileEncoding::Utf16LittleEndian;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        return FileEncoding::Utf16BigEndian;
    }
    return FileEncoding::Ansi;
}

void AppendUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// Code page 1252 text, as the game holds it, in UTF-8.
std::string Utf8FromAnsi(std::string_view ansi) {
    std::u16string text;
    for (const char c : ansi) {
        text.push_back(platform::UnitFromAnsi(static_cast<unsigned char>(c)));
    }
    return Utf8(text);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::u16string FromAscii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Whether code page 1252 bytes hold at least one UTF-8 sequence of several bytes and nothing
// that UTF-8 forbids: text saved as UTF-8 without the mark that says so.
bool LooksLikeUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else if (lead >= 0x80) {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        multiByte = multiByte || length > 1;
        i += length;
    }
    return multiByte;
}

std::size_t EditDistance(std::u16string_view a, std::u16string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Where the key lines of the file are, as the game sees them.
enum class Place { BeforeAnySection, Translations, OtherSection, RepeatedTranslations };

class Checker {
public:
    explicit Checker(std::string_view bytes) : bytes_(bytes), encoding_(EncodingOf(bytes)) {
        const auto& keys = labels::TranslationKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keyIndex_.emplace(platform::IniNameKey(FromAscii(keys[i].key)), i);
        }
    }

    std::vector<TranslationFinding> Run() {
        CheckEncoding();
        const std::u16string text = platform::DecodeIniText(bytes_);
        std::u16string_view rest = text;
        for (std::size_t line = 1; !rest.empty(); ++line) {
            const std::u16string_view raw = platform::NextIniLine(rest);
            // What follows the line in `text` is its ending.
            const std::size_t end = static_cast<std::size_t>(raw.data() - text.data()) + raw.size();
            const bool endsInLoneCr = end < text.size() && text[end] == '\r' &&
                                      (end + 1 == text.size() || text[end + 1] != '\n');
            CheckLine(line, raw, endsInLoneCr);
        }
        CheckKeysKeepingBuiltInText();
        return std::move(findings_);
    }

private:
    // A '[' after the blanks, which the reader takes for a header only with a ']'.
    static bool StartsSectionHeader(std::u16string_view raw) {
        const std::size_t first = raw.find_first_not_of(u" \t\v\f");
        return first != std::u16string_view::npos && raw[first] == '[';
    }

    void Add(std::size_t line, std::string message) {
        findings_.push_back({line, std::move(message)});
    }

    void CheckEncoding() {
        switch (encoding_) {
            case FileEncoding::Ansi:
                break;
            case FileEncoding::Utf8:
                Add(1,
                    "UTF-8 byte-order mark: the game converts the text to code page 1252, where "
                    "characters outside it become '?' or a look-alike");
                break;
            case FileEncoding::Utf16LittleEndian:
            case FileEncoding::Utf16BigEndian:
                Add(1, std::string("UTF-16 ") +
                           (encoding_ == FileEncoding::Utf16LittleEndian ? "little" : "big") +
                           "-endian byte-order mark: the game reads the file as UTF-16 and its "
                           "values in code page 1252, where characters outside it become '?' or "
                           "a look-alike");
                break;
        }
    }

    void CheckLine(std::size_t line, std::u16string_view raw, bool endsInLoneCr) {
        if (endsInLoneCr) {
            Add(line,
                "line ends in a lone CR (carriage return without line feed): the game starts a "
                "new line there, where some editors show none");
        }
        const platform::IniLine parsed = platform::ParseIniLine(raw);
        CheckNul(line, raw, parsed);
        switch (parsed.kind) {
            case platform::IniLine::Kind::Skipped:
                if (StartsSectionHeader(raw)) {
                    Add(line,
                        "'[' without ']': the game takes no section header from this line and "
                        "ignores it");
                }
                break;
            case platform::IniLine::Kind::Section:
                EnterSection(line, parsed.name);
                break;
            case platform::IniLine::Kind::Key:
                if (place_ == Place::Translations) {
                    CheckKeyInSection(line, parsed);
                } else {
                    ReportKeyOutsideSection(line, parsed.name);
                }
                break;
        }
    }

    void CheckNul(std::size_t line, std::u16string_view raw, const platform::IniLine& parsed) {
        const std::size_t nul = raw.find(u'\0');
        if (nul == std::u16string_view::npos) {
            return;
        }
        if (parsed.kind == platform::IniLine::Kind::Key) {
            const std::size_t equals = raw.find('=');
            if (equals == std::u16string_view::npos || nul < equals) {
                Add(line,
                    "NUL character: the game's key ends there, as " + Quoted(Utf8(parsed.name)));
                return;
            }
            const std::u16string_view value = *parsed.value;
            Add(line, "NUL character: the game's value ends there, after " +
                          Quoted(Utf8(value.substr(0, value.find(u'\0')))));
            return;
        }
        Add(line, "NUL character: the game reads this line only up to it");
    }

    void EnterSection(std::size_t line, std::u16string_view name) {
        if (platform::IniNameKey(name) !=
            platform::IniNameKey(FromAscii(labels::kTranslationSection))) {
            place_ = Place::OtherSection;
            sectionName_ = Utf8(name);
        } else if (translationsLine_ == 0) {
            place_ = Place::Translations;
            translationsLine_ = line;
        } else {
            place_ = Place::RepeatedTranslations;
        }
    }

    void ReportKeyOutsideSection(std::size_t line, std::u16string_view name) {
        const std::string key = Utf8(name);
        switch (place_) {
            case Place::BeforeAnySection:
                Add(line, key + " before any section: the game ignores it");
                break;
            case Place::OtherSection:
                Add(line, key + " in section [" + sectionName_ + "]: the game ignores it");
                break;
            case Place::RepeatedTranslations:
                Add(line, key + " in a repeated [" + labels::kTranslationSection +
                              "] section: the game reads only the first, on line " +
                              std::to_string(translationsLine_) + ", and ignores it");
                break;
            case Place::Translations:
                break;
        }
    }

    void CheckKeyInSection(std::size_t line, const platform::IniLine& parsed) {
        const std::string key = Utf8(parsed.name);
        if (parsed.name.empty()) {
            Add(line, "'=' without a key before it: the game ignores the line");
            return;
        }
        const std::u16string nameKey = platform::IniNameKey(parsed.name);
        const auto [first, isFirst] = firstLineOfName_.try_emplace(nameKey, line);
        if (!isFirst) {
            Add(line, key + " given again: the game uses the first, on line " +
                          std::to_string(first->second));
            return;
        }
        const auto known = keyIndex_.find(nameKey);
        if (known == keyIndex_.end()) {
            ReportUnknownKey(line, parsed.name);
            return;
        }
        if (!parsed.value) {
            Add(line, key +
                          " without '=': the game reads no value for it and ignores any later "
                          "line of it");
            return;
        }
        valued_.push_back(known->second);
        CheckValue(line, key, *parsed.value);
    }

    void ReportUnknownKey(std::size_t line, std::u16string_view name) {
        std::string message = "unknown key " + Quoted(Utf8(name)) + ": the game ignores it";
        const std::u16string nameKey = platform::IniNameKey(name);
        // The one key within two edits that is nearer than any other, if there is one.
        const char* closest = nullptr;
        std::size_t closestDistance = 3;
        bool tied = false;
        for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
            const std::size_t distance =
                EditDistance(nameKey, platform::IniNameKey(FromAscii(entry.key)));
            if (distance < closestDistance) {
                closest = entry.key;
                closestDistance = distance;
                tied = false;
            } else if (distance == closestDistance) {
                tied = true;
            }
        }
        if (tied) {
            closest = nullptr;
        }
        if (closest != nullptr) {
            message += std::string(" (did you mean ") + closest + "?)";
        } else if (name.front() == '#') {
            message += " (comments start with ';')";
        }
        Add(line, std::move(message));
    }

    void CheckValue(std::size_t line, const std::string& key, std::u16string_view value) {
        // Copied as the plugin copies it: once without limit, once into its buffer.
        std::string whole(value.size() + 2, '\0');
        const std::size_t wholeLength = platform::CopyIniValue(value, whole.data(), whole.size());
        std::string kept(labels::kTranslationBufferSize, '\0');
        const std::size_t keptLength =
            platform::CopyIniValue(value, kept.data(), labels::kTranslationBufferSize);
        if (keptLength < wholeLength) {
            const std::string_view text(whole.data(), wholeLength);
            const std::size_t before = std::min(keptLength, kCutContext);
            Add(line, "value of " + key + " is " + std::to_string(wholeLength) +
                          " characters long: the game keeps the first " +
                          std::to_string(keptLength) + " and cuts it before " +
                          Quoted(Utf8FromAnsi(text.substr(keptLength, kCutContext)) +
                                 (wholeLength - keptLength > kCutContext ? "..." : "")) +
                          " (after " +
                          Quoted((keptLength > before ? "..." : "") +
                                 Utf8FromAnsi(text.substr(keptLength - before, before))) +
                          ")");
        }
        if (encoding_ == FileEncoding::Ansi) {
            // One unit per byte of the line: the bytes are the units mapped back.
            std::string valueBytes;
            std::transform(value.begin(), value.end(), std::back_inserter(valueBytes),
                           platform::AnsiFromUnit);
            if (LooksLikeUtf8(valueBytes)) {
                Add(line, "value of " + key +
                              " looks like UTF-8, but without a byte-order mark the game reads "
                              "the file as code page 1252: it shows " +
                              Quoted(Utf8FromAnsi(valueBytes)) + ", not " + Quoted(valueBytes));
            }
            return;
        }
        std::u16string lost;
        for (std::size_t i = 0; i < value.size() && value[i] != u'\0'; ++i) {
            if (platform::UnitFromAnsi(
                    static_cast<unsigned char>(platform::AnsiFromUnit(value[i]))) != value[i]) {
                lost.push_back(value[i]);
            }
        }
        if (!lost.empty()) {
            Add(line, "value of " + key +
                          " has characters outside code page 1252, which the game shows as '?' "
                          "or a look-alike: " +
                          Quoted(Utf8(lost)));
        }
    }

    void CheckKeysKeepingBuiltInText() {
        if (translationsLine_ == 0) {
            Add(0, std::string("no [") + labels::kTranslationSection +
                       "] section: the game reads no key from this file");
        }
        const auto& keys = labels::TranslationKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (std::find(valued_.begin(), valued_.end(), i) != valued_.end()) {
                continue;
            }
            const auto bare = firstLineOfName_.find(platform::IniNameKey(FromAscii(keys[i].key)));
            const std::string why =
                bare == firstLineOfName_.end()
                    ? " missing"
                    : " has no value (line " + std::to_string(bare->second) + ")";
            Add(0, keys[i].key + why + ": it keeps its built-in text " +
                       Quoted(Utf8FromAnsi(keys[i].builtInText)));
        }
    }

    std::string_view bytes_;
    FileEncoding encoding_;
    std::map<std::u16string, std::size_t> keyIndex_;  // by name as compared
    std::vector<TranslationFinding> findings_;
    Place place_ = Place::BeforeAnySection;
    std::string sectionName_;
    std::size_t translationsLine_ = 0;  // of the section the game reads; 0: none yet
    std::map<std::u16string, std::size_t> firstLineOfName_;  // in that section
    std::vector<std::size_t> valued_;                        // keys that take a value from it
};

}  // namespace

std::vector<TranslationFinding> CheckTranslation(std::string_view fileBytes) {
    return Checker(fileBytes).Run();
}

std::string RenderFindings(const std::string& path,
                           const std::vector<TranslationFinding>& findings) {
    std::string out;
    for (const TranslationFinding& finding : findings) {
        out += path;
        if (finding.line != 0) {
            out += ":" + std::to_string(finding.line);
        }
        out += ": " + finding.message + "\n";
    }
    return out;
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
    if (file.bad()) {
        return std::nullopt;
    }
    return std::move(bytes).str();
}

int RunTranslationCheck(const std::string& path, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> bytes = ReadTranslationFile(path);
    if (!bytes) {
        err << "zephyrlens-console: cannot read the translation file " << path << "\n";
        return kTranslationUnreadable;
    }
    const std::vector<TranslationFinding> findings = CheckTranslation(*bytes);
    out << RenderFindings(path, findings);
    return findings.empty() ? kTranslationClean : kTranslationHasFindings;
}

}  // namespace preview
