/*
 * Splits a translation text into keys and values with their line numbers, and reads a file's raw
 * bytes.
 */
#include "key_lines.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::vector<KeyLine> KeyLines(std::string_view text) {
    std::vector<KeyLine> lines;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before any line is skipped, so the numbers match the file despite comments and
        // blank lines.
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == ';' || line.front() == '[') {
            continue;
        }
        const std::size_t equals = line.find('=');
        // Only the first '=' splits: "A=b=c" gives "A" and "b=c". Without one, `equals` is npos
        // and substr takes the whole line as the key.
        lines.push_back({std::string(line.substr(0, equals)),
                         equals == std::string_view::npos ? std::string()
                                                          : std::string(line.substr(equals + 1)),
                         number});
    }
    return lines;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
