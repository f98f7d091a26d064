/*
 * Formats messages into one static buffer and sends them to a log file and to standard output.
 * Opening the log asks the shell for the documents folder, appends the fixed log path, creates the
 * directories on the way and takes the first name that can be opened. Each failure leaves the file
 * handle null, and messages then reach standard output alone, so logging works before and without
 * a successful open.
 */
#include "plugin/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr const char* kLogPathUnderDocuments = "\\My Games\\Fallout4\\F4SE\\Zephyrlens.log";
constexpr int kNumberedFallbackNames = 5;  // Zephyrlens.log0 .. Zephyrlens.log4
constexpr std::size_t kNumberedPathSize = 1024;
constexpr std::size_t kMessageSize = 8192;

std::FILE* g_logFile = nullptr;
char g_message[kMessageSize];

// Every directory along the path, each prefix that ends before a separator.
void CreateDirectoriesAlong(char* path) {
    // Cuts the path in place at each separator and then puts it back: "C:\a\b.log" tries "C:",
    // then "C:\a". The file name has no separator after it, so it never becomes a directory.
    for (char* cursor = path; *cursor != '\0'; ++cursor) {
        if (*cursor == '\\' || *cursor == '/') {
            const char separator = *cursor;
            *cursor = '\0';
            platform::CreateDirectoryIgnoringErrors(path);
            *cursor = separator;
        }
    }
}

// The log name itself, else the numbered names in turn: another process may hold the log open.
std::FILE* OpenFirstFreeName(const char* path) {
    if (std::FILE* file = platform::OpenDenyWrite(path)) {
        return file;
    }
    char numbered[kNumberedPathSize];
    for (int suffix = 0; suffix < kNumberedFallbackNames; ++suffix) {
        // Cannot be cut: the caller's path has at most 259 characters, and the suffix adds one
        // digit.
        std::snprintf(numbered, sizeof numbered, "%s%d", path, suffix);
        if (std::FILE* file = platform::OpenDenyWrite(numbered)) {
            return file;
        }
    }
    return nullptr;
}

}  // namespace

void OpenLogFile() noexcept {
    char folder[platform::kMaxPath] = {};
    const long result =
        platform::GetFolderPath(platform::kDocumentsFolderId | platform::kFolderFlagCreate, folder);
    if (result < 0) {
        LogMessage("SHGetFolderPath %08X failed (result = %08X lasterr = %08X)",
                   static_cast<unsigned>(platform::kDocumentsFolderId),
                   static_cast<unsigned>(result), platform::LastErrorCode());
        return;
    }
    char path[platform::kMaxPath];
    const int length = std::snprintf(path, sizeof path, "%s%s", folder, kLogPathUnderDocuments);
    // snprintf returns the length the whole text needs. The fixed part has 38 characters, so a
    // folder of 221 fits (259 plus the terminator) and one of 222 is refused.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        // A cut path would name some other file; run without a log file instead.
        LogMessage("log path too long, logging to standard output only");
        return;
    }
    CreateDirectoriesAlong(path);
    g_logFile = OpenFirstFreeName(path);
}

void LogMessage(const char* format, ...) noexcept {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(g_message, sizeof g_message, format, arguments);
    va_end(arguments);

    if (g_logFile != nullptr) {
        // fputs takes the finished text literally, so a percent sign that came in through an
        // argument is not read as a format again.
        std::fputs(g_message, g_logFile);
        // Flushed at once, so the text has left the process's buffer if the game crashes next.
        std::fflush(g_logFile);
        std::fputc('\n', g_logFile);
        std::fflush(g_logFile);
    }
    std::fputs(g_message, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
