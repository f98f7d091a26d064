#include "inspector/text_buffer.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

// The console reads the same lines from both systems: on Windows the formatting must be MinGW's
// standard-conforming one (which vsnprintf then resolves to), not the system library's, which
// writes rounding, NaN, infinities and 64-bit lengths its own way.
#if defined(__MINGW32__) && !(defined(__USE_MINGW_ANSI_STDIO) && __USE_MINGW_ANSI_STDIO)
#error "the plugin's formatting needs __USE_MINGW_ANSI_STDIO=1"
#endif

namespace inspector {
namespace {

// Most lines are labels joined to names, numbers, form IDs and values: "%s", "%d", "%08X" and
// "%.2f" between literal text. Those are written here, as vsnprintf writes them, at a fraction of
// its cost; any other directive (a length modifier, another precision) leaves the whole format to
// vsnprintf.
bool HasOnlyPlainDirectives(const char* format) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            continue;
        }
        ++at;
        if (*at == 's' || *at == 'd' || *at == '%') {
            continue;
        }
        if ((at[0] == '0' && at[1] == '8' && at[2] == 'X') ||
            (at[0] == '.' && at[1] == '2' && at[2] == 'f')) {
            at += 2;
            continue;
        }
        return false;
    }
    return true;
}

// Writes at most `size` - 1 characters and always ends them with a zero byte, cutting what does
// not fit, as vsnprintf does.
class PlainWriter {
public:
    PlainWriter(char* text, std::size_t size) : text_(text), last_(size - 1) {}

    void Put(char c) {
        if (length_ < last_) {
            text_[length_++] = c;
        }
    }
    void Put(const char* text) {
        while (*text != '\0' && length_ < last_) {
            text_[length_++] = *text++;
        }
    }
    void PutDecimal(int number) {
        char digits[12];
        std::size_t count = 0;
        // Through unsigned arithmetic, so the most negative number has its digits too.
        std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number)
                                             : static_cast<std::uint32_t>(number);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (number < 0) {
            Put('-');
        }
        while (count > 0) {
            Put(digits[--count]);
        }
    }
    void PutHex8(unsigned number) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (int shift = 28; shift >= 0; shift -= 4) {
            Put(kDigits[(number >> shift) & 0xF]);
        }
    }
    // "%.2f" for the magnitudes the game's numbers have (below 2^53): the exact binary value
    // times 100, rounded half to even in integers, so no digit generation is needed. False for
    // larger magnitudes, infinities and NaNs, which to_chars writes.
    bool PutSmallFixed2(double number) {
        const double magnitude = std::fabs(number);
        if (!(magnitude < 9007199254740992.0)) {  // 2^53; also false for a NaN
            return false;
        }
        int exponent = 0;
        const double fraction =
            std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
        // The 53-bit integer significand and its binary exponent: magnitude = mantissa * 2^-shift.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
        const int shift = 53 - exponent;
        std::uint64_t hundredths = 0;
        if (shift <= 0) {  // only 0: the magnitude is below 2^53
            hundredths = mantissa * 100;
        } else if (shift < 64) {
            const std::uint64_t scaled = mantissa * 100;  // below 2^60
            const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            hundredths = scaled >> shift;
            if (remainder > half || (remainder == half && (hundredths & 1) != 0)) {
                ++hundredths;
            }
        }  // else below 2^-11 even at its largest: it rounds to 0
        if (std::signbit(number)) {
            Put('-');  // as printf: "-0.00" for a negative number that rounds to zero
        }
        char reversed[24];
        std::size_t count = 0;
        std::uint64_t whole = hundredths / 100;
        do {
            reversed[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        while (count > 0) {
            Put(reversed[--count]);
        }
        Put('.');
        Put(static_cast<char>('0' + hundredths / 10 % 10));
        Put(static_cast<char>('0' + hundredths % 10));
        return true;
    }
    // "%.2f": to_chars rounds the exact binary value half to even and writes "inf" and "-inf",
    // as both C libraries do. A NaN is "nan" whatever its sign, as MinGW's printf has always
    // written it in the DLL; glibc's would write "-nan", and both systems must read the same.
    void PutFixed2(double number) {
        if (std::isnan(number)) {
            Put("nan");
            return;
        }
        if (PutSmallFixed2(number)) {
            return;
        }
        // The longest is -DBL_MAX: a sign, 309 digits and ".00", then the zero added here.
        char digits[320];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof digits - 1, number, std::chars_format::fixed, 2);
        *end.ptr = '\0';
        Put(digits);
    }
    bool Full() const { return length_ >= last_; }
    void End() { text_[length_] = '\0'; }

private:
    char* text_;
    std::size_t last_;
    std::size_t length_ = 0;
};

void FormatPlain(char* text, std::size_t size, const char* format, std::va_list arguments) {
    PlainWriter writer(text, size);
    for (const char* at = format; *at != '\0' && !writer.Full(); ++at) {
        if (*at != '%') {
            writer.Put(*at);
            continue;
        }
        ++at;
        switch (*at) {
            case 's': {
                const char* value = va_arg(arguments, const char*);
                writer.Put(value != nullptr ? value : "(null)");
                break;
            }
            case 'd':
                writer.PutDecimal(va_arg(arguments, int));
                break;
            case '%':
                writer.Put('%');
                break;
            case '.':  // ".2f"
                writer.PutFixed2(va_arg(arguments, double));
                at += 2;
                break;
            default:  // "08X"
                writer.PutHex8(va_arg(arguments, unsigned));
                at += 2;
                break;
        }
    }
    writer.End();
}

}  // namespace

const char* TextBuffer::Format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    if (HasOnlyPlainDirectives(format)) {
        FormatPlain(text_.get(), kSize, format, arguments);
    } else {
        std::vsnprintf(text_.get(), kSize, format, arguments);
    }
    va_end(arguments);
    return text_.get();
}

}  // namespace inspector
