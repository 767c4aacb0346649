// Character-set conversion, line breaking, the date text and the reading
// of stored numbers.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "GbkText.h"
#include "Tools.h"
#include "base/Log.h"

TEST(Tools, ConvertsBetweenUtf8AndGbk) {
    EXPECT_EQ(Tools::u2a("无"), gbk::WU);
    EXPECT_EQ(Tools::a2u(gbk::WU), "无");
    EXPECT_EQ(Tools::u2a("abc 123"), "abc 123");
    EXPECT_EQ(Tools::a2u(""), "");
    const std::string mixed = "第12关：沙海迷城";
    EXPECT_EQ(Tools::a2u(Tools::u2a(mixed.c_str()).c_str()), mixed);
    EXPECT_EQ(Tools::u2a(mixed.c_str()).size(), 2u + 2u + 2u * 6u);  // digits stay single bytes

    // GBK's single byte 0x80 is the euro sign: three UTF-8 bytes for one.
    EXPECT_EQ(Tools::a2u("\x80"), "€");
    EXPECT_EQ(Tools::a2u(std::string(45, '\x80').c_str()).size(), 3u * 45u);
    EXPECT_EQ(Tools::a2u((std::string(gbk::WU) + "\x80\x80\x80").c_str()), "无€€€");

    // Failures give the empty text, with nothing of a partial conversion.
    EXPECT_EQ(Tools::u2a("ok\xFF"), "");                    // not UTF-8
    EXPECT_EQ(Tools::u2a("\xE2\x82"), "");                  // cut UTF-8 character
    EXPECT_EQ(Tools::a2u((std::string(gbk::WU) + "\xCD").c_str()), "");  // cut GBK character
    EXPECT_EQ(Tools::u2a("\xF0\x9F\x98\x80"), "");          // no GBK form
}

TEST(Tools, CodeConvertReportsFailureAndKeepsConvertedBytes) {
    char in[] = "ab\xFF";
    char out[16];
    char from[] = "utf-8";
    char to[] = "gbk";
    EXPECT_EQ(Tools::code_convert(from, to, in, 3, out, sizeof out), -1);
    EXPECT_STREQ(out, "ab");
    char unknown[] = "no-such-charset";
    EXPECT_EQ(Tools::code_convert(unknown, to, in, 2, out, sizeof out), -1);
    char tooSmall[2];
    char wide[] = "无无";
    EXPECT_EQ(Tools::code_convert(from, to, wide, 6, tooSmall, sizeof tooSmall), -1);
}

TEST(Tools, LineFeedCutsByBytesOnTheCharactersOfTheGivenEncoding) {
    const std::string wu = gbk::WU;  // one double-byte character
    const std::string four = wu + wu + wu + wu;
    using Cut = std::string (*)(std::string, int);
    const Cut gbkCut = &Tools::lineFeed;
    const Cut utf8Cut = &Tools::lineFeedUtf8;
    struct Case {
        const char* name;
        Cut cut;
        std::string text;
        int width;
        std::string expected;
    } cases[] = {
        {"empty", gbkCut, "", 5, ""},
        {"shorter than the width", gbkCut, "abc", 5, "abc"},
        {"exactly the width", gbkCut, "abcde", 5, "abcde\n"},
        {"twice the width", gbkCut, "abcdefghij", 5, "abcde\nfghij\n"},
        {"ragged end", gbkCut, "abcdefg", 3, "abc\ndef\ng"},
        {"negative width", gbkCut, "abcdef", -2, "abcdef"},
        {"zero width", gbkCut, "abcdef", 0, "abcdef"},
        {"GBK at an even width", gbkCut, four, 4, wu + wu + "\n" + wu + wu + "\n"},
        {"GBK at an odd width keeps characters", gbkCut, four, 3, wu + "\n" + wu + "\n" + wu + "\n" + wu},
        {"ASCII shifts the cut", gbkCut, "a" + wu + wu, 4, "a" + wu + "\n" + wu},
        {"width 1 still moves on", gbkCut, wu + "a", 1, wu + "\na\n"},
        // GBK bytes that also form valid UTF-8 are still cut as GBK.
        {"GBK that looks like UTF-8", gbkCut, "\xE1\x80\x81\xE1\x81\x80", 2,
         "\xE1\x80\n\x81\xE1\n\x81\x80\n"},
        {"GBK that looks like UTF-8, width 3", gbkCut, "\xE1\x80\x81\xE1\x81\x80", 3,
         "\xE1\x80\n\x81\xE1\n\x81\x80"},
        // UTF-8 texts (the dialog's messages) are cut on their characters:
        // the map's enter message breaks after "关吗？" at its length - 21.
        {"UTF-8 message", utf8Cut, "确定要进入第5关吗？瓷砖将会重置。", 28, "确定要进入第5关吗？\n瓷砖将会重置。"},
        {"UTF-8 message, two digits", utf8Cut, "确定要进入第12关吗？瓷砖将会重置。", 29,
         "确定要进入第12关吗？\n瓷砖将会重置。"},
        {"UTF-8 at a width between characters", utf8Cut, "一二三", 4, "一\n二\n三"},
        {"UTF-8 of the GBK bytes above", utf8Cut, "\xE1\x80\x81\xE1\x81\x80", 2,
         "\xE1\x80\x81\n\xE1\x81\x80\n"},
        {"UTF-8 with stray and cut bytes", utf8Cut, "a\xFF\xE4\xB8", 2, "a\xFF\n\xE4\xB8\n"},
        {"UTF-8, negative width", utf8Cut, "一二", -1, "一二"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cut(c.text, c.width), c.expected) << c.name;
    }
    // A text with a single ASCII byte: a plain byte cut at 20 would split a
    // character; every line here converts back whole.
    const std::string skill = Tools::u2a("清除数值小于2的所有方块和空白块");
    std::stringstream lines(Tools::lineFeed(skill, 20));
    std::string line, joined;
    while (std::getline(lines, line)) {
        EXPECT_NE(Tools::a2u(line.c_str()), "") << "line " << joined.size();
        joined += line;
    }
    EXPECT_EQ(joined, skill);

    eng::LogCapture log;
    Tools::lineFeed("abcdefg", 3);
    EXPECT_TRUE(log.contains("7"));
}

TEST(Tools, CurrentDateIsEightDigits) {
    eng::LogCapture log;
    const std::string today = Tools::getcurrTime();
    EXPECT_TRUE(std::regex_match(today, std::regex("20[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])")))
        << today;
    EXPECT_TRUE(log.contains("year = " + today.substr(0, 4)));
    EXPECT_TRUE(log.contains(today));
}

// Stored numbers read as atoi reads them, held within the int range where
// atoi is undefined.
TEST(Tools, StoredNumbersAreReadAsAtoiWithinTheIntRange) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"12", 12},
        {"  -7 knives", -7},
        {"\t+5", 5},
        {"3.9", 3},
        {"1e5", 1},
        {"0x10", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tools::storedInt(c.first), c.second) << '"' << c.first << '"';
        EXPECT_EQ(Tools::storedInt(std::string(c.first)), c.second) << '"' << c.first << '"';
    }
    EXPECT_EQ(Tools::storedInt(static_cast<const char*>(nullptr)), 0);
}
