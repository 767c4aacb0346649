// Outside texts: the cut on a UTF-8 character boundary and the bounded,
// escaped quote a log line gives them.
#include <gtest/gtest.h>

#include <string>

#include "base/Text.h"

using namespace eng;

TEST(Text, PrefixEndsOnACharacterBoundary) {
    const std::string zhong = "\xE4\xB8\xAD";         // 中, three bytes
    const std::string grin = "\xF0\x9F\x98\x80";      // four bytes
    struct Case {
        std::string text;
        std::size_t maxBytes, length;
    };
    const Case cases[] = {
        {"abc", 5, 3},                    // short enough: whole
        {"abc", 2, 2},
        {"abc", 0, 0},
        {zhong + zhong, 6, 6},
        {zhong + zhong, 5, 3},            // the second character would straddle
        {zhong + zhong, 4, 3},
        {zhong + zhong, 3, 3},
        {zhong + zhong, 2, 0},
        {"a" + grin, 4, 1},
        {"a" + grin, 2, 1},
        {"a" + grin + "b", 5, 5},
        {"\x80\x80\x80\x80\x80", 3, 3},  // stray continuation bytes are characters of their own
        {"\xE4" "ab", 1, 1},              // a lead byte of no sequence likewise
        {"\xE4\xB8" "a", 1, 1},           // a sequence broken before its end
        {"\xC0\x80" "a", 1, 1},           // an overlong lead is no lead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.text) + " / " + std::to_string(c.maxBytes));
        EXPECT_EQ(utf8PrefixLength(c.text, c.maxBytes), c.length);
        EXPECT_EQ(utf8Prefix(c.text, c.maxBytes), c.text.substr(0, c.length));
    }
    EXPECT_EQ(utf8SequenceLength(zhong, 0), 3u);
    EXPECT_EQ(utf8SequenceLength(zhong, 1), 0u);
    EXPECT_EQ(utf8SequenceLength(grin.substr(0, 3), 0), 0u);
}

TEST(Text, LogQuoteKeepsTwoHundredBytesEscapedAndNamesTheLength) {
    const std::string zhong = "\xE4\xB8\xAD";
    struct Case {
        std::string text, quoted;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {std::string("a\0b\x1f\x7f\n", 6), "a\\x00b\\x1F\\x7F\\x0A"},
        {std::string(200, 'x'), std::string(200, 'x')},
        {std::string(201, 'x'), std::string(200, 'x') + "... (201 bytes)"},
        {std::string(600000, 'x'), std::string(200, 'x') + "... (600000 bytes)"},
        // 中 at bytes 199..201 would straddle the cut: it goes whole.
        {std::string(199, 'x') + zhong, std::string(199, 'x') + "... (202 bytes)"},
        {std::string(197, 'x') + zhong + "y", std::string(197, 'x') + zhong + "... (201 bytes)"},
        // Control bytes count as the bytes they are and are escaped.
        {std::string(300, '\n'), [] {
             std::string s;
             for (int i = 0; i < 200; ++i) s += "\\x0A";
             return s + "... (300 bytes)";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(logQuote(c.text), c.quoted);
    }
}
