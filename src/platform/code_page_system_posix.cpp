// The system's conversions for the code pages other than 1252, where no Windows API does them:
// the C library's converters, with the Windows rules for what they do not define, and the
// look-alikes Windows puts in place of characters a code page does not hold.

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "platform/code_page_look_alikes.h"

namespace platform {
namespace {

const char* ConverterName(unsigned codePage) {
    switch (codePage) {
        case 1250:
            return "CP1250";
        case 1251:
            return "CP1251";
        case 932:
            return "CP932";
        case 950:
            return "CP950";
        default:
            return nullptr;
    }
}

bool PairsBytes(unsigned codePage) {
    return codePage == 932 || codePage == 950;
}

// The bytes that start a pair.
bool IsLeadByte(unsigned codePage, unsigned char byte) {
    if (codePage == 932) {
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    }
    return codePage == 950 && byte >= 0x81 && byte <= 0xFE;
}

// Code page 950's user-defined pairs, which the system reads as private-use characters and the C
// library does not read: each lead byte holds 157 of them (second bytes 40-7E and A1-FE).
std::optional<char16_t> UserDefinedUnit(unsigned char lead, unsigned char second) {
    int index = 0;
    if (second >= 0x40 && second <= 0x7E) {
        index = second - 0x40;
    } else if (second >= 0xA1 && second <= 0xFE) {
        index = 63 + (second - 0xA1);
    } else {
        return std::nullopt;
    }
    const auto at = [&](char16_t first, unsigned char firstLead) {
        return static_cast<char16_t>(first + (lead - firstLead) * 157 + index);
    };
    if (lead >= 0xFA && lead <= 0xFE) {
        return at(0xE000, 0xFA);
    }
    if (lead >= 0x8E && lead <= 0xA0) {
        return at(0xE311, 0x8E);
    }
    if (lead >= 0x81 && lead <= 0x8D) {
        return at(0xEEB8, 0x81);
    }
    return std::nullopt;
}

// The bytes of a private-use character that the system gives back as the bytes it was read from,
// and the C library does not: the reverse of UserDefinedUnit, and code page 932's single bytes.
std::string PrivateUseBytes(unsigned codePage, char16_t unit) {
    if (codePage == 932) {
        constexpr char kSingles[] = {'\xA0', '\xFD', '\xFE', '\xFF'};
        return unit >= 0xF8F0 && unit <= 0xF8F3 ? std::string(1, kSingles[unit - 0xF8F0])
                                                : std::string();
    }
    if (codePage != 950) {
        return {};
    }
    if (unit == 0xF8F8) {
        return "\xFF";
    }
    const auto pair = [](int lead, int index) {
        const int second = index < 63 ? 0x40 + index : 0xA1 + (index - 63);
        return std::string{static_cast<char>(lead), static_cast<char>(second)};
    };
    const auto in = [&](char16_t first, int firstLead) {
        return pair(firstLead + (unit - first) / 157, (unit - first) % 157);
    };
    if (unit >= 0xE000 && unit < 0xE311) {
        return in(0xE000, 0xFA);
    }
    if (unit >= 0xE311 && unit < 0xEEB8) {
        return in(0xE311, 0x8E);
    }
    if (unit >= 0xEEB8 && unit < 0xF6B1) {
        return in(0xEEB8, 0x81);
    }
    if (unit >= 0xF6B1 && unit <= 0xF848) {
        // C6 holds only the second half (A1-FE), then C7 and C8 whole.
        const int offset = unit - 0xF6B1;
        return offset < 94 ? pair(0xC6, 63 + offset)
                           : pair(0xC7 + (offset - 94) / 157, (offset - 94) % 157);
    }
    return {};
}

// What the system reads for bytes the C library does not read: for a pair, `second` is its
// second byte.
char16_t UnreadUnit(unsigned codePage, unsigned char first, std::optional<unsigned char> second) {
    if (codePage == 932) {
        if (!second) {
            switch (first) {
                case 0x80:
                    return 0x0080;
                case 0xA0:
                    return 0xF8F0;
                case 0xFD:
                    return 0xF8F1;
                case 0xFE:
                    return 0xF8F2;
                case 0xFF:
                    return 0xF8F3;
            }
        }
        return 0x30FB;  // KATAKANA MIDDLE DOT, its default character
    }
    if (codePage == 950) {
        if (second) {
            return UserDefinedUnit(first, *second).value_or(u'?');
        }
        return first == 0x80 ? 0x0080 : first == 0xFF ? 0xF8F8 : u'?';
    }
    return first;  // a single-byte code page's undefined byte stands for the same code point
}

// A converter, closed on every path out.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` whole; false when the converter lacks it (or there is no converter).
    bool Convert(std::string_view in, char* out, std::size_t* outSize) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            return false;
        }
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* input = const_cast<char*>(in.data());
        std::size_t inputLeft = in.size();
        std::size_t outputLeft = *outSize;
        char* output = out;
        const std::size_t result = iconv(handle_, &input, &inputLeft, &output, &outputLeft);
        if (result == static_cast<std::size_t>(-1) || inputLeft != 0 ||
            iconv(handle_, nullptr, nullptr, &output, &outputLeft) ==
                static_cast<std::size_t>(-1)) {
            return false;
        }
        *outSize = static_cast<std::size_t>(output - out);
        return true;
    }

private:
    iconv_t handle_;
};

}  // namespace

std::u16string SystemUnitsFromCodePage(std::string_view bytes, unsigned codePage) {
    Converter converter("UTF-16LE", ConverterName(codePage) ? ConverterName(codePage) : "CP1252");
    std::u16string units;
    units.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (first < 0x80) {
            units.push_back(first);
            ++i;
            continue;
        }
        const bool pair = PairsBytes(codePage) && IsLeadByte(codePage, first) &&
                          i + 1 < bytes.size() && bytes[i + 1] != '\0';
        const std::size_t length = pair ? 2 : 1;
        char out[8];
        std::size_t outSize = sizeof out;
        if (converter.Convert(bytes.substr(i, length), out, &outSize) && outSize == 2) {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                  static_cast<unsigned char>(out[1]) << 8));
        } else {
            units.push_back(UnreadUnit(
                codePage, first,
                pair ? std::optional<unsigned char>(static_cast<unsigned char>(bytes[i + 1]))
                     : std::nullopt));
        }
        i += length;
    }
    return units;
}

std::string SystemBytesFromUnits(std::u16string_view units, unsigned codePage,
                                 std::size_t maxBytes) {
    Converter converter(ConverterName(codePage) ? ConverterName(codePage) : "CP1252", "UTF-16LE");
    std::string bytes;
    bytes.reserve(units.size());
    for (const char16_t unit : units) {
        std::string character;
        if (unit < 0x80) {
            character.assign(1, static_cast<char>(unit));
        } else if (const std::string_view lookAlike = LookAlikeBytes(codePage, unit);
                   !lookAlike.empty()) {
            character.assign(lookAlike);
        } else if (std::string privateUse = PrivateUseBytes(codePage, unit); !privateUse.empty()) {
            character = std::move(privateUse);
        } else {
            const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            char out[8];
            std::size_t outSize = sizeof out;
            character = converter.Convert(std::string_view(in, 2), out, &outSize) && outSize > 0
                            ? std::string(out, outSize)
                            : std::string(1, '?');
        }
        if (character.size() > maxBytes - bytes.size()) {
            break;
        }
        bytes += character;
    }
    return bytes;
}

}  // namespace platform
