// Achievement rules on a copy of the shipped database: which uids each check
// grants, what a grant writes, and the toast it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchieveManager.h"
#include "BottomMenu.h"
#include "DBManager.h"
#include "StartupTestSupport.h"
#include "draw/Label.h"
#include "scene/Menu.h"

using gametest::Sql;

namespace {

// Each test calls a check directly on a scene that starts with the bar as the one child the
// fixture adds. Results are then read from three places: the database, the record in memory, and
// the scene's children.
class AchieveTest : public startuptest::ShippedDataTest {
protected:
    // The sound switch has to be 1 because effects are silent at any other value and sounds()
    // would then stay at 0. The bar goes into the scene here, and toasts() leaves it out of its
    // count.
    void SetUp() override {
        ShippedDataTest::SetUp();
        GameRecord::shared()->setSoundSwitch(1);
        bar = BottomMenu::create();
        scene->addChild(bar);
    }

    // The uids whose rows are complete, in the database.
    std::vector<int> completed() {
        // The rows are read through a separate connection, so a grant that changed just the record
        // in memory would not show up here. The order by uid lets tests compare against a plain
        // ascending list.
        std::vector<int> uids;
        for (auto& row : Sql(dbPath()).rows(
                 "select achieve_uid from achievement where achieve_completion = 1 order by achieve_uid"))
            uids.push_back(std::stoi(row[0]));
        return uids;
    }
    // A toast is taken to be any direct child of the scene other than the bar, so a test that adds
    // nodes of its own would have them counted too.
    int toasts() const {
        int n = 0;
        for (auto* child : scene->getChildren())
            if (child != bar) ++n;
        return n;
    }
    std::size_t sounds() const { return audio->count("playEffect"); }

    BottomMenu* bar = nullptr;
};

AchieveManager* rules() { return AchieveManager::shareAchieve(); }

}  // namespace

// A total of 10000 reaches three thresholds in one call, with awards of 2, 5 and 10 knives. The
// sum of 17 is what the database query at the end expects on top of the starting count.
TEST_F(AchieveTest, SwordTotalGrantsEveryReachedThresholdOnceWithItsAward) {
    int knives = GameRecord::shared()->getOtherLightning();
    int freeKnives = GameRecord::shared()->getFixedLightning();
    int count = GameRecord::shared()->getAchieveNum();
    rules()->swordattackNumsCheck(scene, 10000, bar);
    EXPECT_EQ(completed(), (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), knives + 2 + 5 + 10);
    EXPECT_EQ(GameRecord::shared()->getFixedLightning(), freeKnives) << "awards go to the bought pool";
    EXPECT_EQ(GameRecord::shared()->getAchieveNum(), count + 3);
    EXPECT_EQ(toasts(), 3);
    EXPECT_EQ(sounds(), 3u);
    // The record's list starts at 0 while uids start at 1, so uid 19 is row 18. Column 3 is the
    // completion mark, which has to change in memory as well as in the database.
    EXPECT_EQ(GameRecord::shared()->achieves[18][3], "1");

    // The same tap again completes nothing.
    rules()->swordattackNumsCheck(scene, 10000, bar);
    EXPECT_EQ(completed(), (std::vector<int>{17, 18, 19}));
    EXPECT_EQ(toasts(), 3);
    EXPECT_EQ(Sql(dbPath()).value("select other_lightning from lightning"),
              std::to_string(knives + 17));
}

