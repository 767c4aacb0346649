/*
 * Fills the scrolling table of heroes row by row and passes a tapped row on to the detail page.
 * init builds the frame and a table that has this object as both data source and delegate, and
 * tableCellAtIndex then builds rows from the game record's hero and unlock tables. weaponCount and
 * boxPictures are working values of the row being built, so they must be set before the attack and
 * the box pictures that use them. costTexts lasts longer: it keeps one price per row for a later
 * tap. The scroll offset goes to the game record on a tap, and the next list's init reads it back.
 */
#include "HeroList.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "HeroDetail.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/FontCache.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

const eng::Color3B kNotOwned(255, 0, 0);

// A node placed with its top-right corner at (x, y) on `parent`.
template <typename T>
T* addTopRight(eng::Node* parent, T* node, float x, float y) {
    node->setAnchorPoint(eng::Vec2(1, 1));
    node->setPosition(x, y);
    parent->addChild(node);
    return node;
}

}  // namespace

using hero::heightOf;
using hero::widthOf;

eng::Scene* HeroList::createScene() { return hero::sceneWith(create()); }

HeroList* HeroList::create() {
    // The nothrow form yields null when memory runs out, and the && then keeps init from being
    // called on it.
    auto* list = new (std::nothrow) HeroList();
    return eng::autoreleaseIfInitialized(list, list && list->init());
}

HeroList::~HeroList() {
    // The table is null when init returned early. Otherwise it holds this object as source and
    // delegate, and both links are cut so that it cannot call into a destroyed list.
    if (table) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

bool HeroList::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    // Sized before the table is made, because tableCellAtIndex writes costTexts[r] by index and
    // never grows the vector.
    costTexts.assign(kRowCount, "");
    panel = screen::addFrame(this, win, res::hero_herotitle, res::public_publicbg2, 1060,
                             [this](eng::Ref* s) { closeFun(s); });
    table = screen::addTable(panel, this, this);

    // The stored position: 1.0 (or anything in 0..1) means none is stored;
    // above 1 stands for the end of the list.
    const float stored = GameRecord::shared()->getHeroListOffset();
    // A stored -2250 is restored unchanged, and so is 0, which is already the end of the list. A
    // stored 1.0 passes neither test, so the table stays where addTable left it.
    if (stored <= 0)
        table->setContentOffset(eng::Vec2(0, stored), false);
    else if (stored > 1.0f)
        table->setContentOffset(eng::Vec2(0, 0), false);
    return true;
}

ssize_t HeroList::numberOfCellsInTableView(eng::TableView*) { return kRowCount; }

eng::Size HeroList::tableCellSizeForIndex(eng::TableView*, ssize_t) { return eng::Size(widthOf(panel), kRowHeight); }

eng::TableViewCell* HeroList::tableCellAtIndex(eng::TableView* view, ssize_t idx) {
    eng::TableViewCell* row = screen::freshCell(view);
    // An index outside the 18 rows gets the bare cell; going on would index costTexts out of
    // range.
    if (idx < 0 || idx >= kRowCount) return row;
    const int r = static_cast<int>(idx);

    const RowTable& heroes = GameRecord::shared()->allHeros;
    const RowTable& unlocks = GameRecord::shared()->unlockMode;
    const std::string& uid = hero::cell(heroes, r, hero::COL_UID);
    const std::string& owned = hero::cell(heroes, r, hero::COL_IS_HAD);

    eng::Sprite* rowBack = hero::addSprite(row, res::hero_list_herobg, eng::Vec2());
    rowBack->setPosition(widthOf(rowBack) / 2 + 20, heightOf(rowBack) / 2 + 20);
    eng::Sprite* plate = hero::addSprite(row, res::hero_list_heronature, eng::Vec2());
    const float plW = widthOf(plate), plH = heightOf(plate);
    plate->setPosition(widthOf(panel) - plW / 2 - 20, rowBack->getPositionY());
    hero::addSprite(rowBack, hero::cell(heroes, r, hero::COL_IMAGE), eng::Vec2(widthOf(rowBack) / 2, plH / 2))
        ->setScale(0.6f);
    // Must come before the attack text below, which reads the weaponCount this call sets for the
    // row.
    initEquipment(rowBack, hero::cell(heroes, r, hero::COL_EQUIPMENT));

    eng::Label* name = hero::gbkLabel(hero::cell(heroes, r, hero::COL_NAME), hero::kHeiti, 75);
    name->setPosition(plW / 2, plH - heightOf(name) / 2 - 10);
    plate->addChild(name);

    const std::string attack = hero::attackText(hero::currentAttack(heroes, r, weaponCount));
    eng::Label* state = eng::Label::createWithSystemFont(
        nature_text(owned, hero::cell(heroes, r, hero::COL_IN_WAR), attack, hero::cell(heroes, r, hero::COL_GRADE)),
        eng::FontCache::kDefaultName, 40);
    state->setPosition(plW / 2, plH / 2 + 20);
    state->setColor(owned == "1" ? hero::kWhite : kNotOwned);
    plate->addChild(state);

    // The price: the unlock table's (last matching row), an owned hero's own.
    std::string boxText;
    // Rows too short to hold the hero column are skipped before it is read. With no match boxText
    // stays empty and costTexts[r] keeps what it held.
    for (const auto& unlock : unlocks) {
        if (unlock.size() <= hero::COL_UNLOCK_HERO || unlock[hero::COL_UNLOCK_HERO] != uid) continue;
        costTexts[r] = hero::cell(unlock, hero::COL_UNLOCK_PRICE);
        boxText = hero::cell(unlock, hero::COL_UNLOCK_BOX);
    }
    // Runs after the loop so that an owned hero's own price wins over the unlock price; boxText
    // still comes from the unlock table.
    if (owned == "1") costTexts[r] = hero::cell(heroes, r, hero::COL_DEPLOY_PRICE);

    // The line is laid out from right to left, each piece placed from the one before, so a longer
    // price pushes the rest left. With a price 60 wide, the knife's right edge is at plW - 140, OR
    // is centred at plW - 300, and the boxes end at plW - 340 and plW - 470.
    eng::Label* price =
        addTopRight(plate, eng::Label::createWithSystemFont("x" + costTexts[r], "Arial", 40), plW - 80, 100);
    eng::Sprite* knife = addTopRight(plate, eng::Sprite::create(res::hero_lightning_flag),
                                     price->getPositionX() - widthOf(price), 150);
    eng::Label* orWord = eng::Label::createWithSystemFont("OR", "Arial", 40);
    orWord->setPosition(knife->getPositionX() - 160, price->getPositionY() - 20);
    plate->addChild(orWord);
    initUnlockBox(boxText);
    for (std::size_t j = 0; j < boxPictures.size(); ++j)
        addTopRight(plate, eng::Sprite::create(boxPictures[j]), orWord->getPositionX() - 40 - 130 * float(j), 150);
    // Without a box tier the whole price line is hidden, but costTexts[r] remains set and a tap
    // still passes it to the detail page.
    if (boxPictures.empty()) {
        price->setVisible(false);
        knife->setVisible(false);
        orWord->setVisible(false);
    }
    return row;
}

