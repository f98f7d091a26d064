/*
 * Converts between UTF-8 and UTF-16 for profile values and recognises the mark that opens a UTF-16
 * file. Text going to the wide side is decoded one code point at a time and split into surrogate
 * pairs where needed; units coming back are paired up again, encoded and copied into a caller's
 * fixed buffer. Malformed input is replaced with U+FFFD, never reported as an error.
 */
#include "platform/wide_profile_value.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The UTF-8 bytes of one code point; returns how many (1 to 4).
std::size_t EncodeUtf8(char32_t c, char (&out)[4]) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point that starts `text` and its length in bytes; U+FFFD and 1 where no valid
// character starts.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0;
    // C0 and C1 could only begin overlong forms and F5 upward would pass U+10FFFF, so neither is
    // accepted as a lead; a stray continuation byte is refused here too.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    // Consuming one byte lets decoding resume at the very next one: a text ending in E2 82 gives
    // two U+FFFD, one for each byte.
    if (text.size() < length) {
        return {kReplacement, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return {kReplacement, 1};
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, ED A0 80 to
    // the surrogate D800, and F4 90 80 80 to 0x110000.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {value, length};
}

}  // namespace

bool StartsWithUtf16Mark(std::string_view firstBytes) {
    // A file shorter than two bytes yields a shorter view, which equals neither mark.
    const std::string_view mark = firstBytes.substr(0, 2);
    return mark == "\xFF\xFE" || mark == "\xFE\xFF";
}

std::size_t CopyUtf8Cut(std::u16string_view units, char* buffer, std::size_t size) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (IsHighSurrogate(units[i])) {
            if (i + 1 == units.size()) {
                break;
            }
            if (IsLowSurrogate(units[i + 1])) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacement;
            }
        } else if (IsLowSurrogate(units[i])) {
            c = kReplacement;
        }
        char bytes[4];
        const std::size_t count = EncodeUtf8(c, bytes);
        // Stopping, not skipping, keeps the result an unbroken prefix: with size 4, "a" and then a
        // three-byte character leaves just "a", since 1 + 3 exceeds 3.
        if (length + count > size - 1) {
            break;
        }
        for (std::size_t j = 0; j < count; ++j) {
            buffer[length++] = bytes[j];
        }
    }
    buffer[length] = '\0';
    return length;
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string units;
    while (!text.empty()) {
        const auto [c, length] = DecodeUtf8(text);
        text.remove_prefix(length);
        if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            // 0x1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

}  // namespace platform
