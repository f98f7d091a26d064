// The line buffer of the native calls: 260 bytes, so a line keeps at most 259 characters and a
// longer one is cut there. Under the sanitizers a write past the buffer stops the test.

#include "inspector/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using inspector::TextBuffer;

struct LineCase {
    std::size_t textLength;
    std::size_t expectedLength;
};

TEST(TextBuffer, KeepsAtMost259CharactersOfALine) {
    const LineCase cases[] = {
        {0, 0}, {1, 1}, {258, 258}, {259, 259}, {260, 259}, {261, 259}, {5000, 259},
    };
    TextBuffer buffer;
    for (const auto& [textLength, expectedLength] : cases) {
        std::string text;
        for (std::size_t i = 0; i < textLength; ++i) {
            text.push_back(static_cast<char>('a' + i % 26));
        }
        const char* line = buffer.Format("%s", text.c_str());

        ASSERT_EQ(std::strlen(line), expectedLength) << "a line of " << textLength;
        EXPECT_EQ(std::string(line), text.substr(0, expectedLength)) << "a line of " << textLength;
    }
}

// The cut falls on the formatted text, whatever its pieces: here inside the number.
TEST(TextBuffer, CutsTheFormattedTextNotTheArguments) {
    TextBuffer buffer;
    const std::string name(255, 'n');

    const std::string line = buffer.Format("%s=%d", name.c_str(), 123456);

    EXPECT_EQ(line, name + "=123");
}

}  // namespace
