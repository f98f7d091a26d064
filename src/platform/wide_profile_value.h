#pragma once
// A profile value read with the wide (UTF-16) reader, handed on in UTF-8: the form the console's
// movie reads. Files that begin with a UTF-16 mark are read so, on Windows and in the stand-in.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Whether a file's first bytes are a UTF-16 byte-order mark, in either byte order.
bool StartsWithUtf16Mark(std::string_view firstBytes);

// Writes `units` into `buffer` as UTF-8, whole characters only, at most size - 1 bytes and a
// terminating zero, and returns the number of bytes written. A lone surrogate becomes U+FFFD, but
// a high surrogate that ends `units` is dropped: the reader's cut split its pair. `size` must not
// be 0.
std::size_t CopyUtf8Cut(std::u16string_view units, char* buffer, std::size_t size);

// UTF-8 text as UTF-16, each byte that starts no valid character becoming U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace platform
