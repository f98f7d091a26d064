/*
 * Reads a translation file the way the game does, through the platform's INI functions, and
 * reports what the game would ignore, cut or change. A Checker makes one pass: it decodes the
 * bytes, follows the sections line by line, sends keys of the first translation section through
 * the value checks, and then adds the findings that need the whole file. The same pass also
 * gathers misread values and the keys that double-byte code pages change, and the public functions
 * each build a fresh Checker and move one of these results out. Reading the file, rendering and
 * the exit code stay outside the Checker.
 */
#include "translation_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "double_byte_code_pages.h"
#include "labels/translations.h"
#include "platform/ansi_code_page.h"
#include "platform/ini_reader.h"
#include "platform/wide_profile_value.h"
#include "ui/utf8_text.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

// How many characters a cut value shows on each side of the cut.
constexpr std::size_t kCutContext = 12;

enum class FileEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

// Goes by the byte-order mark alone. Ansi therefore means "no mark" and includes UTF-8 text saved
// without one. substr clamps its length, so an empty file or one shorter than a mark falls through
// to Ansi.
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

// The ranges pick one to four bytes. U+20AC is below 0x10000 and takes three: 0xE0 | 0x2 gives E2,
// 0x80 | 0x02 gives 82, 0x80 | 0x2C gives AC. Surrogates are not filtered here; Utf8 replaces lone
// ones before it calls.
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
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up; without this step the loop would meet it again as a lone
            // surrogate.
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

// Units of a file read in the code page, one a byte, as the bytes they were.
std::string AnsiBytes(std::u16string_view units) {
    std::string bytes(units.size(), '\0');
    std::transform(units.begin(), units.end(), bytes.begin(), platform::AnsiFromUnit);
    return bytes;
}

// How many characters at risk a note lists.
constexpr std::size_t kListedCharacters = 24;

