// Writes the system's own conversions for the code pages of the game's languages other than 1252,
// one line each, for the native model to be compared with (tests/code_page_model_check.cpp):
//   E CP UNIT BYTES...   a code point from U+0080 to U+FFFF (no surrogates) to the code page
//   D CP BYTES UNITS...  a byte from 80 alone, and in a code page that pairs bytes each pair
//                        of such a byte and a second byte 01-FF, to UTF-16

#include <windows.h>

#include <cstdio>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephyrlens_code_page_dump OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        return 2;
    }
    for (const unsigned codePage : {1250u, 1251u, 932u, 950u}) {
        for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                continue;
            }
            const wchar_t wide = static_cast<wchar_t>(unit);
            char bytes[8];
            const int length =
                WideCharToMultiByte(codePage, 0, &wide, 1, bytes, sizeof bytes, nullptr, nullptr);
            std::fprintf(out, "E %u %04X", codePage, unit);
            for (int i = 0; i < length; ++i) {
                std::fprintf(out, " %02X", static_cast<unsigned char>(bytes[i]));
            }
            std::fprintf(out, "\n");
        }
        const bool pairs = codePage == 932 || codePage == 950;
        for (unsigned first = 0x80; first <= 0xFF; ++first) {
            for (unsigned second = 0; second <= (pairs ? 0xFFu : 0u); ++second) {
                const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
                const int length = second == 0 ? 1 : 2;
                wchar_t wide[4];
                const int units = MultiByteToWideChar(codePage, 0, bytes, length, wide, 4);
                std::fprintf(out, "D %u %02X", codePage, first);
                if (second != 0) {
                    std::fprintf(out, "%02X", second);
                }
                for (int i = 0; i < units; ++i) {
                    std::fprintf(out, " %04X", static_cast<unsigned>(wide[i]));
                }
                std::fprintf(out, "\n");
            }
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