TEST_F(AchieveTest, ThresholdTables) {
    struct Case {
        const char* what;
        int value;
        std::vector<int> uids;
    };
    // The values sit around the limits: 99 is one short of the 100 that grants uid 17, and
    // 2147483647 is the largest 32-bit int, which must reach every sword threshold without
    // overflowing.
    const Case cases[] = {
        {"sword 99", 99, {}},
        {"sword max", 2147483647, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
        {"exp 1000", 1000, {27, 28}},
        {"exp 10000000", 10000000, {27, 28, 29, 30, 31, 32}},
        {"bombs 2", 2, {}},
        {"bombs 5", 5, {33}},
        {"bombs 12", 12, {33, 34, 35}},
    };
    for (const Case& c : cases) {
        // Both sides are cleared for each case. The checks work from the rows in memory, so
        // without the reload the uids granted by the previous case would still count as complete.
        Sql(dbPath()).exec("update achievement set achieve_completion = 0");
        DBManager::shareManager()->getAchieves();
        std::string what = c.what;
        // The first word of the case name picks the check: rfind with position 0 matches at the
        // start of the string alone. The bomb check takes no bar.
        if (what.rfind("sword", 0) == 0) rules()->swordattackNumsCheck(scene, c.value, bar);
        if (what.rfind("exp", 0) == 0) rules()->ExpCollectCheck(scene, c.value, bar);
        if (what.rfind("bombs", 0) == 0) rules()->PellagorShootBombCheck(scene, c.value);
        EXPECT_EQ(completed(), c.uids) << c.what;
    }
}

TEST_F(AchieveTest, BossLevelsAndShares) {
    // Each boss level completes its own uid, once; other levels none.
    const std::pair<int, int> pairs[] = {{5, 7},   {7, 8},   {11, 9},  {17, 10}, {23, 11},
                                         {29, 12}, {34, 13}, {40, 14}, {46, 15}, {52, 16}};
    // Levels 6 and 12 come right after the boss levels 5 and 11, and 53 right after 52, so a check
    // that is off by one would grant something here.
    for (int level : {1, 6, 12, 53}) {
        GameRecord::shared()->setNowLevel(level);
        rules()->achieveLevelCheck(scene);
    }
    EXPECT_TRUE(completed().empty());
    std::vector<int> expected;
    // The pairs run in ascending uid order, so appending to expected keeps it in the order
    // completed() returns. The second call at each level must leave that list unchanged.
    for (auto [level, uid] : pairs) {
        GameRecord::shared()->setNowLevel(level);
        rules()->achieveLevelCheck(scene);
        rules()->achieveLevelCheck(scene);
        expected.push_back(uid);
        EXPECT_EQ(completed(), expected) << level;
    }
    // Back to no completed rows and a scene stripped to its first child, the bar. The three toasts
    // at the end then belong to uids 16, 5 and 6 alone.
    Sql(dbPath()).exec("update achievement set achieve_completion = 0");
    DBManager::shareManager()->getAchieves();
    while (scene->getChildrenCount() > 1) scene->getChildren().back()->removeFromParent();
    GameRecord::shared()->setNowLevel(52);
    rules()->achieveLevelCheck(scene);
    EXPECT_EQ(completed(), (std::vector<int>{16}));

    rules()->achieveShareCheck(scene, 1);
    rules()->achieveShareCheck(scene, 1);  // uid 5 done: nothing, though 6 is open
    EXPECT_EQ(completed(), (std::vector<int>{5, 16}));
    rules()->achieveShareCheck(scene, 2);
    EXPECT_EQ(completed(), (std::vector<int>{5, 6, 16}));
    EXPECT_EQ(toasts(), 3);
}

TEST_F(AchieveTest, AwardThatIsNotANumberGivesNoKnives) {
    // The award text of uid 17 is changed in memory only. The check must still complete the row
    // and show its toast, and just leave the knives as they were.
    GameRecord::shared()->achieves[16][2] = "many";
    int knives = GameRecord::shared()->getOtherLightning();
    rules()->swordattackNumsCheck(scene, 100, bar);
    EXPECT_EQ(completed(), (std::vector<int>{17}));
    EXPECT_EQ(GameRecord::shared()->getOtherLightning(), knives);
    EXPECT_EQ(toasts(), 1);
}

TEST_F(AchieveTest, TotalsRebuildTheBarWithTheNewKnifeCount) {
    // The old menu's address is kept for comparison and is not dereferenced after the check, since
    // the rebuild may have freed it.
    eng::Node* before = bar->knifeMenu;
    rules()->ExpCollectCheck(scene, 100, bar);
    EXPECT_NE(bar->knifeMenu, before) << "the bar is built anew";
    bool shown = false;
    for (eng::Node* child : bar->knifeMenu->getChildren().at(0)->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child))
            shown |= label->getString() == "+ " + std::to_string(GameRecord::shared()->getOtherLightning());
    EXPECT_TRUE(shown);
    // The boss-level and bomb checks leave the bar alone.
    before = bar->knifeMenu;
    GameRecord::shared()->setNowLevel(5);
    rules()->achieveLevelCheck(scene);
    rules()->PellagorShootBombCheck(scene, 3);
    EXPECT_EQ(bar->knifeMenu, before);
}
