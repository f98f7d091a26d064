// translation_file_generator SEED COUNT FOLDER: writes COUNT translation files made from SEED into
// FOLDER, named SEED-N.ini. They hold the plugin's real keys amid everything a hand-edited or
// damaged file may hold: any line ends, bare and repeated keys and sections in other letter
// cases and with blanks around, quotes, byte-order marks, zero and high bytes, long lines, and
// no final line end.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "labels/translations.h"

namespace {

class FileMaker {
public:
    explicit FileMaker(std::uint64_t seed) : random_(seed) {}

    std::string Make() {
        const std::size_t lineEnd = Pick(4);  // LF, CR LF, CR, or a mix
        // Mostly a header first, so that most keys are in some section.
        std::string text = Chance(3, 4)
                               ? SectionHeader() + LineEnd(lineEnd == 3 ? Pick(3) : lineEnd)
                               : std::string();
        const std::size_t lines = 1 + Pick(40);
        for (std::size_t i = 0; i < lines; ++i) {
            text += Line();
            if (i + 1 < lines || Chance(3, 4)) {
                text += LineEnd(lineEnd == 3 ? Pick(3) : lineEnd);
            }
        }
        return Encode(text);
    }

private:
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    bool Chance(std::size_t in, std::size_t of) { return Pick(of) < in; }

    static std::string LineEnd(std::size_t kind) {
        static const char* const ends[] = {"\n", "\r\n", "\r"};
        return ends[kind];
    }

    std::string Blanks() {
        static const char blanks[] = {' ', '\t', '\v', '\f', '\x1A', ' '};
        std::string text;
        for (std::size_t n = Chance(1, 2) ? 0 : Pick(4); n > 0; --n) {
            text += blanks[Pick(sizeof blanks)];
        }
        return text;
    }

    std::string InOtherCase(std::string name) {
        for (char& c : name) {
            if (Chance(1, 3)) {
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                                          ? std::tolower(c)
                                          : std::toupper(c));
            }
        }
        return name;
    }

    // A name that is, or is almost, the one wanted.
    std::string NameLike(const std::string& name) {
        switch (Pick(8)) {
            case 0:
                return InOtherCase(name);
            case 1:
                return name + std::string(1, '\0') + "tail";
            case 2:
                return name.substr(0, name.size() - 1);
            case 3:
                return name + "X";
            case 4:
                return name + " " + Blanks() + "x";
            default:
                return name;
        }
    }

    std::string Key() {
        const auto& keys = labels::TranslationKeys();
        // Mostly a few keys, so that repeats are common.
        const std::size_t index = Chance(1, 2) ? Pick(4) : Pick(keys.size());
        return NameLike(keys[index].key);
    }

    std::string Section() {
        static const char* const names[] = {"Translations", "Translations", "Other", ""};
        return NameLike(names[Pick(4)]);
    }

    // Any byte but line ends, weighted to the ones the reader treats specially.
    char ValueByte() {
        static const char special[] = {'"', '\'', '=', ';', '[', ']', '%', ' ', '\t', '\0'};
        switch (Pick(6)) {
            case 0:
                return special[Pick(sizeof special)];
            case 1: {
                char c = static_cast<char>(Pick(256));
                return c == '\n' || c == '\r' ? 'x' : c;
            }
            case 2:
                return static_cast<char>(0x80 + Pick(128));
            default:
                return static_cast<char>('a' + Pick(26));
        }
    }

    std::string Value() {
        static const std::size_t longLengths[] = {255,  257,  258,   259,   260,   261,  300,
                                                  1024, 4095, 32767, 65535, 65536, 70000};
        const std::size_t length =
            Chance(1, 6) ? longLengths[Pick(std::size(longLengths))] : Pick(20);
        const char fill = Chance(1, 2) ? 'v' : '\0';
        std::string value;
        for (std::size_t i = 0; i < length; ++i) {
            value += fill == 'v' && length > 100 ? static_cast<char>('a' + i % 26) : ValueByte();
        }
        if (Chance(1, 3)) {
            const char quote = Chance(1, 2) ? '"' : '\'';
            value = quote + value + (Chance(4, 5) ? quote : '"');
        }
        return value;
    }

    std::string SectionHeader() {
        return Blanks() + "[" + Blanks() + Section() + Blanks() + (Chance(5, 6) ? "]" : "") +
               (Chance(1, 5) ? "]tail" : "") + Blanks();
    }

    std::string Line() {
        switch (Pick(10)) {
            case 0:
                return SectionHeader();
            case 1:
                return Blanks() + ";" + Key() + "=" + Value();
            case 2:
                return Blanks() + Key() + Blanks();
            case 3:
                return Blanks();
            default:
                return Blanks() + Key() + Blanks() + "=" + Blanks() + Value() + Blanks();
        }
    }

    // The text as it goes to disk: in the ANSI code page, or as UTF-8 or UTF-16 after a mark.
    std::string Encode(const std::string& text) {
        switch (Pick(8)) {
            case 0:
                return "\xEF\xBB\xBF" + text;  // high bytes as they come: valid UTF-8 or not
            case 1:
                return Utf16(text, false);
            case 2:
                return Utf16(text, true);
            default:
                return text;
        }
    }

    // Each high byte stands for any UTF-16 unit from U+0080 up, lone surrogates included.
    std::string Utf16(const std::string& text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            const std::uint16_t unit =
                byte < 0x80 ? byte : static_cast<std::uint16_t>(0x80 + Pick(0x10000 - 0x80));
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        if (Chance(1, 10)) {
            // An odd last byte, on a line of its own: the Windows reader pairs it with whatever
            // byte follows the file in its memory.
            bytes += bigEndian ? std::string("\0\n", 2) : std::string("\n\0", 2);
            bytes += 'x';
        }
        return bytes;
    }

    std::mt19937_64 random_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: translation_file_generator SEED COUNT FOLDER\n";
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const std::filesystem::path folder = argv[3];
    for (unsigned long n = 0; n < count; ++n) {
        // Each file from its own seed, so one file can be made again alone.
        FileMaker maker(seed * 1000003u + n);
        std::ofstream(folder / (std::string(argv[1]) + "-" + std::to_string(n) + ".ini"),
                      std::ios::binary)
            << maker.Make();
    }
    return 0;
}
