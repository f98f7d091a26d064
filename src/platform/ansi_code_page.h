#pragma once
// The ANSI code page (1252) that profile files are read in where no Windows API does it.

namespace platform {

// The UTF-16 unit for a byte of the code page.
char16_t UnitFromAnsi(unsigned char byte);

// The byte for a UTF-16 unit, as the system's conversion gives it: '?' where it has none.
char AnsiFromUnit(char16_t unit);

}  // namespace platform
