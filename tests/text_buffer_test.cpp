// The line buffer of the native calls: 260 bytes, so a line keeps at most 259 characters and a
// longer one is cut there. Under the sanitizers a write past the buffer stops the test.

#include "inspector/text_buffer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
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

// The buffer writes the plain directives itself and leaves the others to the C library: either
// way a line must read as the C library writes it, cut included.
TEST(TextBuffer, WritesEveryLineAsTheCLibraryDoes) {
    const std::string name259(259, 'n');
    const std::string name250(250, 'm');
    const std::string name257(257, 'k');
    TextBuffer buffer;
    char expected[TextBuffer::kSize];
    const auto check = [&](const char* line, int written) {
        ASSERT_GE(written, 0);
        EXPECT_STREQ(line, expected);
    };
    // Plain directives between literal text.
    check(buffer.Format("%s: %s", "name", "Wasteland Drifter"),
          std::snprintf(expected, sizeof expected, "%s: %s", "name", "Wasteland Drifter"));
    check(buffer.Format("%s: %s", "", ""),
          std::snprintf(expected, sizeof expected, "%s: %s", "", ""));
    check(buffer.Format("%s >", "POSITION"),
          std::snprintf(expected, sizeof expected, "%s >", "POSITION"));
    check(buffer.Format("%s(%d) >", "perks", 300),
          std::snprintf(expected, sizeof expected, "%s(%d) >", "perks", 300));
    for (const int number : {0, 7, -1, 10, -10, 255, 65535, INT_MAX, INT_MIN}) {
        check(buffer.Format("%s: %d", "level", number),
              std::snprintf(expected, sizeof expected, "%s: %d", "level", number));
        check(buffer.Format("%s: %d/%d", "health", number, -number / 2),
              std::snprintf(expected, sizeof expected, "%s: %d/%d", "health", number, -number / 2));
    }
    for (const unsigned id : {0u, 0x14u, 0xA07u, 0x0010C3F1u, 0xFE001ABCu, 0xFFFFFFFFu}) {
        check(buffer.Format("%s: %08X", "ID", id),
              std::snprintf(expected, sizeof expected, "%s: %08X", "ID", id));
        check(buffer.Format("%08X", id), std::snprintf(expected, sizeof expected, "%08X", id));
    }
    check(buffer.Format("100%% %s", "done"),
          std::snprintf(expected, sizeof expected, "100%% %s", "done"));
    // A text that holds directives is a value, never a format.
    check(buffer.Format("%s: %s", "%s%n%08X", "%d%%"),
          std::snprintf(expected, sizeof expected, "%s: %s", "%s%n%08X", "%d%%"));
    // Cut at 259 characters inside a name, a number and a form ID.
    check(buffer.Format("%s", name259.c_str()),
          std::snprintf(expected, sizeof expected, "%s", name259.c_str()));
    check(buffer.Format("%s: %s", name257.c_str(), "x"),
          std::snprintf(expected, sizeof expected, "%s: %s", name257.c_str(), "x"));
    check(buffer.Format("%s: %d", name250.c_str(), -123456789),
          std::snprintf(expected, sizeof expected, "%s: %d", name250.c_str(), -123456789));
    check(buffer.Format("%s: %08X", name250.c_str(), 0xABCDEF12u),
          std::snprintf(expected, sizeof expected, "%s: %08X", name250.c_str(), 0xABCDEF12u));
    check(buffer.Format("%s(%d) >", name257.c_str(), 42),
          std::snprintf(expected, sizeof expected, "%s(%d) >", name257.c_str(), 42));
    // Directives the buffer leaves to the C library, alone and beside plain ones.
    check(buffer.Format("%s: %.2f", "weight", 2.125),
          std::snprintf(expected, sizeof expected, "%s: %.2f", "weight", 2.125));
    check(buffer.Format("%s: %d.00", "value", 66),
          std::snprintf(expected, sizeof expected, "%s: %d.00", "value", 66));
    check(buffer.Format("%s: 0x%llX", "memory", 0x7FF6A1B2C3D4ull),
          std::snprintf(expected, sizeof expected, "%s: 0x%llX", "memory", 0x7FF6A1B2C3D4ull));
    check(buffer.Format("%016llX", 0x1234ull),
          std::snprintf(expected, sizeof expected, "%016llX", 0x1234ull));
    check(buffer.Format("%s: %.2f", name250.c_str(), -1234.5678),
          std::snprintf(expected, sizeof expected, "%s: %.2f", name250.c_str(), -1234.5678));
}

}  // namespace