constexpr const char* kSaveAsUtf8 = "Save the file as UTF-8 without a byte-order mark";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A value without the pair of quotes around it that the reader removes.
std::u16string_view WithoutQuotes(std::u16string_view value) {
    // At least two units are needed: in a value that is a single quote character, front and back
    // are the same unit, and removing a pair would take one more than there is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Widens char by char, which is right only for ASCII: where char is signed, a byte from 0x80 up
// would become a unit near 0xFFFF.
std::u16string FromAscii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Counts the fewest insertions, deletions and replacements that turn one text into the other,
// keeping a single row of the table. Before pass i, row[j] is the distance from the first i - 1
// units of a to the first j of b; diagonal saves the entry that the pass has just overwritten. For
// "abc" and "ac" the row goes 0 1 2, 1 0 1, 2 1 1, 3 2 1, so the distance is 1.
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

// Good for one pass over one file, since the lists only grow and are moved out at the end. bytes_
// is a view, so the caller's buffer must outlive the pass. Lines and values are views into text_,
// which must not change once Run has filled it.
class Checker {
public:
    explicit Checker(std::string_view bytes) : bytes_(bytes), encoding_(EncodingOf(bytes)) {
        const auto& keys = labels::TranslationKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Names are stored in the form the reader compares them in, so each lookup must put
            // its name through IniNameKey too.
            keyIndex_.emplace(platform::IniNameKey(FromAscii(keys[i].key)), i);
        }
    }

    std::vector<TranslationFinding> Run() {
        text_ = platform::DecodeIniText(bytes_);
        std::u16string_view rest = text_;
        for (std::size_t line = 1; !rest.empty(); ++line) {
            const std::u16string_view raw = platform::NextIniLine(rest);
            // What follows the line in the text is its ending.
            const std::size_t end =
                static_cast<std::size_t>(raw.data() - text_.data()) + raw.size();
            // A CR before an LF is an ordinary line end; a CR as the very last unit of the text
            // counts as lone. In "a\rb" the first line ends at 1, where a CR is followed by 'b',
            // so it is reported.
            const bool endsInLoneCr = end < text_.size() && text_[end] == '\r' &&
                                      (end + 1 == text_.size() || text_[end + 1] != '\n');
            // Takes in the first unit of the line ending, or nothing more when the last line has
            // none. It must be set before CheckLine, because CheckDoubleByteCodePages reads it for
            // the current line.
            lineRunEnd_ = std::min(end + 1, text_.size());
            CheckLine(line, raw, endsInLoneCr);
        }
        // These three draw on what all the lines left behind (beyondAscii_, valued_, risks_), so
        // they can't run earlier.
        ReportMarkOnTextBeyondAscii();
        CheckKeysKeepingBuiltInText();
        NoteDoubleByteCodePages();
        return std::move(findings_);
    }

    std::vector<std::string> ChangedOn(unsigned codePage) && {
        Run();
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        // risks_ runs parallel to DoubleByteCodePages(), but stays empty until a value reaches
        // CheckDoubleByteCodePages. Going by its size keeps the index valid for a file with a mark
        // or without usable values; such a file, like an unlisted code page, yields an empty list.
        for (std::size_t i = 0; i < risks_.size(); ++i) {
            if (codePages[i].number == codePage) {
                return std::move(risks_[i].keys);
            }
        }
        return {};
    }

    // The values the console shows other than they are written, on a system with code page 1252.
    std::vector<MisreadValue> Misread() && {
        Run();
        // CheckValue fills notUtf8_ only for files without a mark and beyondAscii_ only for those
        // with a UTF-8 mark. For UTF-16 it returns before either, so the result is empty.
        return encoding_ == FileEncoding::Ansi ? std::move(notUtf8_) : std::move(beyondAscii_);
    }

private:
    // A '[' after the blanks, which the reader takes for a header only with a ']'.
    static bool StartsSectionHeader(std::u16string_view raw) {
        const std::size_t first = raw.find_first_not_of(u" \t\v\f\x1A");
        return first != std::u16string_view::npos && raw[first] == '[';
    }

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
        // Cannot wrap, as the empty list has returned above. Three values give "and 2 more
        // values", two give "and 1 more value", one gives no such phrase.
        const std::size_t more = beyondAscii_.size() - 1;
        findings_.insert(
            findings_.begin(),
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

    void CheckLine(std::size_t line, std::u16string_view raw, bool endsInLoneCr) {
        if (endsInLoneCr) {
            Add(line,
                "line ends in a lone CR (carriage return without line feed): the game starts a "
                "new line there, where some editors show none");
        }
        const platform::IniLine parsed = platform::ParseIniLine(raw);
        // Runs for every kind of line, before the switch, so that a NUL is reported even on a line
        // the reader skips.
        CheckNul(line, raw, parsed);
        switch (parsed.kind) {
            case platform::IniLine::Kind::Skipped:
                // Blank lines and comments are skipped as well and deserve no finding; only a line
                // that looks like an unfinished header does.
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
            // Without an '=', or with the NUL ahead of it, it is the key that ends early.
            // Returning here also guards the dereference below: only a line with an '=' has a
            // value.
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

    // Lines count from 1, so translationsLine_ at 0 means that no translation section has come
    // yet. Once it is set, a second section of that name is RepeatedTranslations even when other
    // sections lie between, and its keys go unchecked.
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
            // CheckLine sends keys of this section to CheckKeyInSection; the case only completes
            // the switch.
            case Place::Translations:
                break;
        }
    }

    // The first test that fails reports the line and ends the checks, so a key line gets at most
    // one finding here before its value is looked at. The order matters: a repeated unknown key is
    // reported as a repeat, not as unknown twice.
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
        // Marks the key as having a value whatever CheckValue finds wrong with it, so it is not
        // also listed as keeping its built-in text.
        valued_.push_back(known->second);
        CheckValue(line, key, *parsed.value);
    }

    void ReportUnknownKey(std::size_t line, std::u16string_view name) {
        std::string message = "unknown key " + Quoted(Utf8(name)) + ": the game ignores it";
        const std::u16string nameKey = platform::IniNameKey(name);
        // The one key within two edits that is nearer than any other, if there is one.
        const char* closest = nullptr;
        // One more than the largest distance accepted, since a key has to come in below it.
        std::size_t closestDistance = 3;
        bool tied = false;
        for (const labels::TranslationKey& entry : labels::TranslationKeys()) {
            const std::size_t distance =
                EditDistance(nameKey, platform::IniNameKey(FromAscii(entry.key)));
            if (distance < closestDistance) {
                closest = entry.key;
                closestDistance = distance;
                // A nearer key clears an earlier tie: distances 2, 2, 1 suggest the third key,
                // while 1, 1 suggest none.
                tied = false;
            } else if (distance == closestDistance) {
                // At distance 3 this can be set with closest still null, which changes nothing.
                tied = true;
            }
        }
        if (tied) {
            closest = nullptr;
        }
        if (closest != nullptr) {
            message += std::string(" (did you mean ") + closest + "?)";
        } else if (name.front() == '#') {
            // front() needs a name that isn't empty; CheckKeyInSection has turned empty ones away.
            message += " (comments start with ';')";
        }
        Add(line, std::move(message));
    }

    void CheckValue(std::size_t line, const std::string& key, std::u16string_view value) {
        // Copied as the plugin copies it: once without limit, once into its buffer. Both are the
        // bytes the console gets.
        const bool wide = encoding_ == FileEncoding::Utf16LittleEndian ||
                          encoding_ == FileEncoding::Utf16BigEndian;
        const auto copy = [&](std::string& buffer) {
            // buffer.size() is the capacity while the copy runs; the buffer then shrinks to the
            // length that the copy returns.
            buffer.resize(
                wide ? platform::CopyUtf8Cut(platform::CopiedIniUnits(value, buffer.size()),
                                             buffer.data(), buffer.size())
                     : platform::CopyIniValue(value, buffer.data(), buffer.size()));
        };
        // Four bytes a unit and two to spare, 42 for a value of 10 units. UTF-8 needs at most
        // three bytes for a UTF-16 unit, so this copy is never cut and can serve as the measure
        // for the other.
        std::string whole(4 * value.size() + 2, '\0');
        copy(whole);
        std::string kept(labels::kTranslationBufferSize, '\0');
        copy(kept);
        if (kept.size() < whole.size()) {
            ReportCut(line, key, whole, kept.size());
        }
        // The plugin reads a UTF-16 file with the wide reader and hands the console UTF-8.
        if (wide) {
            return;
        }
        if (encoding_ == FileEncoding::Ansi) {
            // The code page check walks the bytes as UTF-8 characters, so it runs only on a value
            // that passed as UTF-8.
            if (CheckUtf8(line, key, whole)) {
                CheckDoubleByteCodePages(line, key, value);
            }
            return;
        }
        // Only files with a UTF-8 mark get here. The value is trimmed as the reader trims it, at a
        // NUL and then of its quotes, so that the written and the shown text can be compared.
        const std::u16string_view read = WithoutQuotes(value.substr(0, value.find(u'\0')));
        if (std::any_of(read.begin(), read.end(), [](char16_t unit) { return unit >= 0x80; })) {
            beyondAscii_.push_back({line, key, Utf8(read), sim::ShownUtf8(whole)});
        }
    }

    // The bytes on each side of the cut, widened to whole UTF-8 characters where the bytes are
    // UTF-8, as the console shows them.
    void ReportCut(std::size_t line, const std::string& key, const std::string& whole,
                   std::size_t keptLength) {
        const bool utf8 = sim::IsUtf8(whole);
        const auto characterStart = [&](std::size_t at) {
            // Bytes of the form 10xxxxxx continue a character, so the loop steps back to the byte
            // that starts it. Positions 0 and the end stay put, as do all positions when the value
            // isn't UTF-8.
            while (utf8 && at > 0 && at < whole.size() && (whole[at] & 0xC0) == 0x80) {
                --at;
            }
            return at;
        };
        // If 10 bytes are kept and a two-byte character occupies bytes 9 and 10, byte 10 is a
        // continuation and cut becomes 9. The excerpts then part between whole characters, and the
        // kept byte 9 is quoted separately below.
        const std::size_t cut = characterStart(keptLength);
        // The min keeps the unsigned subtraction from wrapping when the cut lies nearer the start
        // than kCutContext.
        const std::size_t beforeStart = characterStart(cut - std::min(cut, kCutContext));
        const std::size_t afterEnd = characterStart(std::min(whole.size(), cut + kCutContext));
        const bool beyondAscii =
            std::any_of(whole.begin(), whole.end(), [](char c) { return (c & 0x80) != 0; });
        // Sizes are counted in bytes. An empty unit selects the word "characters", used for pure
        // ASCII and for files with a UTF-8 mark.
        const char* unit = encoding_ != FileEncoding::Utf8 && beyondAscii ? " bytes" : "";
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
        // The written form is rebuilt by taking the bytes as code page 1252, whichever code page
        // the file was saved in.
        notUtf8_.push_back({line, key, Utf8FromAnsi(bytes), shown});
        return false;
    }

    // Where the system's code page pairs bytes, the reader converts the value's bytes together
    // with what follows them on the line, its end included: a lead byte last on the line takes the
    // line end with it.
    void CheckDoubleByteCodePages(std::size_t line, const std::string& key,
                                  std::u16string_view value) {
        value = value.substr(0, value.find(u'\0'));  // the reader reads no further
        // Needs the view that came from parsing text_: the offset is a pointer difference, which a
        // copy of the value would make meaningless.
        const std::size_t start = static_cast<std::size_t>(value.data() - text_.data());
        // Starts with the value and runs on to lineRunEnd_, so it is at least as long as the
        // value. A file without a mark has one byte a unit, so the same index fits both.
        const std::string run =
            AnsiBytes(std::u16string_view(text_).substr(start, lineRunEnd_ - start));
        const std::vector<DoubleByteCodePage>& codePages = DoubleByteCodePages();
        // Makes the entries on the first call; later calls keep the size and what has been
        // collected.
        risks_.resize(codePages.size());
        for (std::size_t i = 0; i < codePages.size(); ++i) {
            const std::vector<bool> changed = ChangedBytes(codePages[i], run);
            CodePageRisk& risk = risks_[i];
            bool atRisk = false;
            // Each UTF-8 character of the value with a changed byte.
            for (std::size_t at = 0; at < value.size();) {
                // Counts the lead byte and the continuation bytes after it: in C3 A9 41 the first
                // character has length 2 and the next starts at 2 with length 1.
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
                // Added once a value, however many of its characters change, so the number of keys
                // is the number of values and lines[i] belongs to keys[i].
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
            // With 30 characters at risk the note shows the first 24 and then "...".
            for (std::size_t k = 0; k < risk.characters.size() && k < kListedCharacters; ++k) {
                characters += risk.characters[k];
            }
            if (risk.characters.size() > kListedCharacters) {
                characters += "...";
            }
            findings_.push_back(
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

    void CheckKeysKeepingBuiltInText() {
        if (translationsLine_ == 0) {
            // Without the section no key has a value either, so the loop below adds a "missing"
            // finding for each known key.
            Add(0, std::string("no [") + labels::kTranslationSection +
                       "] section: the game reads no key from this file");
        }
        const auto& keys = labels::TranslationKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (std::find(valued_.begin(), valued_.end(), i) != valued_.end()) {
                continue;
            }
            // Only keys without a value come this far. One that still has a first line was given
            // without '=', and that line is named in place of "missing".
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
    // Set on entering OtherSection and used only in messages about keys there.
    std::string sectionName_;
    std::size_t translationsLine_ = 0;  // of the section the game reads; 0: none yet
    std::map<std::u16string, std::size_t> firstLineOfName_;  // in that section
    std::vector<std::size_t> valued_;                        // keys that take a value from it
    std::u16string text_;                                    // the file as the reader decodes it
    std::size_t lineRunEnd_ = 0;                             // in it: past the current line's end
    // keys and lines run in parallel, one entry for each changed value; characters is collected
    // across all of them.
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

// The bytes are needed only during the call: the findings own their text.
std::vector<TranslationFinding> CheckTranslation(std::string_view fileBytes) {
    return Checker(fileBytes).Run();
}

std::vector<MisreadValue> MisreadTranslationValues(std::string_view fileBytes) {
    return Checker(fileBytes).Misread();
}

std::vector<std::string> ValuesChangedOnCodePage(std::string_view fileBytes, unsigned codePage) {
    return Checker(fileBytes).ChangedOn(codePage);
}

std::string RenderFindings(const std::string& path,
                           const std::vector<TranslationFinding>& findings) {
    std::string out;
    for (const TranslationFinding& finding : findings) {
        // Appended piece by piece: a concatenated temporary makes GCC 12 warn of an overlap
        // that cannot happen (-Wrestrict).
        out += path;
        if (finding.line != 0) {
            out += ':';
            out += std::to_string(finding.line);
        }
        out += finding.note ? ": note: " : ": ";
        out += finding.message;
        out += '\n';
    }
    return out;
}

std::optional<std::string> ReadTranslationFile(const std::string& path) {
    std::error_code error;
    // Turns away folders and missing paths before opening; the overload with an error code reports
    // failure by returning false instead of throwing.
    if (!fs::is_regular_file(fs::path(path), error)) {
        return std::nullopt;
    }
    // Binary mode keeps CR and LF as they are in the file, which the lone-CR check and the byte
    // runs of the code page check depend on.
    std::ifstream file(fs::path(path), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // Tests the file, not the string stream: inserting an empty file sets the failbit on bytes,
    // yet it was read properly and comes back as an empty string.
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
    // Notes alone leave the result at kTranslationClean, and so does an empty list, for which
    // all_of is true.
    const bool clean = std::all_of(findings.begin(), findings.end(),
                                   [](const TranslationFinding& finding) { return finding.note; });
    return clean ? kTranslationClean : kTranslationHasFindings;
}

}  // namespace preview
