// Deploying a hero through the real program: from the battle's bottom bar
// to the hero list, the first hero's detail page, its deploy dialog and the
// seat choice, back to the battle with the hero owned, in war and seated
// and its price paid.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameTestSupport.h"
#include "HeroList.h"
#include "HeroTestSupport.h"
#include "MainScene.h"
#include "RunProgram.h"
#include "ScreenshotPixel.h"
#include "TempDir.h"

using herotest::HeroTest;

namespace {

// The taps of the run below after the bottom bar, in design coordinates
// from the layouts: hero 1's row at the top of the list (the list shows
// y 300..1680, rows 450 high, so the first row is 1230..1680), the detail
// page's deploy button (above the close button: 160 + 105 + 160 / 2), the
// dialog's OK (the upper of two buttons 96 high and 30 apart, centred at
// y 840), the seat choice's continue button (at the bottom, where every
// close button is).
const eng::Vec2 kHeroOneRow(540, 1450), kDeploy(540, 345), kOk(540, 903), kContinue(540, 85);

}  // namespace

// The screens' part of the run, in this process: the same taps from a list
// opened as the bottom bar opens it.
TEST_F(HeroTest, DeployTheFirstHeroFromTheListByTouch) {
    setKnives(5, 30);
    GameRecord::shared()->setHeroListOffset(1.0f);
    eng::Director::getInstance()->replaceScene(HeroList::createScene());
    step();
    for (eng::Vec2 at : {kHeroOneRow, kDeploy, kOk, kContinue}) {
        tap(at);
        ASSERT_NE(eng::Director::getInstance()->getNextScene(), nullptr) << at.x << "," << at.y;
        step();
    }
    EXPECT_NE(dynamic_cast<MainScene*>(eng::Director::getInstance()->getRunningScene()->getChildren().at(0)), nullptr);
    EXPECT_EQ(value("select hero_is_had || hero_in_war from game_heros where hero_uid = 1"), "11");
    EXPECT_EQ(seatsInDatabase(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(value("select fixed_lightning || ',' || other_lightning from lightning"), "0,10");
}

TEST(HeroProgram, DeployTheFirstHeroFromTheBattleIntoTheFirstSeat) {
    test::TempDir tmp;
    const std::string data = gametest::shippedDataDir(tmp);
    ASSERT_FALSE(data.empty());
    const std::string db = data + "/KELVData.db";
    // Today's login goes straight to the battle (no daily reward), the
    // tutorial is over, and the knives pay for hero 1 (25): 5 free, 30 bought.
    gametest::skipTutorialAndDailyReward(db);
    gametest::Sql(db).exec("update lightning set fixed_lightning = 5, other_lightning = 30");

    // The bottom bar's hero button (its buttons centre at y 38, the hero
    // button at x 575), then the taps above.
    auto tapAt = [](int frame, const eng::Vec2& p) { return test::tapLines(frame, int(p.x), int(p.y), 2); };
    const std::string script = tmp.path() + "deploy.txt";
    std::ofstream(script) << "# hero button of the bottom bar\n"
                          << test::tapLines(300, 575, 38, 2) << tapAt(340, kHeroOneRow) << tapAt(380, kDeploy)
                          << tapAt(420, kOk) << tapAt(460, kContinue);
    test::ProgramRun run = test::runProgram({"--headless", "--frames", "520", "--data-dir", data, "--server",
                                             "127.0.0.1:1", "--touch-script", script,
                                             "--screenshot", "500:" + tmp.path() + "battle.png"},
                                            tmp.path() + "out.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_LT(run.output.find("MainScene::onStart"), run.output.find("script line 1,"))
        << "the battle is up before the first touch\n"
        << run.output;
    // Back in the battle: its top bar's purple level badge, where the hero
    // screens have their brown title bar.
    test::Pixel badge = test::pixelAt(tmp.path() + "battle.png", 110, 1820);
    EXPECT_GT(badge.b, badge.g + 40) << badge.r << "," << badge.g << "," << badge.b;
    EXPECT_EQ(gametest::queryOne(db, "select hero_is_had || hero_in_war from game_heros where hero_uid = 1"), "11")
        << run.output;
    EXPECT_EQ(gametest::queryOne(db, "select hero_id || ',' || order_num from hero_war"), "1,1");
    EXPECT_EQ(gametest::queryOne(db, "select count(*) from hero_war"), "1");
    EXPECT_EQ(gametest::queryOne(db, "select fixed_lightning || ',' || other_lightning from lightning"), "0,10");
}
