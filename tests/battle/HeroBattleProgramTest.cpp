// The heroes of the battle through the real program, on prepared databases
// (past the tutorial, today's daily reward taken, a saved board resumed):
// a skill used from the hero pop-up, a grade gained from a fish group and a
// hero won from a box.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "LogOrder.h"
#include "RunProgram.h"
#include "ScreenshotPixel.h"
#include "TempDir.h"

namespace {

// A data directory holding a copy of the shipped database made ready for
// a battle of level 1: no tutorial, no daily reward, the saved board laid
// by `board` (an SQL update of cards_matrix) and resumed, 30 health and 20
// turns left.
std::string preparedDataDir(const test::TempDir& tmp, const std::string& board) {
    const std::string dir = gametest::shippedDataDir(tmp);
    gametest::skipTutorialAndDailyReward(dir + "/KELVData.db");
    gametest::Sql sql(dir + "/KELVData.db");
    sql.exec("update user_info set read_cards_matrix = 1, now_level_score = 30, now_level_turn = 20");
    sql.exec("update cards_matrix set card_type = 1 + card_column % 4, card_number = 1, card_box_type = 0");
    sql.exec(board);
    return dir;
}

// Seats hero n in seat 1, owned and ready.
void seatHero(const std::string& dir, int heroId, const std::string& more = "") {
    gametest::Sql sql(dir + "/KELVData.db");
    sql.exec("insert into hero_war (hero_id, order_num) values (" + std::to_string(heroId) + ", 1)");
    sql.exec("update game_heros set hero_is_had = 1, hero_in_war = 1, remain_skill_cooling = 0" + more +
             " where hero_uid = " + std::to_string(heroId));
}

// Runs the program on `dir` with the touch script, the log in `log`;
// `more` holds further arguments (screenshots).
test::ProgramRun run(const test::TempDir& tmp, const std::string& dir, const std::string& script,
                     const std::string& log, const std::vector<std::string>& more = {}) {
    const std::string scriptFile = tmp.path() + "script.txt";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{"--headless", "--data-dir", dir, "--frames", "1500", "--log", log,
                                  "--touch-script", scriptFile};
    args.insert(args.end(), more.begin(), more.end());
    return test::runProgram(args, tmp.path() + "out.txt");
}

// Screen points of the hero bar: the portrait of seat 1 stands on its
// background (240 x 240) at 3/5 and 4/5 of its size; its pop-up opens
// centred there, the use item (140 high) on top of details, list and
// cancel (80 each), 10 apart: 410 in all.
constexpr int kSeat1X = 144, kSeat1Y = 192;
constexpr int kUseItemY = kSeat1Y + 410 / 2 - 140 / 2;

}  // namespace

TEST(HeroBattleProgram, ASkillFromThePopupSpendsAKnifeStartsTheCoolDownAndChangesTheBoard) {
    test::TempDir tmp;
    // Three cross bombs; hero 14 turns them into blanks.
    const std::string dir = preparedDataDir(
        tmp, "update cards_matrix set card_type = 6, card_number = 4 where card_uid in (10, 29, 47)");
    seatHero(dir, 14);
    const std::string db = dir + "/KELVData.db";
    const std::string log = tmp.path() + "log.txt";
    // The portrait at frame 200, the use item once the pop-up has opened,
    // the back key after the swords have landed (it saves and stops).
    const std::string script = test::tapLines(200, kSeat1X, kSeat1Y) + test::tapLines(230, kSeat1X, kUseItemY) +
                               "330 key back\n";
    test::ProgramRun result = run(tmp, dir, script, log);
    const std::string text = test::readFile(log);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(text.find("stopped after 331 frames"), std::string::npos) << text;
    EXPECT_EQ(gametest::queryOne(db, "select fixed_lightning from lightning"), "4") << "the free pool pays";
    EXPECT_EQ(gametest::queryOne(db, "select other_lightning from lightning"), "10");
    // Cooling 25 at grade 1.
    EXPECT_EQ(gametest::queryOne(db, "select remain_skill_cooling from game_heros where hero_uid = 14"), "25");
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix where card_type = 6"), "0");
    EXPECT_EQ(gametest::queryOne(db, "select group_concat(card_type || ':' || card_number) from cards_matrix "
                                     "where card_uid in (10, 29, 47)"),
              "5:4,5:4,5:4")
        << "blanks that keep their numbers";
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from cards_matrix where card_type between 1 and 4"), "53");
    EXPECT_EQ(gametest::queryOne(db, "select now_level_turn from user_info"), "20") << "a skill uses no turn";
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "30");
}

