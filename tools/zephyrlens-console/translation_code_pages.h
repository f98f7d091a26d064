#pragma once
// What code pages do to the values of a translation file that the game reads: a UTF-8 byte-order
// mark makes the game hand characters beyond ASCII over in the system's code page, bytes that are
// not UTF-8 reach the console broken, and a code page that pairs bytes changes UTF-8 text without
// a mark (a finding on a system with that code page, a note for the others). A UTF-16 file the
// plugin reads with the wide reader: no code page touches it.

#include <string_view>
#include <vector>

#include "translation_check.h"
#include "translation_file.h"

namespace preview {

enum class FileEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

// As the reader tells it, by the byte-order mark.
FileEncoding EncodingOf(std::string_view bytes);

// Whether the plugin reads a file so encoded with the wide reader.
inline bool IsUtf16(FileEncoding encoding) {
    return encoding == FileEncoding::Utf16LittleEndian || encoding == FileEncoding::Utf16BigEndian;
}

// The check's findings on code pages, in the places it lists them.
struct CodePageFindings {
    std::vector<TranslationFinding> first;   // before every other: a mark on text beyond ASCII
    std::vector<TranslationFinding> byLine;  // in line order, each after its line's other ones
    std::vector<TranslationFinding> notes;   // after all others
};

// On a system with code page `codePage`, one of the game's languages'.
CodePageFindings CheckCodePages(const TranslationFile& file, unsigned codePage);

}  // namespace preview
