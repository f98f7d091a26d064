#pragma once
// Windows paths as the plugin writes them ('\' separators) turned into paths this system opens.

#include <string>

namespace platform {

inline std::string NativePath(const char* path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    return native;
}

}  // namespace platform
