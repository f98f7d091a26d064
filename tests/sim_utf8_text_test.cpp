// How the simulated movie reads the strings it is handed: whether they are UTF-8, and what it
// shows for them, one U+FFFD for each maximal part of a sequence that cannot be completed.

#include <gtest/gtest.h>

#include <string>

#include "ui/utf8_text.h"

namespace {

// '*' in `shown` stands for U+FFFD, so that each row shows where the replacements fall.
std::string WithReplacements(std::string shown) {
    // Each pass searches from the start again. The loop ends because the three bytes put in
    // contain no '*': "a***z" takes three passes and comes out as eleven bytes. A row can
    // therefore not expect a literal asterisk.
    for (std::size_t at; (at = shown.find('*')) != std::string::npos;) {
        shown.replace(at, 1, "\xEF\xBF\xBD");
    }
    return shown;
}

TEST(Utf8TextTest, EachSequenceIsWellFormedOrShownAsItsMaximalBrokenParts) {
    const struct {
        const char* what;
        // Built from a literal up to its first zero byte, so a row cannot test U+0000 this way. A
        // hex escape takes in every hex digit after it, which is why an 'A' behind a byte is
        // written \x41, while the 'r' in "W\xFCrde" can stand as it is.
        std::string bytes;
        bool utf8;
        // For a well-formed row this repeats the bytes, since the text must come through
        // unchanged.
        const char* shown;
    } cases[] = {
        {"ASCII", "Name: ok", true, "Name: ok"},
        {"empty", "", true, ""},
        {"two bytes, lowest and highest", "\xC2\x80 \xDF\xBF", true, "\xC2\x80 \xDF\xBF"},
        {"two bytes, overlong", "\xC0\xAF\xC1\xBF", false, "****"},
        {"three bytes, lowest after E0", "\xE0\xA0\x80", true, "\xE0\xA0\x80"},
        {"three bytes, overlong under E0", "a\xE0\x80\x80z", false, "a***z"},
        {"three bytes, overlong at E0 9F", "\xE0\x9F\xBF", false, "***"},
        {"three bytes, from E1 on any continuation", "\xE1\x80\x80\xEF\xBF\xBF", true,
         "\xE1\x80\x80\xEF\xBF\xBF"},
        {"three bytes, the last before the surrogates", "\xED\x9F\xBF", true, "\xED\x9F\xBF"},
        {"three bytes, a surrogate", "\xED\xA0\x80", false, "***"},
        {"third byte ASCII", "\xE2\x82\x41", false, "*A"},
        {"third byte a lead byte", "\xE2\x82\xC3\xBC", false, "*\xC3\xBC"},
        {"four bytes, lowest after F0", "\xF0\x90\x80\x80", true, "\xF0\x90\x80\x80"},
        {"four bytes, overlong under F0", "\xF0\x80\x80\x80", false, "****"},
        {"four bytes, overlong at F0 8F", "\xF0\x8F\xBF\xBF", false, "****"},
        {"four bytes, from F1 on any continuation", "\xF1\x80\x80\x80\xF3\xBF\xBF\xBF", true,
         "\xF1\x80\x80\x80\xF3\xBF\xBF\xBF"},
        {"four bytes, U+10FFFF", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
        {"four bytes, above U+10FFFF at F4 90", "\xF4\x90\x80\x80", false, "****"},
        {"four bytes, above U+10FFFF at F4 BF", "\xF4\xBF\xBF\xBF", false, "****"},
        {"lead byte F5", "\xF5\x80\x80\x80", false, "****"},
        {"lead byte F7", "\xF7\xBF\xBF\xBF", false, "****"},
        {"lead bytes F8 and FF", "\xF8\xFF", false, "**"},
        {"third of four bytes ASCII", "\xF0\x9F\x41", false, "*A"},
        {"fourth byte ASCII", "\xF0\x9F\x98\x41", false, "*A"},
        {"fourth byte a lead byte", "\xF0\x9F\x98\xF0\x9F\x98\x80", false, "*\xF0\x9F\x98\x80"},
        {"cut short at the end", "ok\xF0\x9F\x98", false, "ok*"},
        {"a lone continuation byte", "a\x80z", false, "a*z"},
        {"code page 1252 text", "W\xFCrde", false, "W*rde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two answers are checked apart, so a row can fail on either one.
        EXPECT_EQ(sim::IsUtf8(c.bytes), c.utf8);
        // The number of replacements is the point. E2 82 could still have become a character, so
        // with a 41 behind it the two bytes give one replacement and the A survives. 80 can never
        // follow E0, so E0 80 80 gives three.
        EXPECT_EQ(sim::ShownUtf8(c.bytes), WithReplacements(c.shown));
    }
}

}  // namespace
