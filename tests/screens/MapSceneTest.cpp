// The level map: the restored scroll position (kept within the content),
// row heights and looks by completion, and what a tap on a row opens.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "DialogScene.h"
#include "MapScene.h"
#include "MenuScreensTest.h"

namespace {

// The shipped levels: ten boss rows of 400, the other 43 of 180.
constexpr float kContentHeight = 10 * 400 + 43 * 180;
// The offset is the y of the content's lower edge within the 1380 high view. With 11740 of content
// it runs from 1380 - 11740 = -10360, the first rows, up to 0, the last ones.
constexpr float kTop = 1380 - kContentHeight;  // level 1 at the top

// Levels count from 1 and table rows from 0, so level n is row n - 1 and allLevels[n - 1]
// throughout these tests.
class MapSceneTest : public screentest::MenuScreensTest {
protected:
    MapScene* openMap() { return show<MapScene>(MapScene::createScene()); }
    // Field 2 of a level is its completion, kept as text. It has to be set before openMap, since
    // the rows take their looks from it as they are built.
    static void setCompletion(int level, const char* value) { record()->allLevels[level - 1][2] = value; }
    float offset(MapScene* map) { return map->getTableView()->getContentOffset().y; }
};

TEST_F(MapSceneTest, RestoredOffsetFollowsTheSelectedLevelAndStaysWithinTheContent) {
    // Guards the figures worked out below: if the level counts above change, this fails first and
    // points to the cause.
    ASSERT_EQ(kTop, -10360);
    struct Case {
        int selected;
        float stored;
        float expected;
    };
    // With nothing stored, the offset is (selected - 51) x 260 + 5, held between kTop and 0. Level
    // 12 gives -39 x 260 + 5 = -10135 and is used as it is; level 53 gives 525 and is cut to 0. A
    // stored value of 0 or below replaces the formula but is held to the same limits.
    const Case cases[] = {
        {0, 1.0f, kTop},
        {4, 1.0f, kTop},
        {5, 1.0f, kTop},   // (5 - 51) x 260 + 5 = -11955 lies past the content
        {11, 1.0f, kTop},  // -10395, just past it
        {12, 1.0f, -10135},
        {30, 1.0f, -5455},
        {50, 1.0f, -255},
        {51, 1.0f, 0},
        {53, 1.0f, 0},
        {30, 42.5f, -5455},  // any positive value means nothing stored
        {30, 0.0f, 0},
        {30, -500.0f, -500},
        {3, -4000.0f, -4000},
        {30, -20000.0f, kTop},  // a stored offset is kept within the content too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", stored " << c.stored);
        record()->setSelectLevel(c.selected);
        // Both values are set before the map is opened, because the offset is restored while the
        // scene is being built.
        record()->setMapOffset(c.stored);
        MapScene* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(offset(map), c.expected);
        EXPECT_FALSE(map->getTableView()->getVisibleCells().empty()) << "the view shows level rows";
        EXPECT_EQ(record()->getMapOffset(), c.stored) << "opening stores nothing";
    }
}

TEST_F(MapSceneTest, BossLevelsGetTallRowsAnythingButExactlyOneAShortRow) {
    // Field 8 marks a boss level and is compared as text: "01" equals 1 as a number but must still
    // give a short row, while "1" makes level 2 a tall one.
    record()->allLevels[0][8] = "01";
    record()->allLevels[1][8] = "1";
    MapScene* map = openMap();
    ASSERT_NE(map, nullptr);
    eng::TableView* table = map->getTableView();
    ASSERT_EQ(table->numberOfCells(), 53);
    EXPECT_EQ(table->getContainer()->getContentSize().height, kContentHeight + 400 - 180);  // level 2 grows
    for (int level = 1; level <= 53; ++level) {
        // The ten shipped boss levels plus level 2, changed above. Level 1 is not among them,
        // because its "01" does not count.
        bool tall = level == 2 || level == 5 || level == 7 || level == 11 || level == 17 || level == 23 ||
                    level == 29 || level == 34 || level == 40 || level == 46 || level == 52;
        EXPECT_EQ(rowSize(table, level - 1), eng::Size(1060, tall ? 400 : 180)) << "level " << level;
    }
}

TEST_F(MapSceneTest, RowLabelsAreColouredByCompletionAndTheFrontierCarriesTheFlag) {
    struct Case {
        const char* completion;
        eng::Color3B colour;
        bool flag;
    };
    const Case cases[] = {
        {"0", eng::Color3B(30, 144, 255), false},
        {"1", eng::Color3B(255, 255, 255), false},
        {"2", eng::Color3B(220, 20, 60), true},
        {"9", eng::Color3B(255, 255, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completion);
        // One row of each kind gets the same completion, as the two mark the frontier in different
        // ways.
        setCompletion(1, c.completion);  // a short row
        setCompletion(5, c.completion);  // a boss row
        MapScene* map = openMap();
        ASSERT_NE(map, nullptr);
        eng::TableView* table = map->getTableView();

        // Rows 0 to 3 take 4 x 180 = 720 and the boss row 400 more, 1120 in all, so with the map
        // at its top both rows fit in the 1380 high view and have cells.
        eng::TableViewCell* shortRow = table->cellAtIndex(0);
        ASSERT_NE(shortRow, nullptr);
        auto labels = all<eng::Label>(shortRow);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), "第1关");
        EXPECT_EQ(labels[0]->getSystemFontName(), "黑体");
        EXPECT_EQ(labels[0]->getSystemFontSize(), 80);
        EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(530, 50));
        EXPECT_EQ(labels[0]->getColor(), c.colour);
        auto* point = dynamic_cast<eng::Sprite*>(shortRow->getChildren().at(0));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(pictureOf(point), "level/level_point.png");
        EXPECT_EQ(point->getPosition(), eng::Vec2(170, 50));
        // A short frontier row doubles the point, with the flag on it at scale 1.
        EXPECT_EQ(point->getScale(), c.flag ? 2.0f : 1.0f);
        // An ASSERT in both directions: other states must have no flag at all, and the frontier
        // needs one before at(0) is called.
        ASSERT_EQ(point->getChildrenCount(), c.flag ? 1u : 0u);
        if (c.flag) {
            auto* flag = dynamic_cast<eng::Sprite*>(point->getChildren().at(0));
            EXPECT_EQ(pictureOf(flag), "level/level_flag_1.png");
            // The flag is a child of the point and takes on its scale. Here 2 x 1 and on a boss
            // row 1 x 2 give the same flag size on screen, so a change to one scale needs a
            // matching change to the other.
            EXPECT_EQ(flag->getScale(), 1.0f);
            EXPECT_EQ(flag->getAnchorPoint(), eng::Vec2(0.5f, 0));
            EXPECT_EQ(flag->getPosition(), eng::Vec2(point->getContentSize().width / 2 - 10, 20));
        }

