// The achievements list: the header's count and share, the rows by state,
// and an empty table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchieveScene.h"
#include "MenuScreensTest.h"
#include "Tools.h"

namespace {

// Opens the list over the fixture's record. Tests change the record first and open the list
// afterwards, since a list takes its rows at that moment.
class AchieveSceneTest : public screentest::MenuScreensTest {
protected:
    eng::TableView* openList() { return tableOf<AchieveScene>(AchieveScene::createScene()); }
    // The texts of the header row: the caption and the count.
    static std::vector<std::string> header(eng::TableView* table) {
        eng::TableViewCell* cell = showRow(table, 0);
        // A row that cannot be shown gives an empty list, so a comparison with the expected texts
        // fails instead of reading through a null cell.
        return cell ? texts(cell) : std::vector<std::string>{};
    }
};

TEST_F(AchieveSceneTest, HeaderCountsTheCompletedAchievementsRoundedDown) {
    // The share is cut off, not rounded: 1 of 35 is 2.86 percent and shows 2, 34 of 35 is 97.14
    // and shows 97.
    const struct {
        int completed;
        const char* text;
    } cases[] = {{0, "0/35(0%)"}, {1, "1/35(2%)"}, {7, "7/35(20%)"}, {34, "34/35(97%)"}, {35, "35/35(100%)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        record()->setAchieveNum(c.completed);
        eng::TableView* table = openList();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(header(table), (std::vector<std::string>{"已完成：", c.text}));
    }
}

TEST_F(AchieveSceneTest, OneRowPerAchievementUnderTheHeader) {
    eng::TableView* table = openList();
    ASSERT_NE(table, nullptr);
    // 35 achievements and the header in row 0.
    ASSERT_EQ(table->numberOfCells(), 36);
    EXPECT_EQ(rowSize(table, 0), eng::Size(1060, 210));
    for (ssize_t i = 1; i < 36; ++i) EXPECT_EQ(rowSize(table, i), eng::Size(1060, 258)) << i;
    // Row i shows achievement i: its description and award.
    for (ssize_t i : {1, 20, 35}) {
        SCOPED_TRACE(i);
        // The header shifts the rows by one, so row i shows entry i - 1. In an entry, column 1 is
        // the description, 2 the award, 3 the state and 4 the picture.
        const auto& row = record()->achieves[std::size_t(i - 1)];
        eng::TableViewCell* cell = showRow(table, i);
        ASSERT_NE(cell, nullptr);
        auto shown = texts(cell);
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0], Tools::a2u(row[1].c_str()));
        EXPECT_EQ(shown[2], "+" + row[2]);
    }
}

TEST_F(AchieveSceneTest, CompletedRowsAreTintedWithTheirPictureOthersShowTheLock) {
    record()->achieves[2][3] = "1";
    // Entries 2 and 3 appear as rows 3 and 4. Any state other than "1" counts as open, so row 4
    // must look like the untouched row 5.
    record()->achieves[3][3] = "2";  // only "1" is completed
    eng::TableView* table = openList();
    ASSERT_NE(table, nullptr);
    struct Case {
        ssize_t row;
        bool completed;
    };
    for (Case c : {Case{3, true}, Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE(c.row);
        eng::TableViewCell* cell = showRow(table, c.row);
        ASSERT_NE(cell, nullptr);
        auto* plate = dynamic_cast<eng::Scale9Sprite*>(cell->getChildren().at(0));
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(pictureOf(plate), "achieve/Panel_common_7.png");
        EXPECT_EQ(plate->getContentSize(), eng::Size(1020, 248));
        EXPECT_EQ(plate->getColor(), c.completed ? eng::Color3B(255, 255, 174) : eng::Color3B(255, 255, 255));
        auto* left = dynamic_cast<eng::Sprite*>(plate->getChildren().at(0));
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->getAnchorPoint(), eng::Vec2(0, 0.5f));
        EXPECT_EQ(left->getPosition(), eng::Vec2(70, 124));
        if (c.completed) {
            EXPECT_EQ(pictureOf(left), record()->achieves[std::size_t(c.row - 1)][4]);
            EXPECT_EQ(left->getChildrenCount(), 0u);
        } else {
            EXPECT_EQ(pictureOf(left), "achieve/Panel_common_38.png");
            // The lock is a child of the placeholder picture; a completed row has its own picture
            // and no child.
            ASSERT_EQ(left->getChildrenCount(), 1u);
            EXPECT_EQ(pictureOf(dynamic_cast<eng::Sprite*>(left->getChildren().at(0))),
                      "achieve/Button_common_rule_1.png");
        }
        auto labels = all<eng::Label>(cell);
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_TRUE(labels[0]->isOutlined()) << "the description";
        EXPECT_EQ(labels[1]->getString(), "达成奖励：");
        eng::Label* state = labels[3];
        EXPECT_EQ(state->getString(), c.completed ? "已完成" : "未完成");
        EXPECT_EQ(state->getColor(), c.completed ? eng::Color3B(0, 255, 0) : eng::Color3B(255, 0, 0));
        EXPECT_EQ(state->getAnchorPoint(), eng::Vec2(1, 1));
        // The anchor is the label's upper right corner, so the text grows to the left from x 910.
        // 124 is half the plate's height of 248.
        EXPECT_EQ(state->getPosition(), eng::Vec2(1020 - 110, 124 - 20));
    }
}

TEST_F(AchieveSceneTest, AGrantWhileOpenRaisesTheHeaderOnItsNextBuildRowsKeepTheirCopy) {
    record()->setAchieveNum(6);
    eng::TableView* table = openList();
    ASSERT_NE(table, nullptr);
    record()->setAchieveNum(7);
    record()->achieves[0][3] = "1";
    // Both cells are built again, yet only the header changes. It reads the count from the record
    // at each build, while row 1 still uses the state copied when the list was opened.
    table->updateCellAtIndex(0);
    table->updateCellAtIndex(1);
    EXPECT_EQ(header(table).back(), "7/35(20%)");
    EXPECT_EQ(texts(table->cellAtIndex(1)).back(), "未完成");

    tapRow(table, 1);  // touching a row does nothing
    // No scene is waiting to replace the current one, so the tap led nowhere.
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(AchieveSceneTest, AnEmptyTableShowsTheHeaderAtZeroPercent) {
    record()->achieves.clear();
    // The count is kept apart from the table, so 3 remains with no entries. The share must come
    // out as 0 without dividing by zero.
    record()->setAchieveNum(3);
    eng::TableView* table = openList();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfCells(), 1);
    EXPECT_EQ(header(table).back(), "3/0(0%)");
    // Short rows read as empty cells.
    record()->achieves.assign(1, {"1"});
    // The list is opened again because the earlier one took its rows from the empty table.
    table = openList();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(showRow(table, 1), nullptr);
    EXPECT_EQ(texts(table->cellAtIndex(1)), (std::vector<std::string>{"", "达成奖励：", "+", "未完成"}));
}

}  // namespace
