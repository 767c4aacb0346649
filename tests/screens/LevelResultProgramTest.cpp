// The level result in the real program: the tutorial won by touch (stack
// the sword group, push the row up, strike), the result's share written as
// a JPEG in the data directory and reported as shared by the desktop host,
// and continue granting hero 1, whose seat choice leads into level 1.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "RunProgram.h"
#include "TempDir.h"
#include "Tools.h"

namespace {

// Design coordinates of the run's touches. The tutorial board's swords
// stand in cells (3, 0), (4, 0) and (3, 1); cell (c, r) is centred at
// (85 + 130c, 635 + 130r). The up button hangs from the board frame's
// bottom edge, centred at (540, 505). On the result, share and continue
// sit at the foot of its panel; the seat choice's continue at the page's.
constexpr int kSwordX = 475, kSwordY = 635;
constexpr int kUpX = 540, kUpY = 505;
constexpr int kShareX = 540, kShareY = 290;
constexpr int kContinueX = 540, kContinueY = 120;
constexpr int kSeatX = 540, kSeatY = 85;

using test::tapLines;

TEST(LevelResultProgram, WinTheTutorialShareTheResultAndContinueIntoLevelOne) {
    GTEST_SKIP() << "needs the battle scene with the tutorial board, its long-press stack, the up button's push-up, "
                    "sword strikes that beat the tutorial boss, the level-end board clear that opens the level "
                    "result, and the home scene routing into the battle";

    test::TempDir tmp;
    const std::string data = gametest::shippedDataDir(tmp);
    ASSERT_FALSE(data.empty());
    const std::string db = data + "/KELVData.db";
    {
        // Logged in today (no daily reward), the tutorial not yet won, hero 1
        // not owned, nobody seated, achievement 5 open.
        gametest::Sql sql(db);
        sql.exec("update user_info set lastlogin_date = '" + Tools::getcurrTime() +
                 "', new_guide_flag = 0, sound_switch = 1");
        sql.exec("update game_heros set hero_is_had = 0, hero_in_war = 0 where hero_uid = 1");
        sql.exec("delete from hero_war");
        sql.exec("update achievement set achieve_completion = 0 where achieve_uid = 5");
    }
    const std::string knivesBefore = gametest::queryOne(db, "select other_lightning from lightning");
    const int award = std::stoi(gametest::queryOne(db, "select achieve_awards from achievement where achieve_uid = 5"));

    const std::string script = tmp.path() + "tutorial.txt";
    std::ofstream(script) << "# step 1: hold the sword at (3, 0) until it stacks its group (0.6 s)\n"
                          << tapLines(300, kSwordX, kSwordY, 45)
                          << "# step 2: the up button pushes the tutorial row in\n"
                          << tapLines(480, kUpX, kUpY)
                          << "# step 3: tap the five swords; the boss falls and the board clears\n"
                          << tapLines(600, kSwordX, kSwordY)
                          << "# the result: share, then continue; hero 1 flies in and its seat choice opens\n"
                          << tapLines(1100, kShareX, kShareY) << tapLines(1200, kContinueX, kContinueY)
                          << "# the seat choice's continue: into level 1\n"
                          << tapLines(1320, kSeatX, kSeatY);

    const std::string resultShot = tmp.path() + "result.png";
    test::ProgramRun run = test::runProgram({"--headless", "--frames", "1400", "--data-dir", data, "--touch-script",
                                             script, "--screenshot", "1090:" + resultShot},
                                            tmp.path() + "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(resultShot));

    // The share: a decodable picture numbered 0, "index" 1, the host asked
    // with 1 and its report granting achievement 5.
    SDL_Surface* picture = IMG_Load((data + "/passLevelImg0.jpg").c_str());
    ASSERT_NE(picture, nullptr) << run.output;
    EXPECT_EQ(picture->w, 1080);
    EXPECT_EQ(picture->h, 1920);
    SDL_FreeSurface(picture);
    EXPECT_NE(run.output.find("$$$$$passLevelImgSend$$$$$"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level-pass share of picture 1 asked"), std::string::npos);
    EXPECT_EQ(gametest::queryOne(db, "select achieve_completion from achievement where achieve_uid = 5"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select other_lightning from lightning"),
              std::to_string(std::stoi(knivesBefore) + award));

    // Continue: the tutorial done, hero 1 owned, and its seat choice's
    // continue seating it on the way into level 1, still the frontier.
    EXPECT_NE(run.output.find("get hero QORVEN"), std::string::npos);
    EXPECT_NE(run.output.find("detail:1,2"), std::string::npos) << "hero 1's seat choice";
    EXPECT_EQ(gametest::queryOne(db, "select new_guide_flag from user_info"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select hero_is_had || hero_in_war from game_heros where hero_uid = 1"), "11");
    EXPECT_EQ(gametest::queryOne(db, "select hero_id || ',' || order_num from hero_war"), "1,1");
    EXPECT_EQ(gametest::queryOne(db, "select level_completion from game_levels where level_uid = 1"), "2");
}

}  // namespace
