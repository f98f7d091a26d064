#include "translation_code_pages.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "double_byte_code_pages.h"
#include "labels/translations.h"
#include "platform/code_page.h"
#include "platform/ini_reader.h"
#include "translation_text.h"
#include "ui/utf8_text.h"

namespace preview {
namespace {

// How many characters at risk a note lists.
constexpr std::size_t kListedCharacters = 24;

constexpr const char* kSaveAsUtf8 =
    "Save the file as UTF-8 without a byte-order mark (for Western, Central European and "
    "Cyrillic systems) or as UTF-16 with its byte-order mark (for every system, Japanese and "
    "Chinese too)";
constexpr const char* kSaveAsUtf16 =
    "Save the file as UTF-16 with its byte-order mark, which shows as written on every system";

// A value without the pair of quotes around it that the reader removes.
std::u16string_view WithoutQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Checks each value the game reads, in file order.
class CodePageCheck {
public:
    CodePageCheck(const TranslationFile& file, unsigned codePage)
        : text_(file.text()),
          encoding_(EncodingOf(file.bytes())),
          codePage_(codePage),
          asRead_(file.bytes(), codePage) {
        for (const FileLine& line : file.lines()) {
            if (line.key && line.parsed.value) {
                lineRunEnd_ = line.runEnd;
                CheckValue(line.number, Utf8(line.parsed.name), *line.parsed.value);
            }
        }
        ReportMarkOnTextBeyondAscii();
        NoteDoubleByteCodePages();
    }

    CodePageFindings Findings() && {
        return {std::move(mark_), std::move(findings_), std::move(notes_)};
    }

    std::vector<std::string> ChangedOn(unsigned codePage) && {
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        for (std::size_t i = 0; i < risks_.size(); ++i) {
            if (codePages[i].number == codePage) {
                return std::move(risks_[i].keys);
            }
        }
        return {};
    }

    // The values the console shows other than they are written, on the system's code page.
    std::vector<MisreadValue> Misread() && {
        if (encoding_ != FileEncoding::Ansi) {
            return std::move(beyondAscii_);
        }
        std::vector<MisreadValue> misread = std::move(notUtf8_);
        misread.insert(misread.end(), changedHere_.begin(), changedHere_.end());
        std::stable_sort(
            misread.begin(), misread.end(),
            [](const MisreadValue& a, const MisreadValue& b) { return a.line < b.line; });
        return misread;
    }

private:
    void Add(std::size_t line, std::string message) {
        findings_.push_back({line, std::move(message)});
    }

    // A UTF-8 mark makes the game read the file as UTF-8 and hand its values over in the
    // system's code page: every character outside ASCII then reaches the console as something
    // else.
    void ReportMarkOnTextBeyondAscii() {
        if (encoding_ != FileEncoding::Utf8 || beyondAscii_.empty()) {
            return;
        }
        const MisreadValue& first = beyondAscii_.front();
        const std::size_t more = beyondAscii_.size() - 1;
        mark_.push_back(
            {1,
             std::string("UTF-8 byte-order mark on a file with characters outside ASCII: with "
                         "this mark the game hands the values over in the system's code page, "
                         "which the console does not read, so it shows ") +
                 Quoted(first.shown) + " for " + Quoted(first.written) + " (" + first.key +
                 ", line " + std::to_string(first.line) +
                 (more > 0 ? ", and " + std::to_string(more) + " more value" + (more > 1 ? "s" : "")
                           : std::string()) +
                 ", on a system with code page " + std::to_string(codePage_) + "). " +
                 kSaveAsUtf8});
    }

    void CheckValue(std::size_t line, const std::string& key, std::u16string_view value) {
        // The plugin reads a UTF-16 file with the wide reader and hands the console UTF-8.
        if (IsUtf16(encoding_)) {
            return;
        }
        // Copied as the plugin copies it, without limit: the bytes the console gets on the
        // system's code page, and for a file without a mark the bytes as written.
        std::string whole(4 * value.size() + 2, '\0');
        whole.resize(platform::CopyIniValue(value, whole.data(), whole.size(), codePage_));
        if (encoding_ == FileEncoding::Ansi) {
            std::string written(value.size() + 2, '\0');
            written.resize(platform::CopyIniValue(value, written.data(), written.size()));
            if (CheckUtf8(line, key, written)) {
                CheckDoubleByteCodePages(line, key, value, written);
            }
            return;
        }
        const std::u16string_view read = WithoutQuotes(value.substr(0, value.find(u'\0')));
        if (std::any_of(read.begin(), read.end(), [](char16_t unit) { return unit >= 0x80; })) {
            beyondAscii_.push_back({line, key, Utf8(read), sim::ShownUtf8(whole)});
        }
    }

    // Without a mark the game hands the file's bytes over as they are, and the console reads
    // them as UTF-8.
    bool CheckUtf8(std::size_t line, const std::string& key, const std::string& bytes) {
        if (sim::IsUtf8(bytes)) {
            return true;
        }
        const std::string shown = sim::ShownUtf8(AsRead(key).value_or(bytes));
        Add(line, "value of " + key +
                      " is not UTF-8, which the console reads (saved in a code page such as 1252 "
                      "or 1251?): it shows " +
                      Quoted(shown) + ". " + kSaveAsUtf8);
        notUtf8_.push_back({line, key, Utf8(platform::UnitsFromCodePage(bytes, codePage_)), shown});
        return false;
    }