        eng::TableViewCell* bossRow = table->cellAtIndex(4);
        ASSERT_NE(bossRow, nullptr);
        labels = all<eng::Label>(bossRow);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->getString(), "第5关");
        EXPECT_EQ(labels[0]->getAnchorPoint(), eng::Vec2(1, 0.5f));
        EXPECT_EQ(labels[1]->getString(), "烬蹄烈原");
        EXPECT_EQ(labels[1]->getSystemFontName(), "Arial");
        EXPECT_EQ(labels[1]->getPosition().y, 100);
        for (auto* label : labels) EXPECT_EQ(label->getColor(), c.colour);
        auto sprites = all<eng::Sprite>(bossRow);
        ASSERT_GE(sprites.size(), 2u);
        eng::Sprite* bossPoint = sprites[0];
        EXPECT_EQ(pictureOf(bossPoint), "level/level_point.png");
        EXPECT_EQ(bossPoint->getScale(), 1.0f);
        // Taken from the end of the list, since the frontier's flag adds one more sprite and would
        // shift a fixed index.
        eng::Sprite* boss = sprites.back();
        // The expected picture is read from field 6 of the level's own record, so the row has to
        // show the boss of level 5 and not just some boss.
        EXPECT_EQ(pictureOf(boss), record()->allLevels[4][6]);
        EXPECT_EQ(boss->getScale(), 0.5f);
        // A boss frontier row keeps the point and doubles the flag.
        ASSERT_EQ(bossPoint->getChildrenCount(), c.flag ? 1u : 0u);
        if (c.flag) {
            EXPECT_EQ(bossPoint->getChildren().at(0)->getScale(), 2.0f);
        }
    }
}

