// The layout of the menu screens, the level flow and the pages around them,
// in the states a player meets.
#include <gtest/gtest.h>

#include <string>

#include "../screens/LevelResultTest.h"
#include "AboutPage.h"
#include "AchieveScene.h"
#include "DailyReward.h"
#include "HelpScene.h"
#include "HomeScene.h"
#include "HostApp.h"
#include "LayoutSurvey.h"
#include "MainMenu.h"
#include "MapScene.h"
#include "PurchaseScene.h"
#include "ShareFriends.h"
#include "UnlockRanking.h"
#include "platform/DesktopJavaMethods.h"

namespace {

class MenuLayoutTest : public screentest::LevelResultTest {
protected:
    // Shows `scene` and looks at it.
    void showAndLook(const std::string& name, eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        step();
        survey.look(name);
    }
    // Shows `scene` and looks at it with its table scrolled through.
    void showAndLookThrough(const std::string& name, eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        step();
        survey.lookThroughTable(name, findTable(eng::Director::getInstance()->getRunningScene()));
    }
    // Levels 1 to frontier - 1 passed, the frontier reached, the rest locked.
    static void reachLevel(int frontier, int selected) {
        for (std::size_t i = 0; i < record()->allLevels.size(); ++i)
            record()->allLevels[i][2] = int(i) + 1 < frontier ? "1" : int(i) + 1 == frontier ? "2" : "0";
        record()->setNowLevel(frontier);
        record()->setSelectLevel(selected);
    }
    // Achievements 1 to n completed.
    static void completeAchievements(int n) {
        for (std::size_t i = 0; i < record()->achieves.size(); ++i) record()->achieves[i][3] = int(i) < n ? "1" : "0";
        record()->setAchieveNum(n);
    }
    void seatThree() { gametest::setSeats(dbPath(), {{2, 1}, {9, 2}, {15, 3}}); }
    // The result of `level` after its first frame, the boss turned.
    PassLevel* shown(int level, int guide = 1) {
        PassLevel* r = result(level, guide);
        step();
        return r;
    }

    layout::Survey survey;
};

TEST_F(MenuLayoutTest, MainMenuMapShopAchievementsHelpAndTheOtherPages) {
    for (int on : {1, 0}) {
        record()->setMusicSwitch(on);
        record()->setSoundSwitch(on);
        showAndLookThrough(on ? "main menu, switches on" : "main menu, switches off", MainMenu::createScene());
    }
    reachLevel(20, 20);
    showAndLookThrough("level map, frontier 20", MapScene::createScene());
    reachLevel(23, 9);
    record()->setMapOffset(1.0f);
    showAndLookThrough("level map, frontier on boss level 23, replaying 9", MapScene::createScene());

    // The map's dialogs: a locked level, the level being played, another
    // level; and the main menu's locked ranking.
    for (auto [row, name] : {std::pair<int, const char*>{40, "dialog: level locked"},
                             {8, "dialog: the level being played"},
                             {52, "dialog: enter a level"}}) {
        reachLevel(53, 9);
        record()->allLevels[40][2] = "0";
        tapRow(tableOf<MapScene>(MapScene::createScene()), row);
        step();
        survey.look(name);
    }
    record()->setNowLevel(12);
    tapRow(tableOf<MainMenu>(MainMenu::createScene()), MainMenu::ROW_RANKING);
    step();
    survey.look("dialog: ranking locked");

    showAndLook("knife shop", PurchaseScene::createScene());
    for (int done : {0, 7, 35}) {
        completeAchievements(done);
        showAndLookThrough("achievements, " + std::to_string(done) + " done", AchieveScene::createScene());
    }

    record()->setNowLevel(12);
    for (int mode : {0, 1, 2, 3, 4, 6, 12, 100, 101}) {
        HelpScene* help = HelpScene::create();
        help->initWithUI(mode);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(help);
        showAndLook("help, mode " + std::to_string(mode), scene);
    }

    showAndLook("about page", AboutPage::createScene());
    showAndLook("share screen", ShareFriends::createScene());
    showAndLook("daily reward", DailyReward::createScene());
    showAndLook("ranking unlocked", UnlockRanking::createScene());
    showAndLook("home", HomeScene::createScene());
    survey.verdict();
}

TEST_F(MenuLayoutTest, LevelResultWithAndWithoutAHeroReward) {
    seatThree();
    record()->setHighestScore(12345678);
    for (int level : {7, 20, 53}) {
        shown(level);
        survey.look("level result " + std::to_string(level) + ", three heroes");
    }
    gametest::setSeats(dbPath(), {});
    shown(2);
    survey.look("level result 2, no hero");

    // The tutorial's result, then its hero reward: the hero flies in and
    // its seat choice lies over the result.
    PassLevel* tutorial = shown(1, 0);
    survey.look("level result of the tutorial");
    tutorial->menuGoOn(nullptr);
    advance(0.5f);
    survey.look("level result of the tutorial, the hero flying in");
    advance(0.7f);
    survey.look("level result of the tutorial, hero reward");

    PassLevel* fifth = shown(5);
    fifth->menuGoOn(nullptr);
    advance(1.2f);
    survey.look("level result 5, hero reward");

    // A share through the desktop host completes the level-pass share
    // achievement: its toast slides in beside the long title of level 13.
    eng::registerDesktopJavaMethods([] {});
    hostapp::registerNativeCallbacks();
    gametest::Sql(dbPath()).exec("update achievement set achieve_completion = 0 where achieve_uid = 5");
    DBManager::shareManager()->getAchieves();
    seatThree();
    shown(13);
    tapShare();
    step(3);  // the share call, the report handed to the main thread, its effect
    advance(0.6f);
    survey.look("level result 13 after a share, its achievement toast");
    survey.verdict();
}

}  // namespace
