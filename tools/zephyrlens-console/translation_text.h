#pragma once
// The translator's check's texts in UTF-8, as its messages hold them: the file's text as the
// reader decodes it (UTF-16), and the code page 1252 text that the game holds.

#include <string>
#include <string_view>

namespace preview {

// A lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);

// Code page 1252 text, as the game holds it, in UTF-8.
std::string Utf8FromAnsi(std::string_view ansi);

// Units of a file read in the code page, one a byte, as the bytes they were.
std::string AnsiBytes(std::u16string_view units);

// ASCII text as UTF-16 units.
std::u16string FromAscii(std::string_view text);

// A text as the messages quote it.
std::string Quoted(const std::string& text);

}  // namespace preview
