// Text table lookups, on the shipped table and on broken ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ChineseRead.h"
#include "base/Log.h"
#include "base/FileUtils.h"

namespace {

// The keys the game looks up.
const char* const kKeys[] = {
    "shiyongjineng", "xiangxi", "yingxiongliebiao", "quxiao", "genhuanyingxiong", "dakai",
    "xiaomie", "haidengyixia", "shengli", "maoxiankaishi", "bushu", "quvenkayingdao1",
    "quvenkayingdao2", "dianjishangshengyiceng", "dianjigongji", "daji", "jingyan", "quvenka",
    "xinchengjiu", "rankinglock", "rankingnettip1", "rankingnettip2", "nickme",
    "rankinghighestscore",
};

// Points the asset search at a directory holding a text table of our own.
class BrokenTable : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-words-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        saved = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->setSearchPaths({dir + "/"});
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setSearchPaths(saved);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& text) { std::ofstream(dir + "/ChineseWords.xml") << text; }

    std::string dir;
    std::vector<std::string> saved;
};

}  // namespace

TEST(ChineseRead, ShippedTableHoldsEveryKey) {
    ChineseRead* words = ChineseRead::getInstance();
    EXPECT_EQ(words, ChineseRead::getInstance());
    for (const char* key : kKeys) EXPECT_NE(words->ChineseWord(key), "") << key;
    EXPECT_EQ(words->ChineseWord("shengli"), "胜利");
    EXPECT_EQ(words->ChineseWord("quxiao"), "取消");
}

// Every key the game's code looks up (literal keys passed to ChineseWord)
// has a text in the shipped table.
TEST(ChineseRead, EveryKeyTheCodeUsesIsInTheShippedTable) {
    const std::regex call("ChineseWord\\(\\s*\"([A-Za-z0-9_]+)\"");
    ASSERT_TRUE(std::regex_search(std::string("words->ChineseWord( \"quxiao\")"), call));
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(TORVANE_SOURCE_DIR) + "/Classes")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            const std::string key = (*it)[1];
            EXPECT_NE(ChineseRead::getInstance()->ChineseWord(key.c_str()), "")
                << key << " in " << entry.path();
            ++found;
        }
    }
    RecordProperty("keys_in_code", found);
    // Finding none means the scan looks in the wrong place or the calls
    // changed their form: the test would pass without testing anything.
    EXPECT_GT(found, 0) << "no ChineseWord call with a literal key under Classes/";
}

TEST(ChineseRead, MissingKeyGivesEmptyTextAndIsLogged) {
    eng::LogCapture log;
    EXPECT_EQ(ChineseRead::getInstance()->ChineseWord("no_such_key"), "");
    EXPECT_TRUE(log.contains("no_such_key"));
}

TEST_F(BrokenTable, EveryLookupIsEmpty) {
    const std::string cases[] = {
        "",  // no file at all
        "<plist version=\"1.0\"><array><dict><key>quxiao</key>",  // malformed
        "<plist version=\"1.0\"><array></array></plist>",         // no element 0
        "<plist version=\"1.0\"><dict><key>quxiao</key><string>x</string></dict></plist>",
        "<plist version=\"1.0\"><array><string>x</string></array></plist>",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (i > 0) write(cases[i]);
        EXPECT_EQ(ChineseRead::getInstance()->ChineseWord("quxiao"), "") << i;
    }
    // Read anew on every call: a fixed file is picked up at once.
    write("<plist version=\"1.0\"><array><dict><key>quxiao</key><string>取消</string></dict>"
          "</array></plist>");
    EXPECT_EQ(ChineseRead::getInstance()->ChineseWord("quxiao"), "取消");
}