TEST_F(MapSceneTest, TapsTellOfLockedLevelsAndOfTheLevelPlayedOrAskToEnter) {
    // These states hold for the whole table of cases. Level 4 keeps its shipped state, which has
    // to be the locked one for the first case.
    setCompletion(1, "1");
    setCompletion(2, "1");
    setCompletion(3, "2");  // the frontier
    setCompletion(6, "9");  // an unknown state
    struct Case {
        const char* what;
        int selected;
        int level;
        int kind;
        const char* text1;
        const char* text2;
        bool storesOffset;
    };
    // Being the level played comes before the completion: level 6 with the unknown "9" gets the
    // notice when it is selected and the question when it is not. An unknown state is otherwise
    // treated like a level that can be entered.
    const Case cases[] = {
        {"locked", 3, 4, DIALOG_MAP_NOTICE, "第4关 仍未解锁。", "", true},
        {"the level played", 3, 3, DIALOG_MAP_NOTICE, "现在在这里。", "", false},
        {"a passed level", 3, 2, DIALOG_ENTER_LEVEL, "确定要进入第2关吗？瓷砖将会重置。", "2", true},
        {"the frontier while replaying", 1, 3, DIALOG_ENTER_LEVEL, "确定要进入第3关吗？瓷砖将会重置。", "3", true},
        {"unknown state", 3, 6, DIALOG_ENTER_LEVEL, "确定要进入第6关吗？瓷砖将会重置。", "6", true},
        {"unknown state, played", 6, 6, DIALOG_MAP_NOTICE, "现在在这里。", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record()->setSelectLevel(c.selected);
        // Back to 1, the value for nothing stored, so that a case which must not store an offset
        // can be told from one that does.
        record()->setMapOffset(1.0f);
        MapScene* map = openMap();
        ASSERT_NE(map, nullptr);
        eng::TableView* table = map->getTableView();
        std::size_t sounds = played("music/menu_tap_common.wav");
        tapRow(table, c.level - 1);
        // Read after the tap, because bringing the row under the touch may have scrolled the
        // table.
        const float at = table->getContentOffset().y;
        DialogScene* dialog = next<DialogScene>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getDialogType(), c.kind);
        // The dialog keeps the message line-broken for its panel.
        std::string message = dialog->getText1();
        // Only the line breaks are taken out, so the wording is still compared in full wherever
        // the panel happens to break it.
        message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
        EXPECT_EQ(message, c.text1);
        EXPECT_EQ(dialog->getText2(), c.text2);
        EXPECT_EQ(dialog->getText3(), "");
        // For the level played the 1 stays, so the next map opens by the selected level again. In
        // the other cases it opens where the player had scrolled to.
        EXPECT_EQ(record()->getMapOffset(), c.storesOffset ? at : 1.0f);
        EXPECT_EQ(played("music/menu_tap_common.wav"), sounds + 1);
    }
}

