#pragma once
// Sends standard output nowhere for a while: the plugin's log also goes there, line by line, and
// would mix with the benchmark's table.

#include <unistd.h>

#include <cstdio>

namespace bench {

class QuietStandardOutput {
public:
    QuietStandardOutput() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        if (std::FILE* sink = std::fopen("/dev/null", "w")) {
            dup2(fileno(sink), STDOUT_FILENO);
            std::fclose(sink);
        }
    }
    ~QuietStandardOutput() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

private:
    int saved_ = -1;
};

}  // namespace bench