    // The value of `key` as the game's reader gives it on the system's code page.
    std::optional<std::string> AsRead(const std::string& key) const {
        std::string value(text_.size() * 4 + 2, '\0');
        if (!asRead_.CopyValue(labels::kTranslationSection, key, value.data(), value.size())) {
            return std::nullopt;
        }
        value.resize(std::char_traits<char>::length(value.c_str()));
        return value;
    }

    // Where the system's code page pairs bytes, the reader converts the value's bytes together
    // with what follows them on the line, its end included: a lead byte last on the line takes the
    // line end with it.
    void CheckDoubleByteCodePages(std::size_t line, const std::string& key,
                                  std::u16string_view value, const std::string& written) {
        value = value.substr(0, value.find(u'\0'));  // the reader reads no further
        const std::size_t start = static_cast<std::size_t>(value.data() - text_.data());
        const std::string run =
            AnsiBytes(std::u16string_view(text_).substr(start, lineRunEnd_ - start));
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        risks_.resize(codePages.size());
        for (std::size_t i = 0; i < codePages.size(); ++i) {
            const std::vector<bool> changed = ChangedBytes(codePages[i], run);
            CodePageRisk& risk = risks_[i];
            bool atRisk = false;
            // Each UTF-8 character of the value with a changed byte.
            for (std::size_t at = 0; at < value.size();) {
                std::size_t length = 1;
                while (at + length < value.size() && (run[at + length] & 0xC0) == 0x80) {
                    ++length;
                }
                if (std::find(changed.begin() + static_cast<std::ptrdiff_t>(at),
                              changed.begin() + static_cast<std::ptrdiff_t>(at + length),
                              true) != changed.begin() + static_cast<std::ptrdiff_t>(at + length)) {
                    atRisk = true;
                    const std::string character = run.substr(at, length);
                    // An ASCII character is only taken along by the one before it.
                    if (length > 1 && std::find(risk.characters.begin(), risk.characters.end(),
                                                character) == risk.characters.end()) {
                        risk.characters.push_back(character);
                    }
                }
                at += length;
            }
            if (atRisk) {
                risk.keys.push_back(key);
                risk.lines.push_back(line);
                if (codePages[i].number == codePage_) {
                    ReportChangedHere(line, key, written, codePages[i]);
                }
            }
        }
    }

    // On the system asked about, what the code page changes is a finding.
    void ReportChangedHere(std::size_t line, const std::string& key, const std::string& written,
                           const DoubleByteCodePage& codePage) {
        const std::string shown = sim::ShownUtf8(AsRead(key).value_or(""));
        Add(line, "value of " + key + " changes on a system with code page " +
                      std::to_string(codePage.number) + " (" + codePage.language +
                      "): the game's reader passes the file through that code page, which pairs "
                      "the bytes of UTF-8 text into other characters, so the console shows " +
                      Quoted(shown) + " for " + Quoted(written) + ". " + kSaveAsUtf16);
        changedHere_.push_back({line, key, written, shown});
    }

    void NoteDoubleByteCodePages() {
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        for (std::size_t i = 0; i < risks_.size(); ++i) {
            const CodePageRisk& risk = risks_[i];
            if (risk.keys.empty() || codePages[i].number == codePage_) {
                continue;
            }
            std::string characters;
            for (std::size_t k = 0; k < risk.characters.size() && k < kListedCharacters; ++k) {
                characters += risk.characters[k];
            }
            if (risk.characters.size() > kListedCharacters) {
                characters += "...";
            }
            notes_.push_back(
                {0,
                 "on a system with code page " + std::to_string(codePages[i].number) + " (" +
                     codePages[i].language + ") the game's reader changes " +
                     std::to_string(risk.keys.size()) +
                     (risk.keys.size() == 1 ? " value" : " values") + ", the first " +
                     risk.keys.front() + " (line " + std::to_string(risk.lines.front()) +
                     "): it passes the file through that code page, which pairs the bytes of "
                     "UTF-8 text into other characters. Characters at risk: " +
                     characters + ". UTF-16 with its byte-order mark shows as written there",
                 true});
        }
    }

    const std::u16string& text_;  // the file as the reader decodes it
    FileEncoding encoding_;
    unsigned codePage_;
    platform::IniFile asRead_;    // the file as the reader gives it on that code page
    std::size_t lineRunEnd_ = 0;  // in the text: past the current line's end
    std::vector<TranslationFinding> mark_;
    std::vector<TranslationFinding> findings_;
    std::vector<TranslationFinding> notes_;
    struct CodePageRisk {
        std::vector<std::string> keys;  // of the values it changes, as written
        std::vector<std::size_t> lines;
        std::vector<std::string> characters;  // in UTF-8, each once, in file order
    };
    std::vector<CodePageRisk> risks_;        // by double-byte code page
    std::vector<MisreadValue> beyondAscii_;  // with a mark: values that hold more than ASCII
    std::vector<MisreadValue> notUtf8_;      // without one: values that are not UTF-8
    std::vector<MisreadValue> changedHere_;  // UTF-8 values the system's code page changes
};

}  // namespace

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

CodePageFindings CheckCodePages(const TranslationFile& file, unsigned codePage) {
    return CodePageCheck(file, codePage).Findings();
}

std::vector<MisreadValue> MisreadTranslationValues(std::string_view fileBytes, unsigned codePage) {
    const TranslationFile file(fileBytes);
    return CodePageCheck(file, codePage).Misread();
}

std::vector<std::string> ValuesChangedOnCodePage(std::string_view fileBytes, unsigned codePage) {
    const TranslationFile file(fileBytes);
    return CodePageCheck(file, platform::kWesternCodePage).ChangedOn(codePage);
}

}  // namespace preview
