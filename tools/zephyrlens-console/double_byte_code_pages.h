#pragma once
// The ANSI code pages of the game's languages that hold characters of two bytes: 932 (Japanese)
// and 950 (Traditional Chinese). On a system with one of them, the game's profile reader passes a
// file without a byte-order mark through the code page (bytes to UTF-16 and back), and every pair
// of bytes that starts with a lead byte is read as one character. The bytes of UTF-8 text are then
// paired across character boundaries, and a pair the code page does not give back as it was
// becomes its default character: the text changes. The single-byte code pages of the game's other
// languages (1250, 1251, 1252) give every byte back as it was.
//
// The tables were read off the system's own conversion functions, and a test under wine checks
// every entry against them and the profile reader against this model.

#include <bitset>
#include <string_view>
#include <vector>

namespace preview {

struct DoubleByteCodePage {
    unsigned number;
    const char* language;
    std::bitset<256> lead;    // bytes that start a pair
    std::bitset<256> single;  // bytes that come back as they were on their own
    // For each lead byte, the second bytes with which the pair comes back as it was.
    std::bitset<256> pairs[256];
};

const std::vector<DoubleByteCodePage>& DoubleByteCodePages();

// Which bytes of `text` the code page changes, as the reader converts them: a lead byte takes the
// next byte with it (any but a zero, a line end too), a pair or a byte that does not come back
// marks both or it. `text` runs to the end of what the reader converts with it: a lead byte at its
// end pairs with nothing and so is changed.
std::vector<bool> ChangedBytes(const DoubleByteCodePage& codePage, std::string_view text);

}  // namespace preview
