// The level result in the real program: the tutorial won by touch (stack
// the sword group, push the row up, strike), the result's share written as
// a JPEG in the data directory and reported as shared by the desktop host,
// and continue granting hero 1, whose seat choice leads through the help
// of level 1 into its battle.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "GameTestSupport.h"
#include "LogOrder.h"
#include "RunProgram.h"
#include "ScreenshotPixel.h"
#include "TempDir.h"
#include "Tools.h"

namespace {

// Design coordinates of the run's touches. The tutorial board's swords
// stand in cells (3, 0), (4, 0) and (3, 1); cell (c, r) is centred at
// (85 + 130c, 635 + 130r). The up button hangs from the board frame's
// bottom edge, centred at (540, 505). On the result, share and continue
// sit at the foot of its panel; the seat choice's continue and the help's
// OK at the foot of their pages.
constexpr int kSwordX = 475, kSwordY = 635;
constexpr int kUpX = 540, kUpY = 505;
constexpr int kShareX = 540, kShareY = 290;
constexpr int kContinueX = 540, kContinueY = 120;
constexpr int kSeatX = 540, kSeatY = 85;
constexpr int kHelpOkX = 540, kHelpOkY = 85;

// The frames of the touches. The battle is up near frame 125 (2 s after
// the failed login), the stack goes off 36 frames into the hold and its
// refill ends near frame 400; the boss falls at once to the strike, and
// the board's clear opens the result near frame 960. The hero's reveal
// ends near frame 1260. The help of level 1 has four pages, each turned in
// 30 frames; its last OK builds the battle of level 1.
constexpr int kHoldFrame = 300, kUpFrame = 480, kStrikeFrame = 600;
constexpr int kShareFrame = 1100, kContinueFrame = 1200, kSeatFrame = 1320;
constexpr int kHelpFrames[] = {1400, 1450, 1500, 1550};
constexpr int kFrames = 1650;

using test::tapLines;

// The log's line for the touch that starts at `frame`.
std::string touchAt(int frame) { return "frame " + std::to_string(frame) + ": down"; }

bool closeTo(const test::Pixel& a, const test::Pixel& b) {
    return a.r >= 0 && b.r >= 0 && std::abs(a.r - b.r) <= 24 && std::abs(a.g - b.g) <= 24 &&
           std::abs(a.b - b.b) <= 24;
}

TEST(LevelResultProgram, WinTheTutorialShareTheResultAndContinueIntoLevelOne) {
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
    {
        std::ofstream out(script);
        out << "# step 1: hold the sword at (3, 0) until it stacks its group (0.6 s)\n"
            << tapLines(kHoldFrame, kSwordX, kSwordY, 45)
            << "# step 2: the up button, shown once the stack is made, pushes the tutorial row in\n"
            << tapLines(kUpFrame, kUpX, kUpY)
            << "# step 3: tap the group of three swords (9 + 1 + 1); the boss falls and the board clears\n"
            << tapLines(kStrikeFrame, kSwordX, kSwordY)
            << "# the result: share, then continue; hero 1 flies in and its seat choice opens\n"
            << tapLines(kShareFrame, kShareX, kShareY) << tapLines(kContinueFrame, kContinueX, kContinueY)
            << "# the seat choice's continue: into level 1, whose help comes first\n"
            << tapLines(kSeatFrame, kSeatX, kSeatY) << "# the help's four pages\n";
        for (int frame : kHelpFrames) out << tapLines(frame, kHelpOkX, kHelpOkY);
    }

    const std::string resultShot = tmp.path() + "result.png", levelShot = tmp.path() + "level1.png";
    test::ProgramRun run = test::runProgram(
        {"--headless", "--frames", std::to_string(kFrames), "--data-dir", data, "--touch-script", script,
         "--screenshot", std::to_string(kShareFrame - 10) + ":" + resultShot, "--screenshot",
         std::to_string(kFrames - 10) + ":" + levelShot},
        tmp.path() + "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;

    // Each screen was up before the touches meant for it: the battle before
    // the hold, the up button shown (it takes the tap), the result before
    // the share, the seat choice before its continue, the help before its
    // pages, and the battle of level 1 built after the last.
    EXPECT_TRUE(test::inOrder(
        run.output, {"MainScene::onStart", touchAt(kHoldFrame), touchAt(kUpFrame), "##select up  one!!",
                     touchAt(kStrikeFrame), "PassLevel::init", touchAt(kShareFrame), "$$$$$passLevelImgSend$$$$$",
                     "host: level-pass share of picture 1 asked; reported as shared", touchAt(kContinueFrame),
                     "get hero QORVEN", "detail:1,2", touchAt(kSeatFrame),
                     "$$$$$NowLevel = 1, level_boss_tag = 1 $$$$$", touchAt(kHelpFrames[0]), touchAt(kHelpFrames[3]),
                     "$$$$$NowLevel = 1, level_boss_tag = 0 $$$$$"}))
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(resultShot));

    // The share: a decodable picture numbered 0 showing the result (its
    // title bar, panel and continue button as the screen had them), "index"
    // 1, the host asked with 1 and its report granting achievement 5.
    const std::string picture = data + "/passLevelImg0.jpg";
    SDL_Surface* decoded = IMG_Load(picture.c_str());
    ASSERT_NE(decoded, nullptr) << run.output;
    EXPECT_EQ(decoded->w, 1080);
    EXPECT_EQ(decoded->h, 1920);
    SDL_FreeSurface(decoded);
    for (auto [x, y] : {std::pair{100, 1850}, std::pair{540, 1000}, std::pair{300, 120}}) {
        test::Pixel shared = test::pixelAt(picture, x, y), shown = test::pixelAt(resultShot, x, y);
        EXPECT_TRUE(closeTo(shared, shown)) << "at " << x << "," << y << ": " << shared.r << "," << shared.g << ","
                                            << shared.b << " shared, " << shown.r << "," << shown.g << ","
                                            << shown.b << " shown";
    }
    EXPECT_TRUE(std::regex_search(test::readFile(data + "/settings.plist"),
                                  std::regex("<key>index</key>\\s*<integer>1</integer>")))
        << test::readFile(data + "/settings.plist");
    EXPECT_EQ(gametest::queryOne(db, "select achieve_completion from achievement where achieve_uid = 5"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select other_lightning from lightning"),
              std::to_string(std::stoi(knivesBefore) + award));

    // Continue: the tutorial done, hero 1 owned, and its seat choice's
    // continue seating it on the way into level 1, still the frontier.
    EXPECT_EQ(gametest::queryOne(db, "select new_guide_flag from user_info"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select hero_is_had || hero_in_war from game_heros where hero_uid = 1"), "11");
    EXPECT_EQ(gametest::queryOne(db, "select hero_id || ',' || order_num from hero_war"), "1,1");
    EXPECT_EQ(gametest::queryOne(db, "select level_completion from game_levels where level_uid = 1"), "2");
    // The battle of level 1: its purple level badge, a board of its own
    // with the level's full health and turns, saved at the end of the run.
    test::Pixel badge = test::pixelAt(levelShot, 110, 1820);
    EXPECT_GT(badge.b, badge.g + 40) << badge.r << "," << badge.g << "," << badge.b;
    EXPECT_EQ(gametest::queryOne(db, "select read_cards_matrix || ':' || now_level_score || ',' || now_level_turn "
                                     "from user_info"),
              gametest::queryOne(db, "select '1:' || level_require_score || ',' || level_require_turn from "
                                     "game_levels where level_uid = 1"));
}

}  // namespace
