// The achievements list: a header row with the number and share of the
// completed achievements, then one row per achievement with its picture,
// description, knife award and state. It only reads the game record.
#pragma once

#include <vector>

#include "GameRecord.h"
#include "draw/TableView.h"
#include "scene/Layer.h"

namespace eng {
class Scale9Sprite;
class Scene;
}  // namespace eng

class AchieveScene : public eng::LayerColor, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr float kHeaderHeight = 210;
    static constexpr float kRowHeight = 258;

    // A new scene holding a fresh AchieveScene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static AchieveScene* create();
    bool init() override;

    // Close button: back to a new battle scene.
    void closeFun(eng::Ref* sender);

    // Table delegate and data source. Touching a row does nothing.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;

protected:
    AchieveScene() = default;

private:
    void buildHeader(eng::TableViewCell* cell, float tableWidth);
    // Row of achievement row `row` of the table.
    void buildAchievement(eng::TableViewCell* cell, std::size_t row, float tableWidth);

    eng::Size winSize;
    eng::Scale9Sprite* panel = nullptr;
    // The record's achievement table, read in place for the texts.
    const RowTable& achieveRows = GameRecord::shared()->achieves;
    // Each row's state as the list opened: a grant made while it is open
    // shows in the header only.
    std::vector<bool> completedAtOpen;
};
