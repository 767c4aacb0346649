// The level map: the 53 levels in one scrolling table, level 1 at the top,
// each row coloured by the level's completion, boss levels in tall rows with
// the boss picture and the level name, a flag on the frontier level. A tap
// opens the dialog that tells of a locked level or of the level being
// played, or asks to enter the level; before the locked notice and the
// question the table's scroll position is kept in the game record, so the
// map built when the dialog closes shows the same rows.
#pragma once

#include "GameRecord.h"
#include "draw/TableView.h"
#include "scene/Layer.h"

namespace eng {
class Label;
class Scale9Sprite;
class Scene;
}  // namespace eng

class MapScene : public eng::LayerColor, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr float kTallRowHeight = 400;
    static constexpr float kShortRowHeight = 180;
    // The stored offset that means "nothing stored".
    static constexpr float kNoOffset = 1.0f;

    // A new scene holding a fresh MapScene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static MapScene* create();
    bool init() override;

    // Close button: back to a new battle scene; forgets the stored offset.
    void closeFun(eng::Ref* sender);

    eng::TableView* getTableView() const { return tableView; }

    // Table delegate and data source.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;

protected:
    MapScene() = default;

private:
    // Whether row `idx` is a boss level's tall row.
    bool isTall(ssize_t idx) const;
    // Completion of row `idx` in the game record (0 locked, 1 passed, 2 frontier).
    static int completionOf(ssize_t idx);
    // Tints a row label by completion.
    static void colourLabel(eng::Label* label, int completion);
    void buildTallRow(eng::TableViewCell* cell, ssize_t idx, float width);
    void buildShortRow(eng::TableViewCell* cell, ssize_t idx, float width);
    // Shows the rows of the selected level, or the stored position.
    void restoreOffset();
    // Stores the table's offset in the game record, within the content.
    void storeOffset(eng::TableView* table) const;
    // Opens the dialog of `kind` with its texts (UTF-8).
    static void openDialog(const std::string& text1, const std::string& text2, int kind);

    eng::Size winSize;
    eng::Scale9Sprite* panel = nullptr;
    eng::TableView* tableView = nullptr;
    // The record's level table, read in place: the map reads its names,
    // pictures and boss flags, which no write changes.
    const RowTable& levelRows = GameRecord::shared()->allLevels;
};