TEST_F(MapSceneTest, StoredOffsetBringsBackTheSameRowsAndCloseForgetsIt) {
    record()->setSelectLevel(30);
    MapScene* map = openMap();
    ASSERT_NE(map, nullptr);
    eng::TableView* table = map->getTableView();
    tapRow(table, 40);  // level 41, locked
    const float kept = table->getContentOffset().y;
    ASSERT_EQ(record()->getMapOffset(), kept);
    // A positive offset would be read as nothing stored, and the map would then go to the selected
    // level 30 instead of back to this row.
    ASSERT_LE(kept, 0);

    map = openMap();  // what the dialog's close button opens
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(offset(map), kept);
    // Having a cell means that row 40 is in view again right after opening, without any scrolling.
    EXPECT_NE(map->getTableView()->cellAtIndex(40), nullptr);

    tapClose();
    EXPECT_EQ(record()->getMapOffset(), 1.0f);
}

// The difficult case for the stored offset: during the spring back it is above 0 for a moment,
// which the map would take for nothing stored.
TEST_F(MapSceneTest, ATapWhileTheLastRowsSpringBackKeepsTheRowsTheViewSettlesOn) {
    record()->setSelectLevel(30);
    MapScene* map = openMap();
    ASSERT_NE(map, nullptr);
    eng::TableView* table = map->getTableView();
    table->setContentOffset(eng::Vec2(0, 0));  // the last rows
    // Pull the last rows up past the end and let go: the view springs back.
    const eng::Vec2 at = rowCentre(table, 50);
    // Dragging up by 200 from offset 0 pulls the content beyond its end, and letting go starts the
    // movement back.
    input()->dispatchTouchBegan(at);
    input()->dispatchTouchMoved(at + eng::Vec2(0, 100));
    input()->dispatchTouchMoved(at + eng::Vec2(0, 200));
    input()->dispatchTouchEnded(at + eng::Vec2(0, 200));
    // A single frame, so that the view has begun to move but is not yet at rest; the next line
    // makes sure of that.
    step();
    ASSERT_GT(table->getContentOffset().y, 0) << "still past the end";
    // A tap on a locked row before it has settled.
    const eng::Vec2 row = table->cellAtIndex(50)->convertToWorldSpace(eng::Vec2(530, 90));
    tap(row);
    ASSERT_NE(next<DialogScene>(), nullptr);
    EXPECT_EQ(record()->getMapOffset(), 0) << "the offset the view settles on";

    map = openMap();  // what the notice's close button opens
    ASSERT_NE(map, nullptr);
    // Had the positive offset been stored as it was, the map would open at -5455, the place of
    // level 30.
    EXPECT_EQ(offset(map), 0) << "the last rows again, not the selected level's";
}

TEST_F(MapSceneTest, HighlightGrowsTheRowAndARecycledRowStartsAtFullSize) {
    MapScene* map = openMap();
    ASSERT_NE(map, nullptr);
    eng::TableView* table = map->getTableView();
    eng::Vec2 at = rowCentre(table, 0);
    input()->dispatchTouchBegan(at);
    // 15 frames at 60 a second, long enough for the row to reach its full highlight.
    step(15);  // 0.25 s
    eng::TableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FLOAT_EQ(cell->getScale(), 1.2f);
    // A drag ends the press; the row shrinks back while it scrolls away.
    input()->dispatchTouchMoved(at + eng::Vec2(0, 60));
    input()->dispatchTouchEnded(at + eng::Vec2(0, 60));
    // Jump to the last rows and back: row 0's cell is recycled at once and
    // handed out again for other rows.
    for (float y : {0.0f, kTop}) {
        table->setContentOffset(eng::Vec2(0, y));
        // Checks all the cells in view, as the one that was enlarged may have been given to any
        // row. A leftover scale or a shrinking action still running on it would show up here.
        for (eng::TableViewCell* shown : table->getVisibleCells())
            EXPECT_EQ(shown->getScale(), 1.0f) << "row " << shown->getIdx();
    }
    // The press ended as a drag, so it must not have opened the dialog of level 1.
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
}

}  // namespace
