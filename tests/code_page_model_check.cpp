// The native model of the code pages (platform/code_page), which the simulated system's profile
// reader converts with, against a dump of the system's own conversions
// (tests/windows/code_page_dump.cpp, run under wine): every entry must agree. Prints the first
// disagreements and exits 1 if there are any.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/code_page.h"

namespace {

// Each byte gets a leading space, so the text of an empty string is empty. Without the cast to
// unsigned char, a byte such as 0x81 could be sign-extended, and its extra digits would not fit
// the buffer.
std::string Hex(const std::string& bytes) {
    std::string text;
    char digits[4];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof digits, " %02X", static_cast<unsigned char>(c));
        text += digits;
    }
    return text;
}

std::string Hex(const std::u16string& units) {
    std::string text;
    char digits[8];
    for (const char16_t unit : units) {
        std::snprintf(digits, sizeof digits, " %04X", static_cast<unsigned>(unit));
        text += digits;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        // Status 2 keeps a wrong call apart from a disagreement, which gives 1.
        std::cerr << "usage: zephyrlens_code_page_model_check DUMP\n";
        return 2;
    }
    std::ifstream dump(argv[1]);
    std::string line;
    long entries = 0;
    long wrong = 0;
    while (std::getline(dump, line)) {
        std::istringstream fields(line);
        std::string kind;
        unsigned codePage = 0;
        std::string key;
        // The key stays text because its form depends on the kind: one hex unit for E, a run of
        // two-digit bytes for D.
        fields >> kind >> codePage >> key;
        std::string got;
        std::string expected;
        if (kind == "E") {
            std::string bytes;
            // Takes the rest of the line; with nothing after the key, the expected result is
            // empty.
            for (std::string byte; fields >> byte;) {
                bytes.push_back(static_cast<char>(std::stoul(byte, nullptr, 16)));
            }
            const std::u16string unit(1, static_cast<char16_t>(std::stoul(key, nullptr, 16)));
            got = Hex(platform::BytesFromUnits(unit, codePage));
            expected = Hex(bytes);
        } else if (kind == "D") {
            std::string bytes;
            // Key "8140" gives the bytes 0x81 and 0x40; an odd last digit would be dropped.
            for (std::size_t i = 0; i + 1 < key.size(); i += 2) {
                bytes.push_back(static_cast<char>(std::stoul(key.substr(i, 2), nullptr, 16)));
            }
            std::u16string units;
            for (std::string unit; fields >> unit;) {
                units.push_back(static_cast<char16_t>(std::stoul(unit, nullptr, 16)));
            }
            got = Hex(platform::UnitsFromCodePage(bytes, codePage));
            expected = Hex(units);
        } else {
            continue;
        }
        ++entries;
        // The && raises the count only when the texts differ, and it goes on counting after the
        // twentieth, the last one printed.
        if (got != expected && ++wrong <= 20) {
            std::cout << kind << " " << codePage << " " << key << ": the system gives" << expected
                      << ", the model" << got << "\n";
        }
    }
    std::cout << entries << " entries, " << wrong << " the model gives otherwise\n";
    // A dump that is empty or cannot be opened yields no entries, and that must fail too.
    return entries > 0 && wrong == 0 ? 0 : 1;
}
