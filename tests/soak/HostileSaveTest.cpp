// Edited saves through the real program: texts far longer than any screen
// shows and numbers beyond the int range, each played to the screen that
// shows them. Every run ends normally, with no sanitizer report (CI runs
// this build under ASan and UBSan), a bounded peak of memory and a bounded
// log: long texts are drawn cut, numbers are held, and the log quotes at
// most 200 bytes of a stored text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "SoakSupport.h"

namespace {

// What a run may take at most: resident memory, and log.
constexpr long kPeakKilobytes = 300 * 1024;
constexpr std::uintmax_t kLogBytes = 1 << 20;

// Under AddressSanitizer a freed block waits in a quarantine (256 MB by
// default) before it is reused, and the peak would count it; the runs hold
// it at 16 MB, so that the bound measures what the game itself keeps.
std::vector<std::string> environment() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return {"ASAN_OPTIONS=" + std::string(options && *options ? std::string(options) + ":" : "") +
            "quarantine_size_mb=16"};
}

std::string repeat(const std::string& piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// A text as an SQL literal, its quotes doubled.
std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Design points: the bottom bar's hero and achievements buttons, the up
// button, the hero list's first row; the tile of column 2, row 3 (cell
// centres lie at (85 + 130 column, 635 + 130 row)) and the open button of
// the knife offer over it.
constexpr int kHeroButton[2] = {575, 38}, kAchievementsButton[2] = {713, 38}, kUpButton[2] = {540, 505},
              kFirstHeroRow[2] = {540, 1450}, kTile[2] = {345, 1025}, kOfferOpen[2] = {365, 1133};

std::string tap(int frame, const int (&at)[2]) { return test::tapLines(frame, at[0], at[1], 2); }

// Push-ups from frame 300 on, one every 60 frames: each a move that copies
// the board into the record (one that meets a cross bomb in the top row
// may still be running when the next comes, which then does nothing).
std::string pushUps(int n) {
    std::string script;
    for (int i = 0; i < n; ++i) script += tap(300 + 60 * i, kUpButton);
    return script;
}

// A resumed board with a long boss and 20 turns: `types` sets card_type.
std::vector<std::string> resumedBoard(const std::string& types) {
    return {"update user_info set read_cards_matrix = 1, now_level_score = 1000000, now_level_turn = 20",
            "update cards_matrix set card_type = " + types + ", card_number = 1, card_box_type = 0"};
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::vector<std::string> edits;  // statements on the crafted save
    std::string script;              // touches that reach the screen
    int screenshotFrame;             // a frame on that screen after the touches; 60 more end the run
    // Log texts that show the screen was built with the value, and how many
    // times each stands in the log at least.
    std::vector<std::pair<std::string, std::size_t>> marks;
    // A query of the save after the run and the value it must give ("" for none).
    std::string query, value;
};

std::vector<Case> cases() {
    const std::string longName = repeat("关", 100000);
    const std::string heroText = repeat("英", 200000);
    const std::string achievementText = repeat("成", 20000);
    const std::string board = repeat("x", 600000);
    // Every tile alone but a tier-1 box at column 2, row 3: a tap on it
    // offers a knife to open it.
    const auto boxAmongLoneTiles = resumedBoard(
        "case when card_column = 2 and card_row = 3 then 7 else 2 + ((card_column + card_row) % 2) * 2 end");
    const std::string openTheBoxWithAKnife = tap(300, kTile) + tap(340, kOfferOpen);
    return {
        {"LevelName", {"update game_levels set level_name = " + literal(longName) + " where level_completion = 2"}, "",
         250, {{"MainScene::onStart", 1}, {"label: a text of 300000 bytes", 1}}, "", ""},
        // The texts of hero 1, shown by the hero list's first row and its detail page.
        {"HeroTexts",
         {"update game_heros set hero_name = " + literal(heroText) + ", hero_skill = " + literal(heroText) +
          ", hero_introduce = " + literal(heroText) + " where hero_uid = 1"},
         tap(300, kHeroButton) + tap(360, kFirstHeroRow), 420,
         {{"detail:1,", 1}, {"label: a text of 600000 bytes", 2}}, "", ""},
        {"AchievementTexts", {"update achievement set achieve_descript = " + literal(achievementText)},
         tap(300, kAchievementsButton), 360, {{"label: a text of 60000 bytes", 1}}, "", ""},
        // atoi made 2147483647 free knives of the first (a picture for each);
        // the bought pool pays the knife, the free count stays as it is.
        {"KnifeCountsBeyondInt",
         plus(boxAmongLoneTiles, {"update lightning set fixed_lightning = -2147483649, other_lightning = 99999999999"}),
         openTheBoxWithAKnife, 400, {{"MainScene::onStart", 1}, {"openBox", 1}},
         "select fixed_lightning || ',' || other_lightning from lightning", "-2147483649,2147483646"},
        {"KnifeCountAtTheTopOfInt",
         plus(boxAmongLoneTiles, {"update lightning set fixed_lightning = 2147483647, other_lightning = 1000000"}),
         openTheBoxWithAKnife, 400, {{"MainScene::onStart", 1}, {"openBox", 1}},
         "select fixed_lightning || ',' || other_lightning from lightning", "2147483646,1000000"},
        // The seated heroes' cool-down columns at both ends of the int range:
        // the rings, their lengths and a move's count-down (a tap on a board
        // of cranes only).
        {"HeroColumnsBeyondInt",
         plus(resumedBoard("2"),
              {"update game_heros set hero_skill_cooling = -2147483649, hero_now_grade = 2147483648, "
               "remain_skill_cooling = 2147483647 where hero_uid = 16",
               "update game_heros set hero_skill_cooling = 2147483647, hero_now_grade = -2147483649, "
               "remain_skill_cooling = 1 where hero_uid = 12",
               "update game_heros set hero_skill_cooling = 5, hero_now_grade = 1, remain_skill_cooling = 99999999999, "
               "hero_now_experience = 2147483647 where hero_uid = 9"}),
         tap(300, kTile), 360, {{"MainScene::onStart", 1}, {"have delete !!!", 1}},
         "select group_concat(remain_skill_cooling) from (select remain_skill_cooling from game_heros "
         "where hero_uid in (9, 12, 16) order by hero_uid)",
         "2147483646,0,2147483646"},
        // A saved row whose card type is no number refuses the board; one
        // whose column names no cell is logged at every copy of the board,
        // which was 600 kB a copy.
        {"UnplaceableBoardRow",
         {"update user_info set read_cards_matrix = 1",
          "update cards_matrix set card_type = " + literal(board) + " where card_uid = 1",
          "update cards_matrix set card_column = " + literal(board) + " where card_uid = 2"},
         pushUps(6), 660,
         {{"saved board not resumed: row 0 has card type \"" + std::string(200, 'x') + "... (600000 bytes)\"", 1},
          {"board copy: a saved row names no tile (" + std::string(200, 'x') + "... (600000 bytes), ", 3}},
         "", ""},
    };
}

// A case shows as its name in the test's name and messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostileSave : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(HostileSave, PlaysToTheScreenThatShowsIt) {
    const Case& c = GetParam();
    test::TempDir tmp;
    const std::string dir = soaktest::craftedDataDir(tmp);
    ASSERT_FALSE(dir.empty());
    const std::string db = dir + "/KELVData.db";
    {
        gametest::Sql sql(db);
        for (const std::string& edit : c.edits) sql.exec(edit);
    }
    const std::string script = tmp.path() + "script.txt", log = tmp.path() + "log.txt";
    const std::string shot = tmp.path() + "screen.png";
    std::ofstream(script) << c.script;
    const test::ProgramRun run = test::runProgram(
        {"--headless", "--frames", std::to_string(c.screenshotFrame + 60), "--draw-every", "5", "--data-dir", dir,
         "--log", log, "--touch-script", script, "--screenshot", std::to_string(c.screenshotFrame) + ":" + shot},
        tmp.path() + "out.txt", environment());
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 20000);
    EXPECT_FALSE(soaktest::hasSanitizerReport(run.output)) << run.output.substr(0, 20000);
    EXPECT_LT(run.peakKilobytes, kPeakKilobytes);
    EXPECT_LT(std::filesystem::file_size(log), kLogBytes);
    EXPECT_TRUE(std::filesystem::exists(shot));
    const std::string logText = test::readFile(log);
    if (!c.script.empty()) {
        EXPECT_LT(logText.find("MainScene::onStart"), logText.find("script line 1,"));
    }
    for (const auto& [mark, times] : c.marks) EXPECT_GE(test::occurrences(logText, mark), times) << mark;
    if (!c.query.empty()) {
        EXPECT_EQ(gametest::queryOne(db, c.query), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Edited, HostileSave, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A save whose 53 level names are 4 MiB each (212 MiB of texts) played from
// the start to the battle, to the map through the main menu and back to a
// new battle, which is built while the map still stands. The names are held
// once, in the game record: the peak stays under the texts plus 200 MiB,
// which holds the program itself (57 MB on these screens with the shipped
// names, 128 MB under AddressSanitizer) and the few names in flight and on
// labels; one more copy of the table, at the load or on any of these
// screens, would add 212 MiB.
TEST(BigSave, LevelNamesAreHeldOnce) {
    constexpr long kNameBytes = 4L << 20;
    constexpr long kTextKilobytes = 53 * kNameBytes / 1024;
    test::TempDir tmp;
    const std::string dir = soaktest::craftedDataDir(tmp);
    ASSERT_FALSE(dir.empty());
    gametest::Sql(dir + "/KELVData.db")
        .exec("update game_levels set level_name = replace(hex(zeroblob(" + std::to_string(kNameBytes / 2) +
              ")), '0', 'x')");
    ASSERT_EQ(gametest::queryOne(dir + "/KELVData.db", "select sum(length(level_name)) from game_levels"),
              std::to_string(53 * kNameBytes));
    // The main-menu button, the menu's map row, the map's close button.
    const std::string script = tmp.path() + "script.txt", log = tmp.path() + "log.txt";
    std::ofstream(script) << test::tapLines(300, 988, 38, 2) << test::tapLines(360, 540, 1305, 2)
                          << test::tapLines(460, 540, 85, 2);
    const test::ProgramRun run = test::runProgram({"--headless", "--frames", "560", "--draw-every", "5", "--data-dir",
                                                   dir, "--log", log, "--touch-script", script},
                                                  tmp.path() + "out.txt", environment());
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 20000);
    EXPECT_FALSE(soaktest::hasSanitizerReport(run.output)) << run.output.substr(0, 20000);
    const std::string logText = test::readFile(log);
    // Each screen logs the names it draws cut: the battle's title, the
    // map's first rows (two at least), the new battle's title.
    EXPECT_NE(logText.find("script line 6,"), std::string::npos);
    EXPECT_GE(test::occurrences(logText, "label: a text of " + std::to_string(kNameBytes) + " bytes"), 4u);
    EXPECT_LT(run.peakKilobytes, kTextKilobytes + 200 * 1024);
    std::printf("peak %ld kB with %ld kB of level names\n", run.peakKilobytes, kTextKilobytes);
}
