// The translator's check's findings: each line as the game reads it, once what keeps the game
// from reading any key of the file, and the keys the file leaves to their built-in texts.

#include <algorithm>
#include <map>

#include "labels/translations.h"
#include "nearest_name.h"
#include "platform/ini_reader.h"
#include "platform/wide_profile_value.h"
#include "translation_check.h"
#include "translation_code_pages.h"
#include "translation_file.h"
#include "translation_text.h"
#include "ui/utf8_text.h"

namespace preview {
namespace {

// How many characters a cut value shows on each side of the cut.
constexpr std::size_t kCutContext = 12;

const std::string kTranslationsHeader = std::string("[") + labels::kTranslationSection + "]";

// The characters of UTF-16 text, a surrogate pair one.
std::size_t CharacterCount(std::u16string_view units) {
    const std::string text = Utf8(units);
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Count(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

bool IsQuote(char16_t c) {
    return c == '"' || c == '\'';
}

// Within a value: the blanks a translator types.
bool IsBlank(char16_t c) {
    return c == ' ' || c == '\t';
}

// The pair of quotes around a value that the reader removes.
bool IsQuoted(std::u16string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

// A header a translator may have meant as [Translations]: the same but for letter case, blanks
// and punctuation, or for up to two letters wrong, missing or extra.
bool LooksLikeTranslations(std::u16string_view name) {
    std::u16string letters;
    for (const char16_t c : platform::IniNameKey(name)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80) {
            letters.push_back(c);
        }
    }
    return sim::EditDistance(letters,
                             platform::IniNameKey(FromAscii(labels::kTranslationSection))) <=
           sim::kMostEditsOfASlip;
}

// Why the game reads no key of a file without [Translations], told once in place of a finding
// for each key.
struct SectionProblem {
    std::size_t line = 0;  // where it is told; 0 for the file as a whole
    // The key lines it tells of, which get no finding of their own: those in the section of this
    // header (0: before any section).
    std::optional<std::size_t> keysOfSection;
    std::string message;
};

// A header that looks like [Translations] first, then the first place that holds a known key.
SectionProblem FindSectionProblem(const TranslationFile& file) {
    struct Keys {
        std::size_t firstLine = 0;
        std::size_t count = 0;
        bool known = false;  // one of them is a key of the plugin
    };
    std::map<std::size_t, Keys> bySection;  // by header line, 0 before any section
    for (const FileLine& line : file.lines()) {
        if (line.parsed.kind == platform::IniLine::Kind::Key) {
            Keys& keys = bySection[line.sectionLine];
            if (keys.count++ == 0) {
                keys.firstLine = line.number;
            }
            keys.known = keys.known || KnownKey(line.parsed.name).has_value();
        }
    }
    for (const FileLine& line : file.lines()) {
        const auto keys = bySection.find(line.number);
        if (line.parsed.kind == platform::IniLine::Kind::Section && keys != bySection.end() &&
            LooksLikeTranslations(line.parsed.name)) {
            return {line.number, line.number,
                    "section [" + Utf8(line.parsed.name) + "]: did you mean " +
                        kTranslationsHeader + "? The game reads keys only from " +
                        kTranslationsHeader + " and ignores the " +
                        Count(keys->second.count, "key") + " of this section"};
        }
    }
    for (const auto& [sectionLine, keys] : bySection) {
        if (!keys.known) {
            continue;
        }
        if (sectionLine == 0) {
            return {keys.firstLine, 0,
                    Count(keys.count, "key") +
                        " before any section: the game ignores keys before a section header; the "
                        "file needs a " +
                        kTranslationsHeader + " line before " + (keys.count == 1 ? "it" : "them")};
        }
        return {sectionLine, sectionLine,
                "section [" + Utf8(file.lines()[sectionLine - 1].parsed.name) + "] holds " +
                    Count(keys.count, "key") + ", but the game reads keys only from " +
                    kTranslationsHeader + " and ignores " + (keys.count == 1 ? "it" : "them") +
                    ": name the section " + kTranslationsHeader};
    }
    return {0, std::nullopt,
            "no " + kTranslationsHeader + " section: the game reads no key from this file"};
}

class FindingsCheck {
public:
    FindingsCheck(const TranslationFile& file, unsigned codePage)
        : file_(file), encoding_(EncodingOf(file.bytes())), codePage_(codePage) {
        if (file.translationsLine() == 0) {
            problem_ = FindSectionProblem(file);
        }
        for (std::size_t key = 0; key < labels::kTranslationKeyCount; ++key) {
            if (file.ValueLine(key) == nullptr) {
                untranslated_.push_back(key);
            }
        }
    }

    TranslationCheckResult Run() && {
        for (const FileLine& line : file_.lines()) {
            CheckLine(line);
        }
        std::vector<TranslationFinding> wholeFile;
        if (problem_ && problem_->line == 0) {
            wholeFile.push_back({0, problem_->message});
        }
        CodePageFindings codePages = CheckCodePages(file_, codePage_);
        // A code page's finding on a line after the line's others.
        std::vector<TranslationFinding> byLine = std::move(lineFindings_);
        byLine.insert(byLine.end(), codePages.byLine.begin(), codePages.byLine.end());
        std::stable_sort(byLine.begin(), byLine.end(),
                         [](const TranslationFinding& a, const TranslationFinding& b) {
                             return a.line < b.line;
                         });
        TranslationCheckResult result{std::move(codePages.first), std::move(untranslated_)};
        for (std::vector<TranslationFinding>* part : {&byLine, &wholeFile, &codePages.notes}) {
            result.findings.insert(result.findings.end(), part->begin(), part->end());
        }
        return result;
    }

private:
    // A '[' after the blanks, which the reader takes for a header only with a ']'.
    static bool StartsSectionHeader(std::u16string_view raw) {
        const std::size_t first = raw.find_first_not_of(u" \t\v\f\x1A");
        return first != std::u16string_view::npos && raw[first] == '[';
    }

    void Add(std::size_t line, std::string message) {
        lineFindings_.push_back({line, std::move(message)});
    }

    // The file's text in UTF-8 as the translator wrote it: without a mark, the bytes.
    std::string Written(std::u16string_view units) const {
        return encoding_ == FileEncoding::Ansi ? sim::ShownUtf8(AnsiBytes(units)) : Utf8(units);
    }

    void CheckLine(const FileLine& line) {
        if (line.endsInLoneCr) {
            Add(line.number,
                "line ends in a lone CR (carriage return without line feed): the game starts a "
                "new line there, where some editors show none");
        }
        CheckNul(line);
        if (problem_ && problem_->line == line.number) {
            Add(line.number, problem_->message);
        }
        switch (line.parsed.kind) {
            case platform::IniLine::Kind::Skipped:
                if (StartsSectionHeader(line.raw)) {
                    Add(line.number,
                        "'[' without ']': the game takes no section header from this line and "
                        "ignores it");
                }
                break;
            case platform::IniLine::Kind::Section:
                if (line.number == file_.translationsLine() &&
                    untranslated_.size() == labels::kTranslationKeyCount) {
                    Add(line.number, "section " + kTranslationsHeader + " sets none of the " +
                                         std::to_string(labels::kTranslationKeyCount) +
                                         " keys: every label keeps its built-in text, as "
                                         "without this file");
                }
                break;
            case platform::IniLine::Kind::Key:
                if (line.place == Place::Translations) {
                    CheckKeyInSection(line);
                } else if (!problem_ || problem_->keysOfSection != line.sectionLine) {
                    ReportKeyOutsideSection(line);
                }
                break;
        }
    }

    void CheckNul(const FileLine& line) {
        const std::size_t nul = line.raw.find(u'\0');
        if (nul == std::u16string_view::npos) {
            return;
        }
        const platform::IniLine& parsed = line.parsed;
        if (parsed.kind == platform::IniLine::Kind::Key) {
            const std::size_t equals = line.raw.find('=');
            if (equals == std::u16string_view::npos || nul < equals) {
                Add(line.number,
                    "NUL character: the game's key ends there, as " + Quoted(Utf8(parsed.name)));
                return;
            }
            const std::u16string_view value = *parsed.value;
            Add(line.number, "NUL character: the game's value ends there, after " +
                                 Quoted(Utf8(value.substr(0, value.find(u'\0')))));
            return;
        }
        Add(line.number, "NUL character: the game reads this line only up to it");
    }

    void ReportKeyOutsideSection(const FileLine& line) {
        const std::string key = Utf8(line.parsed.name);
        switch (line.place) {
            case Place::BeforeAnySection:
                Add(line.number, key + " before any section: the game ignores it");
                break;
            case Place::OtherSection:
                Add(line.number,
                    key + " in section [" + Utf8(line.sectionName) + "]: the game ignores it");
                break;
            case Place::RepeatedTranslations:
                Add(line.number, key + " in a repeated " + kTranslationsHeader +
                                     " section: the game reads only the first, on line " +
                                     std::to_string(file_.translationsLine()) + ", and ignores it");
                break;
            case Place::Translations:
                break;
        }
    }

    void CheckKeyInSection(const FileLine& line) {
        const platform::IniLine& parsed = line.parsed;
        const std::string key = Utf8(parsed.name);
        if (parsed.name.empty()) {
            Add(line.number, "'=' without a key before it: the game ignores the line");
            return;
        }
        if (line.firstLineOfName != line.number) {
            Add(line.number, key + " given again: the game uses the first, on line " +
                                 std::to_string(line.firstLineOfName));
            return;
        }
        if (!line.key) {
            if (parsed.value || !ReportSeparatorForEquals(line)) {
                ReportUnknownKey(line.number, parsed.name);
            }
            return;
        }
        if (!parsed.value) {
            Add(line.number, key +
                                 " without '=': the game reads no value for it and ignores any "
                                 "later line of it");
            return;
        }
        CheckValue(line.number, key, *parsed.value);
    }

    // "KEY: text" or "KEY text": a known key, then ':' or a blank where '=' belongs.
    bool ReportSeparatorForEquals(const FileLine& line) {
        const std::u16string_view name = line.parsed.name;
        const std::size_t end = name.find_first_of(u": \t");
        if (end == std::u16string_view::npos || !KnownKey(name.substr(0, end))) {
            return false;
        }
        const std::u16string_view key = name.substr(0, end);
        std::u16string_view text = name.substr(end);
        const auto skipBlanks = [&text] {
            while (!text.empty() && IsBlank(text.front())) {
                text.remove_prefix(1);
            }
        };
        skipBlanks();
        if (!text.empty() && text.front() == ':') {
            text.remove_prefix(1);
            skipBlanks();
        }
        Add(line.number, Written(key) + " without '=': the game reads " + Quoted(Written(name)) +
                             " as the name of an unknown key and ignores the line (did you mean " +
                             Written(key) + "=" + Written(text) + "?)");
        return true;
    }

    void ReportUnknownKey(std::size_t line, std::u16string_view name) {
        std::string message = "unknown key " + Quoted(Utf8(name)) + ": the game ignores it";
        std::vector<std::u16string> keys;
        for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
            keys.push_back(platform::IniNameKey(FromAscii(entry.key)));
        }
        const std::optional<std::size_t> nearest =
            sim::NearestName(platform::IniNameKey(name), keys);
        const char* closest = nearest ? labels::TranslationKeys()[*nearest].key : nullptr;
        if (closest != nullptr) {
            message += std::string(" (did you mean ") + closest + "?)";
        } else if (name.front() == '#') {
            message += " (comments start with ';')";
        }
        Add(line, std::move(message));
    }

    void CheckValue(std::size_t line, const std::string& key, std::u16string_view value) {
        // Copied as the plugin copies it: once without limit, once into its buffer. Both are the
        // bytes the console gets.
        const std::size_t wholeSize = 4 * value.size() + 2;
        std::string whole(wholeSize, '\0');
        CopyAsThePluginReads(value, &whole);
        std::string kept(labels::kTranslationBufferSize, '\0');
        CopyAsThePluginReads(value, &kept);
        if (kept.size() < whole.size()) {
            ReportCut(line, key, whole, kept.size(),
                      CharacterCount(platform::CopiedIniUnits(value, wholeSize)));
        }
        value = value.substr(0, value.find(u'\0'));  // the reader reads no further
        CheckUnpairedQuote(line, key, value, kept, kept.size() < whole.size());
        CheckCommentInValue(line, key, value, kept);
    }

    // Into a buffer of its size, cut to what it receives: a UTF-16 file the plugin reads with the
    // wide reader, in UTF-8, any other with the narrow one, in the system's code page.
    void CopyAsThePluginReads(std::u16string_view value, std::string* buffer) const {
        buffer->resize(
            IsUtf16(encoding_)
                ? platform::CopyUtf8Cut(platform::CopiedIniUnits(value, buffer->size()),
                                        buffer->data(), buffer->size())
                : platform::CopyIniValue(value, buffer->data(), buffer->size(), codePage_));
    }

    // The reader removes a quote only with its pair at the other end: alone, the console shows
    // it. An apostrophe last in a value is one as often as a quote, and a value with the quotes
    // of a quotation inside it shows as written.
    void CheckUnpairedQuote(std::size_t line, const std::string& key, std::u16string_view value,
                            const std::string& kept, bool cut) {
        if (value.empty() || IsQuoted(value)) {
            return;
        }
        const auto unpaired = [value](char16_t quote) {
            return std::count(value.begin(), value.end(), quote) % 2 == 1;
        };
        std::string where;
        if (IsQuote(value.front()) && unpaired(value.front())) {
            where = std::string("starts with ") + static_cast<char>(value.front()) +
                    " but does not end with it";
        } else if (value.back() == '"' && unpaired('"') && !cut) {
            where = "ends with \" but does not start with it";
        } else {
            return;
        }
        Add(line, "value of " + key + " " + where +
                      ": the game removes quotes only in a pair around the whole value, so the "
                      "console shows " +
                      Quoted(sim::ShownUtf8(kept)));
    }

    // The game has no comments after a value: a ';' or '#' that starts a comment in other
    // formats (first, or after a blank) is shown with the rest. A '#' before other text, as in
    // "#1", is text; so is what a translator puts between quotes.
    void CheckCommentInValue(std::size_t line, const std::string& key, std::u16string_view value,
                             const std::string& kept) {
        if (IsQuoted(value)) {
            return;
        }
        for (std::size_t at = 0; at < value.size() && at < kept.size(); ++at) {
            const char16_t c = value[at];
            if ((c != ';' && c != '#') || (at > 0 && !IsBlank(value[at - 1])) ||
                (c == '#' && at + 1 < value.size() && !IsBlank(value[at + 1]))) {
                continue;
            }
            const std::string what =
                at == 0 ? "looks like a comment"
                        : "looks like text and a comment, " +
                              Quoted(sim::ShownUtf8(std::string_view(kept).substr(at)));
            Add(line, "value of " + key + " " + what +
                          ": the game takes comments only from lines that start with ';', so the "
                          "console shows " +
                          Quoted(sim::ShownUtf8(kept)));
            return;
        }
    }

    // The bytes on each side of the cut, widened to whole UTF-8 characters where the bytes are
    // UTF-8, as the console shows them. `characters`: those of the value the bytes hold.
    void ReportCut(std::size_t line, const std::string& key, const std::string& whole,
                   std::size_t keptLength, std::size_t characters) {
        const bool utf8 = sim::IsUtf8(whole);
        const auto characterStart = [&](std::size_t at) {
            while (utf8 && at > 0 && at < whole.size() && (whole[at] & 0xC0) == 0x80) {
                --at;
            }
            return at;
        };
        const std::size_t cut = characterStart(keptLength);
        const std::size_t beforeStart = characterStart(cut - std::min(cut, kCutContext));
        const std::size_t afterEnd = characterStart(std::min(whole.size(), cut + kCutContext));
        const bool beyondAscii =
            std::any_of(whole.begin(), whole.end(), [](char c) { return (c & 0x80) != 0; });
        // Counted in characters where each reaches the console as one byte: ASCII, or a marked
        // UTF-8 file's characters in a code page of single bytes (one that pairs bytes gives some
        // two).
        const bool oneBytePerCharacter =
            encoding_ == FileEncoding::Utf8 ? whole.size() == characters : !beyondAscii;
        const char* unit = oneBytePerCharacter ? "" : " bytes";
        std::string message = "value of " + key + " is " + std::to_string(whole.size()) + unit +
                              (*unit ? "" : " characters") + " long: the game keeps the first " +
                              std::to_string(keptLength) + unit + " and cuts it before " +
                              Quoted(sim::ShownUtf8(whole.substr(cut, afterEnd - cut)) +
                                     (afterEnd < whole.size() ? "..." : "")) +
                              " (after " +
                              Quoted((beforeStart > 0 ? "..." : "") +
                                     sim::ShownUtf8(whole.substr(beforeStart, cut - beforeStart))) +
                              ")";
        if (cut < keptLength) {
            message += "; the cut splits a character, which the console shows as " +
                       Quoted(sim::ShownUtf8(whole.substr(cut, keptLength - cut)));
        }
        Add(line, std::move(message));
    }

    const TranslationFile& file_;
    FileEncoding encoding_;
    unsigned codePage_;
    std::optional<SectionProblem> problem_;
    std::vector<std::size_t> untranslated_;  // by key order
    std::vector<TranslationFinding> lineFindings_;
};

}  // namespace

TranslationCheckResult CheckTranslationFile(std::string_view fileBytes, unsigned codePage) {
    const TranslationFile file(fileBytes);
    return FindingsCheck(file, codePage).Run();
}

std::vector<TranslationFinding> CheckTranslation(std::string_view fileBytes, unsigned codePage) {
    return CheckTranslationFile(fileBytes, codePage).findings;
}

}  // namespace preview
