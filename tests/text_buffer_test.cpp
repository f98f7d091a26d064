// The line buffer of the native calls: 260 bytes, so a line keeps at most 259 characters and a
// longer one is cut there. Under the sanitizers a write past the buffer stops the test. The
// Windows build runs these too, under wine, against MinGW's printf.

#include "inspector/text_buffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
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
    // Neighbours of "%.2f" that are not it.
    check(buffer.Format("%s: %.3f", "speed", 2.0625),
          std::snprintf(expected, sizeof expected, "%s: %.3f", "speed", 2.0625));
    check(buffer.Format("%s: %.20f", "speed", 0.1),
          std::snprintf(expected, sizeof expected, "%s: %.20f", "speed", 0.1));
    check(buffer.Format("%s: %8.2f", "speed", -2.5),
          std::snprintf(expected, sizeof expected, "%s: %8.2f", "speed", -2.5));
    check(buffer.Format("%s: %.2e", "speed", 12345.678),
          std::snprintf(expected, sizeof expected, "%s: %.2e", "speed", 12345.678));
    check(buffer.Format("%s: %.2lf", "speed", 0.125),
          std::snprintf(expected, sizeof expected, "%s: %.2lf", "speed", 0.125));
}

// "%.2f" as the C library writes it, except a NaN: "nan" whatever its sign on both systems
// (glibc writes "-nan" for a negative one, MinGW's printf "nan").
std::string CLibraryLine(const std::string& before, double value, const char* after) {
    char line[TextBuffer::kSize];
    if (std::isnan(value)) {
        std::snprintf(line, sizeof line, "%s%s%s", before.c_str(), "nan", after);
    } else {
        std::snprintf(line, sizeof line, "%s%.2f%s", before.c_str(), value, after);
    }
    return line;
}

std::string CLibraryPair(double first, double second) {
    char line[TextBuffer::kSize];
    if (std::isnan(first)) {
        std::snprintf(line, sizeof line, "%s/%s", "nan", "nan");
    } else {
        std::snprintf(line, sizeof line, "%.2f/%.2f", first, second);
    }
    return line;
}

std::string Describe(double value) {
    char text[80];
    std::snprintf(text, sizeof text, "%a (bits %016llX)", value,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return text;
}

// Lengths of the text before the value that put the cut at 259 characters before, inside and
// after the number.
const std::size_t kLengthsBefore[] = {0, 1, 7, 240, 250, 254, 255, 256, 257, 258, 259, 260, 300};

// Checks one value in the line shapes the plugin uses and with the cut in every place; says
// whether all matched.
bool WritesAsTheCLibrary(TextBuffer& buffer, double value) {
    bool same = true;
    const auto expectSame = [&](const std::string& line, const std::string& expected,
                                const std::string& where) {
        if (line != expected) {
            ADD_FAILURE() << Describe(value) << " " << where << ": wrote \"" << line
                          << "\", the C library \"" << expected << "\"";
            same = false;
        }
    };
    expectSame(buffer.Format("%.2f", value), CLibraryLine("", value, ""), "alone");
    expectSame(buffer.Format("%s: %.2f", "Weight", value), CLibraryLine("Weight: ", value, ""),
               "after a label");
    expectSame(buffer.Format("%.2f/%.2f", value, -value), CLibraryPair(value, -value),
               "beside its negation");
    for (const std::size_t length : kLengthsBefore) {
        const std::string before(length, 'w');
        expectSame(buffer.Format("%s%.2f >", before.c_str(), value),
                   CLibraryLine(before, value, " >"),
                   "after " + std::to_string(length) + " characters");
    }
    return same;
}

struct FixedCase {
    const char* what;
    double value;
};

TEST(TextBuffer, WritesFixedPointAsTheCLibraryDoes) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const FixedCase cases[] = {
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"rounds to negative zero", -0.001},
        {"just below the half of -0.01", std::nextafter(-0.005, 0.0)},
        {"-0.005, above the half in binary", -0.005},
        {"0.125, a half: down to even", 0.125},
        {"0.375, a half: up to even", 0.375},
        {"0.625, a half: down to even", 0.625},
        {"0.875, a half: up to even", 0.875},
        {"-0.125, a half: down to even", -0.125},
        {"2.675, below the half in binary", 2.675},
        {"1.005, below the half in binary", 1.005},
        {"0.005, above the half in binary", 0.005},
        {"carries into a new digit", 99.995},
        {"carries into a new digit, negative", -999.996},
        {"a half near 2^49", 562949953421312.125},
        {"a half near 2^49, up to even", 562949953421312.375},
        {"2^53", 9007199254740992.0},
        {"1e22, the last exact power of ten", 1e22},
        {"1e23, not exact", 1e23},
        {"a float's 0.1", static_cast<double>(0.1f)},
        {"a third", 1.0 / 3.0},
        {"a game position", -70321.8125},
        {"the largest double", kMax},
        {"the most negative double", -kMax},
        {"the smallest normal", std::numeric_limits<double>::min()},
        {"the smallest subnormal", -std::numeric_limits<double>::denorm_min()},
        {"infinity", kInfinity},
        {"negative infinity", -kInfinity},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"negative NaN", -std::numeric_limits<double>::quiet_NaN()},
    };
    TextBuffer buffer;
    for (const auto& [what, value] : cases) {
        EXPECT_TRUE(WritesAsTheCLibrary(buffer, value)) << what;
    }
}

