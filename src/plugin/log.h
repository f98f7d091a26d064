#pragma once
// The plugin's log: one line per message, no timestamp or prefix, echoed to standard output.

#if defined(__GNUC__)
#define ZL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZL_PRINTF_FORMAT(fmt, args)
#endif

// Opens the log file under the user's documents folder (or a numbered fallback name). Called
// once, at the start of the plugin's query.
void OpenLogFile() noexcept;

// Formats printf-style (at most 8191 characters; longer text is cut), writes the text and a line
// break to the log file, flushing each, and echoes the text to standard output.
void LogMessage(const char* format, ...) noexcept ZL_PRINTF_FORMAT(1, 2);
