// The hero detail page: one hero's name, picture, weapons and attributes,
// and what its mode lets the player do. From the hero list (mode 1) the
// hero can be deployed for knives; for a hero just won or recruited
// (mode 2) a battle seat is chosen, a seated hero replaced, or the hero
// declined when all three seats are taken; for a hero in the war team
// (mode 3) it can be withdrawn. Every button that leaves the page replaces
// the running scene.
#pragma once

#include <string>
#include <vector>

#include "GameRecord.h"
#include "base/Geometry.h"
#include "scene/Layer.h"

namespace eng {
class Menu;
class Scene;
class Sprite;
}  // namespace eng

// The modes of the detail page.
enum HeroDetailMode { DETAIL_LIST = 1, DETAIL_NEW_HERO = 2, DETAIL_IN_WAR = 3 };

class HeroDetail : public eng::LayerColor {
public:
    // Tags of the seat frames (seat s: 99 + s), of the replace pop-up's
    // overlay and menu, and the pop-up's actions.
    static constexpr int kSeatFrameTag = 99;
    static constexpr int kPopupOverlayTag = 17;
    static constexpr int kPopupMenuTag = 7;
    static constexpr int kPopupOverlayZ = 188;
    static constexpr int kPopupMenuZ = 200;
    enum PopupAction { POP_REPLACE = 1000, POP_DETAILS = 1001, POP_CANCEL = 1002 };

    // Null when the initialisation fails.
    static HeroDetail* create();
    // A new scene holding a new page built with these arguments.
    static eng::Scene* createScene(int heroNumber, std::string costText, int mode);
    ~HeroDetail() override;
    bool init() override;

    // Builds the page of hero `heroNumber` in `mode`; costText is the knife
    // price shown on the deploy button of mode 1. Called once, after create.
    void initWithUI(int heroNumber, std::string costText, int mode);

    // Panels: the weapon slots of the equipment box (counts the weapons),
    // the attribute panel, and a seated hero's experience bar and grade
    // badge on the seat frame tagged frameTag (seat is not used).
    void initEquipment(eng::Node* box, const std::string& equipment);
    void initNature(eng::Node* box);
    void initExpGrade(int heroId, int frameTag, int seat);

    // The seat a new hero takes, from the seats held (0 when three are).
    int heroSeat() const;
    static int heroSeat(const std::vector<int>& occupied);

    // Buttons.
    void closeFun(eng::Ref* sender);
    void gotoHeroList(eng::Ref* sender);
    void leaveFun(eng::Ref* sender);
    void deploymentHero(eng::Ref* sender);
    void goonHero(eng::Ref* sender);
    void cancelFun(eng::Ref* sender);
    void replaceHero(eng::Ref* sender);
    // An action of the replace pop-up for hero n and the seated hero
    // oldHero in `seat`.
    void popMenu(int n, int oldHero, int seat, int action);

    int getDetailMode() const { return detailMode; }
    int getHeroNumber() const { return heroIndex + 1; }
    const std::string& getCostText() const { return costText; }
    int getWeaponCount() const { return weaponCount; }
    const std::vector<int>& getOccupiedSeats() const { return occupiedSeats; }
    eng::Sprite* getBackground() const { return background; }

protected:
    HeroDetail() = default;

private:
    void buildSeatChoice(eng::Menu* pageMenu, float panelY);
    // Seats hero n: a free seat (oldHero 0) gets a new row, a held one is
    // taken over from oldHero. Nothing is written when hero n already holds
    // a seat, so a hero never sits in two.
    void seatHero(int n, int oldHero, int seat);
    // Queues the next screen; the page answers no button after this one.
    void switchTo(eng::Scene* next);
    void showDialog(eng::Scene* dialog);
    std::string heroName() const;

    int detailMode = 0;
    const RowTable& heroRows = GameRecord::shared()->allHeros;  // read in place
    int heroIndex = 0;
    std::string costText;
    eng::Size winSize;
    int weaponCount = 0;
    std::vector<int> occupiedSeats;
    const RowTable& seatRows = GameRecord::shared()->warHeros;  // read in place
    eng::Menu* popupMenu = nullptr;  // retained while the page holds it
    eng::Sprite* background = nullptr;
    bool leaving = false;  // a button has queued the next screen
};
