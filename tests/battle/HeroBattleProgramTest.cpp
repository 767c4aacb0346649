// The heroes of the battle through the real program, on prepared databases
// (past the tutorial, today's daily reward taken, a saved board resumed):
// a skill used from the hero pop-up, a grade gained from a fish group and a
// hero won from a box.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "Tools.h"

namespace {

// A data directory holding a copy of the shipped database made ready for
// a battle of level 1: no tutorial, no daily reward, the saved board laid
// by `board` (an SQL update of cards_matrix) and resumed, 30 health and 20
// turns left.
std::string preparedDataDir(const test::TempDir& tmp, const std::string& board) {
    const std::string dir = gametest::shippedDataDir(tmp);
    gametest::Sql sql(dir + "/KELVData.db");
    sql.exec("update user_info set new_guide_flag = 1, read_cards_matrix = 1, now_level_score = 30, "
             "now_level_turn = 20, lastlogin_date = '" + Tools::getcurrTime() + "'");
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

test::ProgramRun run(const test::TempDir& tmp, const std::string& dir, const std::string& script,
                     const std::string& log) {
    const std::string scriptFile = tmp.path() + "script.txt";
    std::ofstream(scriptFile) << script;
    return test::runProgram({"--headless", "--data-dir", dir, "--frames", "1500", "--log", log, "--touch-script",
                             scriptFile},
                            tmp.path() + "out.txt");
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
    GTEST_SKIP() << "waits for the touch input and the move resolver of the battle (a tap on a fish group "
                    "sends its experience to seat 1); the growth itself is tested in HeroGrowthTest";
    test::TempDir tmp;
    // Column 2 holds fish (3) in every row; with the bottom row's fish of
    // 10 on either side the group of (2, 0) gives 3 x 10 + 6 x 1 = 36.
    const std::string dir =
        preparedDataDir(tmp, "update cards_matrix set card_type = 3, card_number = 10 where card_uid in (2, 3, 4)");
    seatHero(dir, 2, ", hero_now_grade = 1, hero_now_experience = 20");
    const std::string db = dir + "/KELVData.db";
    const std::string log = tmp.path() + "log.txt";
    // Cell (2, 0) is centred at (20 + 130 x 2 + 65, 1920 - 1220 - 65).
    const std::string script = test::tapLines(200, 345, 635) + "400 key back\n";
    test::ProgramRun result = run(tmp, dir, script, log);
    ASSERT_EQ(result.status, 0) << result.output;
    // 20 + 36 passes grade 1's 30 with 26 over (grade 2 needs 45).
    EXPECT_EQ(gametest::queryOne(db, "select hero_now_grade from game_heros where hero_uid = 2"), "2");
    EXPECT_EQ(gametest::queryOne(db, "select hero_now_experience from game_heros where hero_uid = 2"), "26");
}

TEST(HeroBattleProgram, ATapOnThreeBoxesGrantsAHeroTheDatabaseThenHolds) {
    GTEST_SKIP() << "waits for the touch input and the box moves of the battle (a tap on three boxes opens "
                    "one); the opening itself is tested in BoxRewardTest";
    test::TempDir tmp;
    // Three tier-1 boxes side by side on the bottom row; no hero is owned,
    // so every weapon draw is refused and a hero band decides.
    const std::string dir =
        preparedDataDir(tmp, "update cards_matrix set card_type = 7 where card_uid in (2, 3, 4)");
    const std::string db = dir + "/KELVData.db";
    const std::string log = tmp.path() + "log.txt";
    const std::string script = test::tapLines(200, 345, 635) + "300 key back\n";
    test::ProgramRun result = run(tmp, dir, script, log);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from game_heros where hero_is_had = 1"), "1");
    EXPECT_NE(test::readFile(log).find("get hero "), std::string::npos);
}
