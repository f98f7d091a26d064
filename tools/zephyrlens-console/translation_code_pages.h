#pragma once
// What code pages do to the values of a translation file that the game reads: a byte-order mark
// makes the game hand characters beyond ASCII over in the system's code page, bytes that are not
// UTF-8 reach the console broken, and a code page that pairs bytes changes UTF-8 text (told in
// notes).

#include <string_view>
#include <vector>

#include "translation_check.h"
#include "translation_file.h"

namespace preview {

enum class FileEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

// As the reader tells it, by the byte-order mark.
FileEncoding EncodingOf(std::string_view bytes);

// The check's findings on code pages, in the places it lists them.
struct CodePageFindings {
    std::vector<TranslationFinding> first;   // before every other: a mark on text beyond ASCII
    std::vector<TranslationFinding> byLine;  // in line order, each after its line's other ones
    std::vector<TranslationFinding> notes;   // after all others
};

CodePageFindings CheckCodePages(const TranslationFile& file);

}  // namespace preview