void HeroList::tableCellTouched(eng::TableView* view, eng::TableViewCell* row) {
    const ssize_t r = row->getIdx();
    if (r < 0 || r >= kRowCount) return;
    Audio::getInstance()->playMenuTap();
    // Hero numbers start at 1 and rows at 0, so row 0 opens hero 1.
    hero::showScene(HeroDetail::createScene(static_cast<int>(r) + 1, costTexts[std::size_t(r)], DETAIL_LIST));
    const float y = view->getContentOffset().y;
    eng::log("herolist:%f", y);
    // Kept within the content: a tap while the view springs back from past
    // an end stores the rows it settles on. Stored as read, an offset past
    // the last rows (above 0) could read as nothing stored, and one past the
    // first rows would open the next list with a gap above hero 1.
    GameRecord::shared()->setHeroListOffset(screen::withinContent(view, y));
}

void HeroList::closeFun(eng::Ref*) { screen::closeToBattle(); }

void HeroList::initEquipment(eng::Node* node, const std::string& equipment) {
    weaponCount = 0;
    eng::Node* slots[3];
    // The slots stand 100 apart, at -110, -10 and +90 from the middle of the node.
    for (int i = 0; i < 3; ++i)
        slots[i] = hero::addSprite(node, res::hero_detail_equipment_bg, eng::Vec2(widthOf(node) / 2 + 100 * i - 110, 20));
    weaponCount = hero::putWeapons(slots, equipment);
    for (eng::Node* slot : slots) slot->setScale(0.7f);
}

// An owned value of "0" ends the matter and the other arguments are ignored. Otherwise inWar picks
// the wording, and the pieces are joined as GBK and converted once at the end. Grade "3" with
// attack "12" ends in "3 / Attack:+12%".
std::string HeroList::nature_text(const std::string& owned, const std::string& inWar, const std::string& attack,
                                  const std::string& grade) {
    if (owned == "0") return Tools::a2u(gbk::RENGWEIHUODE);
    const std::string text =
        std::string(inWar == "0" ? gbk::WUXIAO_JIBIE : gbk::YOUXIAO_JIBIE) + grade + " / Attack:+" + attack + "%";
    return Tools::a2u(text.c_str());
}

// The tests are independent, so one text can name several tiers. The list is cleared first because
// it is reused for each row, and its order matters: the first picture lands nearest to OR.
void HeroList::initUnlockBox(const std::string& boxText) {
    boxPictures.clear();
    if (boxText.find(gbk::JIN) != std::string::npos) boxPictures.push_back(res::hero_box3);
    if (boxText.find(gbk::YIN) != std::string::npos) boxPictures.push_back(res::hero_box2);
    if (boxText.find(gbk::TONG) != std::string::npos) boxPictures.push_back(res::hero_box1);
}
