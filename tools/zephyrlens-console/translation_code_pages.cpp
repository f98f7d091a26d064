#include "translation_code_pages.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "double_byte_code_pages.h"
#include "platform/ini_reader.h"
#include "translation_text.h"
#include "ui/utf8_text.h"

namespace preview {
namespace {

// How many characters at risk a note lists.
constexpr std::size_t kListedCharacters = 24;

constexpr const char* kSaveAsUtf8 = "Save the file as UTF-8 without a byte-order mark";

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
    explicit CodePageCheck(const TranslationFile& file)
        : text_(file.text()), encoding_(EncodingOf(file.bytes())) {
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

    // The values the console shows other than they are written, on a system with code page 1252.
    std::vector<MisreadValue> Misread() && {
        return encoding_ == FileEncoding::Ansi ? std::move(notUtf8_) : std::move(beyondAscii_);
    }

private:
    void Add(std::size_t line, std::string message) {
        findings_.push_back({line, std::move(message)});
    }

    // A mark makes the game read the file as UTF-16 and hand its values over in the system's
    // code page: every character outside ASCII then reaches the console as something else.
    void ReportMarkOnTextBeyondAscii() {
        if (encoding_ == FileEncoding::Ansi || beyondAscii_.empty()) {
            return;
        }
        const MisreadValue& first = beyondAscii_.front();
        const char* mark = encoding_ == FileEncoding::Utf8                ? "UTF-8"
                           : encoding_ == FileEncoding::Utf16LittleEndian ? "UTF-16 little-endian"
                                                                          : "UTF-16 big-endian";
        const std::size_t more = beyondAscii_.size() - 1;
        mark_.push_back(
            {1,
             std::string(mark) +
                 " byte-order mark on a file with characters outside ASCII: with a mark the "
                 "game hands the values over in the system's code page, which the console "
                 "does not read, so it shows " +
                 Quoted(first.shown) + " for " + Quoted(first.written) + " (" + first.key +
                 ", line " + std::to_string(first.line) +
                 (more > 0 ? ", and " + std::to_string(more) + " more value" + (more > 1 ? "s" : "")
                           : std::string()) +
                 ", on a system with code page 1252). " + kSaveAsUtf8});
    }

    void CheckValue(std::size_t line, const std::string& key, std::u16string_view value) {
        // Copied as the plugin copies it, without limit: the bytes the console gets.
        std::string whole(value.size() + 2, '\0');
        whole.resize(platform::CopyIniValue(value, whole.data(), whole.size()));
        if (encoding_ == FileEncoding::Ansi) {
            if (CheckUtf8(line, key, whole)) {
                CheckDoubleByteCodePages(line, key, value);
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
        const std::string shown = sim::ShownUtf8(bytes);
        Add(line, "value of " + key +
                      " is not UTF-8, which the console reads (saved in a code page such as 1252 "
                      "or 1251?): it shows " +
                      Quoted(shown) + ". " + kSaveAsUtf8);
        notUtf8_.push_back({line, key, Utf8FromAnsi(bytes), shown});
        return false;
    }

    // Where the system's code page pairs bytes, the reader converts the value's bytes together
    // with what follows them on the line, its end included: a lead byte last on the line takes the
    // line end with it.
    void CheckDoubleByteCodePages(std::size_t line, const std::string& key,
                                  std::u16string_view value) {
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
            }
        }
    }

    void NoteDoubleByteCodePages() {
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        for (std::size_t i = 0; i < risks_.size(); ++i) {
            const CodePageRisk& risk = risks_[i];
            if (risk.keys.empty()) {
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
                     characters,
                 true});
        }
    }

    const std::u16string& text_;  // the file as the reader decodes it
    FileEncoding encoding_;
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

CodePageFindings CheckCodePages(const TranslationFile& file) {
    return CodePageCheck(file).Findings();
}

std::vector<MisreadValue> MisreadTranslationValues(std::string_view fileBytes) {
    const TranslationFile file(fileBytes);
    return CodePageCheck(file).Misread();
}

std::vector<std::string> ValuesChangedOnCodePage(std::string_view fileBytes, unsigned codePage) {
    const TranslationFile file(fileBytes);
    return CodePageCheck(file).ChangedOn(codePage);
}

}  // namespace preview