TEST(TextBuffer, WritesEveryNaNAsNan) {
    const double quiet = std::numeric_limits<double>::quiet_NaN();
    const double nans[] = {quiet, -quiet, std::numeric_limits<double>::signaling_NaN(),
                           std::bit_cast<double>(0xFFF0000000000001ull),
                           std::bit_cast<double>(0xFFFFFFFFFFFFFFFFull)};
    TextBuffer buffer;
    for (const double nan : nans) {
        EXPECT_STREQ(buffer.Format("%s: %.2f", "Speed", nan), "Speed: nan") << Describe(nan);
    }
}

// Doubles from a seeded generator: any bit pattern (subnormals, huge and tiny values, NaNs and
// infinities among them), values of the sizes the game's numbers take, and values at and beside
// the halves between two outputs.
class DoubleSource {
public:
    explicit DoubleSource(std::uint64_t seed) : random_(seed) {}

    double Next() {
        switch (random_() % 5) {
            case 0:
                return std::bit_cast<double>(random_());
            case 1: {  // a subnormal
                const std::uint64_t sign = random_() & 0x8000000000000000ull;
                return std::bit_cast<double>(sign | (random_() & 0x000FFFFFFFFFFFFFull));
            }
            case 2:
                return Ordinary();
            case 3:
                return NearAHalf();
            default:
                return ExactHalf();
        }
    }

private:
    // Within a few hundredths to a few billions, either sign.
    double Ordinary() {
        const int exponent = static_cast<int>(random_() % 40) - 8;
        const double fraction = static_cast<double>(random_() >> 11) * 0x1p-53;
        const double value = std::ldexp(1.0 + fraction, exponent);
        return random_() % 2 == 0 ? value : -value;
    }
    // k.xx5 and its neighbours: the double nearest the decimal half lies on either side of it.
    double NearAHalf() {
        const std::uint64_t scale = std::uint64_t{1} << (random_() % 50);
        const double cents = static_cast<double>(random_() % (scale * 100));
        double value = (cents + 0.5) / 100.0;
        switch (random_() % 3) {
            case 0:
                value = std::nextafter(value, 0.0);
                break;
            case 1:
                value = std::nextafter(value, 1e300);
                break;
            default:
                break;
        }
        return random_() % 2 == 0 ? value : -value;
    }
    // An odd number of eighths: the only doubles that lie exactly half-way between two outputs.
    double ExactHalf() {
        const std::uint64_t eighths = (random_() % (std::uint64_t{1} << 50)) * 2 + 1;
        const double value = std::ldexp(static_cast<double>(eighths), -3);
        return random_() % 2 == 0 ? value : -value;
    }

    std::mt19937_64 random_;
};

TEST(TextBuffer, WritesRandomDoublesAsTheCLibraryDoes) {
    const std::uint64_t seed = 20261216;
    DoubleSource source(seed);
    TextBuffer buffer;
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        failures += WritesAsTheCLibrary(buffer, source.Next()) ? 0 : 1;
    }
    EXPECT_EQ(failures, 0) << "seed " << seed;
}

}  // namespace
