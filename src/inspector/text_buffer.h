#pragma once
// The one buffer each native call formats its lines in: 260 bytes from the heap, so a line is at
// most 259 characters; a longer one is cut, never overflowed.

#include <cstddef>
#include <memory>

#include "plugin/log.h"

namespace inspector {

class TextBuffer {
public:
    static constexpr std::size_t kSize = 260;

    TextBuffer() : text_(new char[kSize]) { text_[0] = '\0'; }

    // Formats printf-style and returns the text, which stays valid until the next Format.
    const char* Format(const char* format, ...) ZL_PRINTF_FORMAT(2, 3);

private:
    std::unique_ptr<char[]> text_;
};

}  // namespace inspector
