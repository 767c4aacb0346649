// The main menu: a scrolling table of nine button rows (help, level map,
// heroes, achievements, ranking, music switch, sound switch, knife shop,
// about page) under the title bar, and a close button back to the battle.
// The music and sound rows switch in place and store the new state; every
// other row opens its screen.
#pragma once

#include <string>
#include <vector>

#include "draw/TableView.h"
#include "scene/Layer.h"

namespace eng {
class Label;
class Scale9Sprite;
class Scene;
class Sprite;
}  // namespace eng

class MainMenu : public eng::LayerColor, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    // The rows, top to bottom.
    enum Row {
        ROW_HELP,
        ROW_MAP,
        ROW_HEROES,
        ROW_ACHIEVEMENTS,
        ROW_RANKING,
        ROW_MUSIC,
        ROW_SOUND,
        ROW_SHOP,
        ROW_ABOUT,
        ROW_COUNT
    };
    // Tags of the row backgrounds: the yellow first row and the green others.
    static constexpr int kYellowTag = 701;
    static constexpr int kGreenTag = 702;
    static constexpr float kRowHeight = 250;

    // A new scene holding a fresh MainMenu.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static MainMenu* create();
    ~MainMenu() override;
    bool init() override;

    // Close button: back to a new battle scene.
    void closeFun(eng::Ref* sender);

    // Table delegate and data source.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellHighlight(eng::TableView* table, eng::TableViewCell* cell) override;
    void tableCellUnhighlight(eng::TableView* table, eng::TableViewCell* cell) override;

protected:
    MainMenu() = default;

private:
    // Builds the label and icon of the music or sound row on `background`.
    void addSwitch(eng::Node* background, bool music);
    // Row 5 (`music`) or row 6 tapped.
    void flipSwitch(bool music);
    // Gives the row backgrounds of `cell` the normal or the pressed picture.
    static void showPressed(eng::TableViewCell* cell, bool pressed);

    eng::Scale9Sprite* panel = nullptr;
    std::vector<std::string> rowWords;  // the words of rows 0 to 3
    // The nodes of the switch rows, replaced whenever the row is rebuilt
    // (retained, so a recycled row never leaves them dangling).
    eng::Label* musicLabel = nullptr;
    eng::Sprite* musicIcon = nullptr;
    eng::Label* soundLabel = nullptr;
    eng::Sprite* soundIcon = nullptr;
};
