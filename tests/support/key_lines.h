#pragma once
// The "KEY=value" lines of a translation file written as the shipped template is: what a test
// needs to follow the template (its keys, their texts and lines) rather than a copy of it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct KeyLine {
    std::string key;    // up to the first '=', or the whole line when it has none
    std::string value;  // after the first '='
    std::size_t line;   // counted from 1
};

// Every line that is neither blank, a comment nor a section header, in file order. Not the
// game's reader: no blanks are trimmed and sections are not told apart.
std::vector<KeyLine> KeyLines(std::string_view text);

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace testing_support
