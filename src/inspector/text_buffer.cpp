#include "inspector/text_buffer.h"

#include <cstdarg>
#include <cstdio>

namespace inspector {

const char* TextBuffer::Format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text_.get(), kSize, format, arguments);
    va_end(arguments);
    return text_.get();
}

}  // namespace inspector
