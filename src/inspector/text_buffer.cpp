#include "inspector/text_buffer.h"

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

// Most lines are labels joined to names, numbers and form IDs: "%s", "%d" and "%08X" between
// literal text. Those are written here, as vsnprintf writes them, at a fraction of its cost;
// any other directive (a float, a length modifier) leaves the whole format to vsnprintf.
bool HasOnlyPlainDirectives(const char* format) {
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            continue;
        }
        ++at;
        if (*at == 's' || *at == 'd' || *at == '%') {
            continue;
        }
        if (at[0] == '0' && at[1] == '8' && at[2] == 'X') {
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