TEST(HeroBattleProgram, AHeroInSeatOneGainsAGradeFromAFishGroup) {
    test::TempDir tmp;
    // Column 2 holds fish (3) in every row; with the bottom row's fish of
    // 10 on either side the group of (2, 0) gives 3 x 10 + 6 x 1 = 36.
    const std::string dir =
        preparedDataDir(tmp, "update cards_matrix set card_type = 3, card_number = 10 where card_uid in (2, 3, 4)");
    seatHero(dir, 2, ", hero_now_grade = 1, hero_now_experience = 20");
    const std::string db = dir + "/KELVData.db";
    const std::string log = tmp.path() + "log.txt";
    // Cell (2, 0) is centred at (85 + 130 x 2, 635). The grade gained opens
    // the level-up page once the tiles above have fallen (some 30 frames
    // after the tap); its close button at the foot of the page (y 85)
    // builds the battle anew, where the back key saves and stops.
    const std::string pageShot = tmp.path() + "page.png", battleShot = tmp.path() + "battle.png";
    const std::string script = test::tapLines(200, 345, 635) + test::tapLines(300, 540, 85) + "380 key back\n";
    test::ProgramRun result =
        run(tmp, dir, script, log, {"--screenshot", "290:" + pageShot, "--screenshot", "370:" + battleShot});
    const std::string text = test::readFile(log);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(test::inOrder(text, {"MainScene::onStart", "script line 1,", "script line 3,", "script line 5,",
                                     "stopped after 381 frames"}))
        << text;
    // The level-up page's brown title bar before its close; the battle's
    // purple level badge after it.
    test::Pixel page = test::pixelAt(pageShot, 110, 1820);
    EXPECT_GT(page.r, page.b + 40) << page.r << "," << page.g << "," << page.b;
    test::Pixel badge = test::pixelAt(battleShot, 110, 1820);
    EXPECT_GT(badge.b, badge.g + 40) << badge.r << "," << badge.g << "," << badge.b;
    // 20 + 36 passes grade 1's 30 with 26 over (grade 2 needs 45).
    EXPECT_EQ(gametest::queryOne(db, "select hero_now_grade from game_heros where hero_uid = 2"), "2");
    EXPECT_EQ(gametest::queryOne(db, "select hero_now_experience from game_heros where hero_uid = 2"), "26");
    EXPECT_EQ(gametest::queryOne(db, "select achieve_completion from achievement where achieve_uid = 1"), "1")
        << "the level-up page grants the first grade achievement";
    EXPECT_EQ(gametest::queryOne(db, "select now_level_turn from user_info"), "19") << "the tap used a turn";
    EXPECT_EQ(gametest::queryOne(db, "select now_level_score from user_info"), "30") << "fish do the boss no harm";
}

TEST(HeroBattleProgram, ATapOnThreeBoxesGrantsAHeroTheDatabaseThenHolds) {
    test::TempDir tmp;
    // Three tier-1 boxes side by side on the bottom row, columns 1 to 3; no
    // hero is owned, so every weapon draw is refused and a hero band decides.
    const std::string dir =
        preparedDataDir(tmp, "update cards_matrix set card_type = 7 where card_uid in (2, 3, 4)");
    const std::string db = dir + "/KELVData.db";
    const std::string log = tmp.path() + "log.txt";
    // The tap on the middle box, cell (2, 0); the reveal ends on the won
    // hero's seat choice, over which the back key saves and stops.
    const std::string script = test::tapLines(200, 345, 635) + "300 key back\n";
    test::ProgramRun result = run(tmp, dir, script, log);
    const std::string text = test::readFile(log);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(test::inOrder(text, {"MainScene::onStart", "script line 1,", "box of tier 7 opened at cell (2, 0)",
                                     "get hero ", "detail:", "script line 3,", "stopped after 301 frames"}))
        << text;
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from game_heros where hero_is_had = 1"), "1");
    const std::string won = gametest::queryOne(db, "select hero_uid from game_heros where hero_is_had = 1");
    EXPECT_NE(text.find("detail:" + won + ",2"), std::string::npos) << "the seat choice of hero " << won << "\n"
                                                                     << text;
    EXPECT_EQ(gametest::queryOne(db, "select group_concat(card_type, ',') from (select card_type from cards_matrix "
                                     "where card_row = 0 and card_column between 1 and 3 order by card_column)"),
              "2,3,4")
        << "the boxes are gone and their columns have fallen";
    EXPECT_EQ(gametest::queryOne(db, "select now_level_turn from user_info"), "19") << "the box move used a turn";
}
