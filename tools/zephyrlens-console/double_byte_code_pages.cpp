/*
 * Keeps code pages 932 and 950 as hexadecimal text and turns them into bit sets that tell which
 * bytes of a string may stand alone and which may form pairs. Each table goes through Parse, which
 * has ByteSet unpack its strings. DoubleByteCodePages does this on its first call and hands out
 * the same list from then on. ChangedBytes walks a text from left to right with one such code page
 * and flags the bytes that its sets do not accept. The parsed list is constant, so callers share
 * it without copying.
 */
#include "double_byte_code_pages.h"

#include <array>

namespace preview {
namespace {

// A set of bytes as 64 hexadecimal digits: the first digit's highest bit is byte 0x00, its lowest
// byte 0x03, and so on to the last digit's lowest bit, byte 0xFF.
std::bitset<256> ByteSet(std::string_view digits) {
    // A new bitset is all clear, and the loop writes only the bits its digits cover. A string
    // shorter than 64 digits therefore leaves the remaining bytes out of the set, with no error to
    // show that digits were missing.
    std::bitset<256> set;
    // 64 digits of four bits fill the 256 places exactly. The limit matters because a 65th digit
    // would start at place 256, and the bitset's index operator does not check its range; digits
    // past the 64th are ignored.
    for (std::size_t i = 0; i < digits.size() && i < 64; ++i) {
        const char c = digits[i];
        // The digits 0 to 9 come before the letters in ASCII, so one comparison separates the two:
        // '7' gives 7, and 'c' gives 99 - 97 + 10 = 12. Letters must be lower case and nothing
        // else may appear, since other characters are not rejected here but turned into
        // meaningless bits.
        const int value = c <= '9' ? c - '0' : c - 'a' + 10;
        for (int bit = 0; bit < 4; ++bit) {
            // The shift by 3 - bit takes the digit's highest bit first, so that byte values rise
            // from left to right in the text. For example, a 'c' (binary 1100) as digit 20 covers
            // bytes 80 to 83: it puts 0x50 and 0x51 in the set and leaves out 0x52 and 0x53.
            set[4 * i + static_cast<std::size_t>(bit)] = (value >> (3 - bit)) & 1;
        }
    }
    return set;
}

// One code page as it is written in the source, before Parse turns it into sets. It holds only
// numbers and pointers to string literals, so the constants of this type need no code to run at
// startup and can be parsed at any time, even while other static objects are being built.
struct CodePageText {
    unsigned number;
    const char* language;
    // The bytes that can open a pair, in ByteSet's format. ChangedBytes looks here first, so a
    // byte that were in both this set and single would be taken as the start of a pair whenever a
    // nonzero byte follows it.
    const char* lead;
    // The bytes accepted on their own, in ByteSet's format. This set also decides about a lead
    // byte that has no partner, at the end of the text or before a zero byte, so whether lead
    // bytes are listed here has an effect.
    const char* single;
    // Entry i belongs to lead byte 0x80 + i, and its set holds the second bytes that make an
    // accepted pair with that lead byte. The position alone ties a string to its lead byte, so the
    // entry for 0xA4 must be at index 36.
    std::array<const char*, 128> pairs;  // for lead bytes 0x80 to 0xFF, "" for other bytes
};
// The rows of pairs must stay in order and number exactly 128. A row put in or taken out moves all
// later rows to another lead byte, and the hexadecimal number beside each row is only a comment
// that nothing checks. One row too many does not compile, but one too few does: the last pointer
// is then null, and ByteSet cannot make a string view from it.
const CodePageText kCodePage932 = {
    932,
    "Japanese",
    "000000000000000000000000000000007fffffff0000000000000000fffffff8",
    "ffffffffffffffffffffffffffffffff80000000ffffffffffffffff00000007",
    {
        "",                                                                  // 80
        "0000000000000000fffffffffffffffefffffffffff800ff00fe003fff80ff08",  // 81
        "00000000000000000001ff80ffffffc07fffffe1ffffffffffffffffffffc000",  // 82
        "0000000000000000fffffffffffffffefffffe01fffffe01fffffe0000000000",  // 83
        "0000000000000000ffffffff8000fffeffffc001fffffffe0000000000000000",  // 84
        "0000000000000000000000000000000000000000000000000000000000000000",  // 85
        "0000000000000000000000000000000000000000000000000000000000000000",  // 86
        "0000000000000000fffffffdfffffc02ffff18c0000000000000000000000000",  // 87
        "0000000000000000000000000000000000000001fffffffffffffffffffffff8",  // 88
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 89
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8A
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8B
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8C
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8D
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8E
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 8F
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 90
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 91
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 92
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 93
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 94
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 95
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 96
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 97
        "0000000000000000ffffffffffffe00000000001fffffffffffffffffffffff8",  // 98
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 99
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9A
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9B
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9C
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9D
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9E
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // 9F
        "",                                                                  // A0
        "",                                                                  // A1
        "",                                                                  // A2
        "",                                                                  // A3
        "",                                                                  // A4
        "",                                                                  // A5
        "",                                                                  // A6
        "",                                                                  // A7
        "",                                                                  // A8
        "",                                                                  // A9
        "",                                                                  // AA
        "",                                                                  // AB
        "",                                                                  // AC
        "",                                                                  // AD
        "",                                                                  // AE
        "",                                                                  // AF
        "",                                                                  // B0
        "",                                                                  // B1
        "",                                                                  // B2
        "",                                                                  // B3
        "",                                                                  // B4
        "",                                                                  // B5
        "",                                                                  // B6
        "",                                                                  // B7
        "",                                                                  // B8
        "",                                                                  // B9
        "",                                                                  // BA
        "",                                                                  // BB
        "",                                                                  // BC
        "",                                                                  // BD
        "",                                                                  // BE
        "",                                                                  // BF
        "",                                                                  // C0
        "",                                                                  // C1
        "",                                                                  // C2
        "",                                                                  // C3
        "",                                                                  // C4
        "",                                                                  // C5
        "",                                                                  // C6
        "",                                                                  // C7
        "",                                                                  // C8
        "",                                                                  // C9
        "",                                                                  // CA
        "",                                                                  // CB
        "",                                                                  // CC
        "",                                                                  // CD
        "",                                                                  // CE
        "",                                                                  // CF
        "",                                                                  // D0
        "",                                                                  // D1
        "",                                                                  // D2
        "",                                                                  // D3
        "",                                                                  // D4
        "",                                                                  // D5
        "",                                                                  // D6
        "",                                                                  // D7
        "",                                                                  // D8
        "",                                                                  // D9
        "",                                                                  // DA
        "",                                                                  // DB
        "",                                                                  // DC
        "",                                                                  // DD
        "",                                                                  // DE
        "",                                                                  // DF
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E0
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E1
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E2
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E3
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E4
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E5
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E6
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E7
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E8
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // E9
        "0000000000000000fffffffffffffffefffffffff80000000000000000000000",  // EA
        "0000000000000000000000000000000000000000000000000000000000000000",  // EB
        "0000000000000000000000000000000000000000000000000000000000000000",  // EC
        "0000000000000000000000000000000000000000000000000000000000000000",  // ED
        "0000000000000000000000000000000000000000000000000000000000000000",  // EE
        "0000000000000000000000000000000000000000000000000000000000000000",  // EF
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F0
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F1
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F2
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F3
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F4
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F5
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F6
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F7
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F8
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // F9
        "0000000000000000ffc0070ffffffffefffffffffffffffffffffffffffffff8",  // FA
        "0000000000000000fffffffffffffffefffffffffffffffffffffffffffffff8",  // FB
        "0000000000000000fff000000000000000000000000000000000000000000000",  // FC
        "",                                                                  // FD
        "",                                                                  // FE
        "",                                                                  // FF
    },
};

// To find one pair in a table like this, take the row of its lead byte, then the digit at the
// second byte divided by 4, then the bit given by the remainder, counted from the highest. For
// second byte 0xA1, which is 161, that is digit 40 with remainder 1, so the bit worth 4 in that
// digit. The first digit of a row has index 0.
const CodePageText kCodePage950 = {
    950,
    "Traditional Chinese",
    "000000000000000000000000000000007ffffffffffffffffffffffffffffffe",
    "ffffffffffffffffffffffffffffffff80000000000000000000000000000001",
    {
        "",                                                                  // 80
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 81
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 82
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 83
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 84
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 85
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 86
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 87
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 88
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 89
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8A
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8B
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8C
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8D
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8E
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 8F
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 90
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 91
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 92
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 93
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 94
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 95
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 96
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 97
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 98
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 99
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9A
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9B
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9C
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9D
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9E
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // 9F
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A1
        "0000000000000000fffffffffffffffe0000000070fffffffff5fffffffffffe",  // A2
        "0000000000000000fffffffffffffffe000000007fffffff0000000040000000",  // A3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A8
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // A9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AD
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AE
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // AF
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B1
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B2
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B8
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // B9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BD
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BE
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // BF
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C1
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C2
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C8
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // C9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CD
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CE
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // CF
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D1
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D2
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D8
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // D9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DD
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DE
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // DF
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E1
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E2
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E8
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // E9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // EA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // EB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // EC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // ED
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // EE
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // EF
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F0
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F1
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F2
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F3
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F4
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F5
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F6
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F7
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // F8
        "0000000000000000fffffffffffffffe000000007fffffffffffffffffffffc2",  // F9
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // FA
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // FB
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // FC
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // FD
        "0000000000000000fffffffffffffffe000000007ffffffffffffffffffffffe",  // FE
        "",                                                                  // FF
    },
};

// Builds the sets of one code page from its text. The result depends on nothing but the argument,
// and no check is made that the sets agree with each other, for example that a byte with pairs is
// also in the lead set. ChangedBytes looks at the pairs of a byte only if the lead set has it.
DoubleByteCodePage Parse(const CodePageText& text) {
    // The values are matched to the members by position. The lead and single sets both come from
    // ByteSet, so exchanging them would still compile and would reverse the meaning of the two.
    // The pairs start out empty and are filled in below.
    DoubleByteCodePage codePage{
        text.number, text.language, ByteSet(text.lead), ByteSet(text.single), {}};
    // The text has rows only for the upper half of the byte values, so this runs 128 times, for
    // lead bytes 0x80 to 0xFF.
    for (std::size_t i = 0; i < text.pairs.size(); ++i) {
        // The sets are stored under the lead byte itself, which lets ChangedBytes use a byte of
        // the text as the index without taking off 0x80. Row 0 goes to index 128 and row 127 to
        // index 255. Indexes below 0x80 are not written, so a lead byte down there would have no
        // accepted pairs.
        codePage.pairs[0x80 + i] = ByteSet(text.pairs[i]);
    }
    return codePage;
}

}  // namespace

// Gives the parsed code pages, 932 first and then 950. The reference stays good until the
// program's static objects are destroyed, and so do references to the elements, because the
// constant vector never grows or moves them.
const std::vector<DoubleByteCodePage>& DoubleByteCodePages() {
    // A static local is built when control first gets here, and the language makes other threads
    // wait until that is done. So the parsing of all the strings happens once, and not at all in a
    // run that never asks for a code page. A further code page needs its own table above and
    // another Parse call in this list.
    static const std::vector<DoubleByteCodePage> codePages = {Parse(kCodePage932),
                                                              Parse(kCodePage950)};
    return codePages;
}

// Returns one flag for each byte of the text, true where the code page does not accept that byte
// or the pair it belongs to. The scan must start at the first byte of a character: started in the
// middle of a pair, it would take the second byte for a single or a lead byte, and the bytes after
// it could be grouped wrongly too.
std::vector<bool> ChangedBytes(const DoubleByteCodePage& codePage, std::string_view text) {
    // All flags start as false, so the code below only has to mark what is not accepted. An empty
    // text gives an empty vector, as the loop does not run.
    std::vector<bool> changed(text.size(), false);
    // The step is left out of the loop's head because it varies: one byte for a single, two for a
    // pair.
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, a byte such as 0x81 would be negative and, used as an index, would
        // become a huge number. The cast keeps it between 0 and 255, which all the sets can take.
        const auto byte = static_cast<unsigned char>(text[i]);
        // The order of these tests matters: the length is checked before the next byte is read, so
        // a lead byte at the very end reads nothing past the view. A zero byte is never taken as a
        // second byte, so a lead byte in front of it counts as single and the zero byte is looked
        // at by itself in the next round.
        const bool paired = codePage.lead[byte] && i + 1 < text.size() && text[i + 1] != '\0';
        if (!paired) {
            // With a lead set of 0x81 and a single set of 0x41, the text 41 81 gives false and
            // then the answer for a lone 0x81. That byte is not in the single set, so its flag is
            // true.
            changed[i] = !codePage.single[byte];
            ++i;
            continue;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        // The lead byte chooses the set and the second byte is looked up in it. The second byte is
        // not tested against the single or lead sets, because inside a pair its meaning on its own
        // does not count.
        if (!codePage.pairs[byte][second]) {
            // A pair stands or falls as a whole, so both flags are set even if the second byte
            // would be accepted alone. If 0x81 is a lead byte and 0x41 is not among its pairs, the
            // text 81 41 42 gets true, true, and then whatever the single set says of 0x42.
            changed[i] = changed[i + 1] = true;
        }
        // Both bytes are passed over whether the pair was accepted or not. Moving on by one after
        // a refused pair would judge its second byte again, perhaps as the lead byte of the next
        // pair, and so shift the grouping of what follows.
        i += 2;
    }
    // The result is as long as the text, so index i here is byte i there. It counts bytes and not
    // characters: a pair takes up two entries, and these always have the same value.
    return changed;
}

}  // namespace preview
