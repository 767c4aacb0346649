// The hero list: all 18 heroes in one vertical scrolling table, hero 1 at
// the top. A row shows the hero's picture, name, weapons and state line,
// and its knife price with the treasure-box tiers that can give it.
// Tapping a row opens the hero's detail page with that price; the list
// first stores its scroll position in the game record, so that a list
// opened again from the detail page shows the same rows. The close button
// returns to the battle.
#pragma once

#include <string>
#include <vector>

#include "draw/TableView.h"
#include "scene/Layer.h"

namespace eng {
class Scale9Sprite;
class Scene;
}  // namespace eng

class HeroList : public eng::LayerColor, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kRowCount = 18;
    static constexpr float kRowHeight = 450;

    // A new scene holding a fresh HeroList.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static HeroList* create();
    ~HeroList() override;
    bool init() override;

    // The table's data source and delegate.
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;

    void closeFun(eng::Ref* sender);
    // The 3 weapon slots of a row on `node`; sets weaponCount.
    void initEquipment(eng::Node* node, const std::string& equipment);
    // The state line (UTF-8): not owned, or deployed or not, grade and attack.
    std::string nature_text(const std::string& owned, const std::string& inWar, const std::string& attack,
                            const std::string& grade);
    // Fills boxPictures with the box tiers the unlock text names, gold first.
    void initUnlockBox(const std::string& boxText);

    eng::TableView* getTable() const { return table; }
    const std::vector<std::string>& getCostTexts() const { return costTexts; }
    const std::vector<std::string>& getBoxPictures() const { return boxPictures; }
    int getWeaponCount() const { return weaponCount; }

protected:
    HeroList() = default;

private:
    eng::Scale9Sprite* panel = nullptr;
    std::vector<std::string> boxPictures;
    std::vector<std::string> costTexts;
    int weaponCount = 0;
    eng::TableView* table = nullptr;
};
