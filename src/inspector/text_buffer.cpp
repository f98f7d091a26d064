#include "inspector/text_buffer.h"

#include <cstdarg>
#include <cstdio>

// The console reads the same lines from both systems: on Windows the formatting must be MinGW's
// standard-conforming one (which vsnprintf then resolves to), not the system library's, which
// writes rounding, NaN, infinities and 64-bit lengths its own way.
#if defined(__MINGW32__) && !(defined(__USE_MINGW_ANSI_STDIO) && __USE_MINGW_ANSI_STDIO)
#error "the plugin's formatting needs __USE_MINGW_ANSI_STDIO=1"
#endif

namespace inspector {

const char* TextBuffer::Format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text_.get(), kSize, format, arguments);
    va_end(arguments);
    return text_.get();
}

}  // namespace inspector
