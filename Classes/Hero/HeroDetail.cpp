/*
 * Shows one hero's page with picture, weapons and attributes, and offers the buttons that its mode
 * allows. createScene runs create and then initWithUI, which counts the weapons before it writes
 * the attributes, because the attack shown depends on them. For a new hero, buildSeatChoice draws
 * the battle seats and packs the seated hero and the seat into button tags; goonHero and
 * replaceHero unpack them, and seatHero stores the result. Buttons that leave the page go through
 * switchTo, whose leaving flag makes later presses do nothing.
 */
#include "HeroDetail.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "ChineseRead.h"
#include "DBManager.h"
#include "DialogScene.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "HeroList.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "Tools.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/ProgressTimer.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// The main panel's height; its top holds the name plate.
constexpr float kPanelHeight = 955;

// The deploy price is drawn in the first colour when the knives held cover it and in the second
// when they do not.
const eng::Color3B kAffordable(30, 144, 255);
const eng::Color3B kTooDear(255, 0, 0);

}  // namespace

using hero::heightOf;
using hero::place;
using hero::widthOf;

HeroDetail* HeroDetail::create() {
    auto* page = new (std::nothrow) HeroDetail();
    return eng::autoreleaseIfInitialized(page, page && page->init());
}

// initWithUI lays everything out on the background that init made, so it runs only on a page that
// create returned.
eng::Scene* HeroDetail::createScene(int heroNumber, std::string cost, int mode) {
    HeroDetail* page = create();
    if (page) page->initWithUI(heroNumber, std::move(cost), mode);
    return hero::sceneWith(page);
}

// replaceHero takes a reference to the popup menu; it is given back here if the popup was still
// open when the page went away.
HeroDetail::~HeroDetail() { eng::safeRelease(popupMenu); }

bool HeroDetail::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    // Keeps touches from a scene lying under the page.
    if (NoTouchLayer* blocker = NoTouchLayer::create()) addChild(blocker);
    winSize = win;
    background = hero::addSprite(this, res::public_background, eng::Vec2(win.width / 2, win.height / 2));
    // initEquipment adds to this count, so it has to start from 0.
    weaponCount = 0;
    return true;
}

std::string HeroDetail::heroName() const { return hero::cell(heroRows, heroIndex, hero::COL_NAME); }

// Runs once per page: initEquipment adds to weaponCount and buildSeatChoice appends to
// occupiedSeats, so a second run would count weapons and seats twice.
void HeroDetail::initWithUI(int heroNumber, std::string cost, int mode) {
    eng::log("detail:%d,%d", heroNumber, mode);
    detailMode = mode;
    costText = std::move(cost);
    const float bgW = widthOf(background), bgH = heightOf(background);

    eng::Sprite* bar = hero::addTitleBar(background, eng::Vec2(bgW / 2, bgH - 120),
                                         mode == DETAIL_NEW_HERO ? res::hero_newheroword : res::hero_hero_deitail);
    // The panel's top edge lies one title-bar height below the top of the background.
    eng::Scale9Sprite* panel =
        hero::addPanel(background, res::public_publicbg1, eng::Size(1080, kPanelHeight),
                       eng::Vec2(bgW / 2, bgH - heightOf(bar) - kPanelHeight / 2));

    // Hero numbers start at 1 and table rows at 0. heroName and initNature read heroIndex, so it
    // is set before either of them runs.
    heroIndex = heroNumber - 1;
    const std::string& picture = hero::cell(heroRows, heroIndex, hero::COL_IMAGE);
    const std::string& equipment = hero::cell(heroRows, heroIndex, hero::COL_EQUIPMENT);
    const std::string& inWar = hero::cell(heroRows, heroIndex, hero::COL_IN_WAR);

    eng::Sprite* plate = hero::addNamePlate(panel, heroName());

    // The box is 492 wide and centred at 276, which leaves 30 on the left (276 - 246); half its
    // height is 256, which leaves 20 under the name plate.
    eng::Scale9Sprite* pictureBox = hero::addPanel(panel, res::public_publicbg2, eng::Size(492, 512),
                                                   eng::Vec2(276, kPanelHeight - heightOf(plate) - 276));
    eng::Sprite* figure = hero::addSprite(pictureBox, picture, eng::Vec2());
    // Half the figure's own height plus 30 puts its lower edge 30 above the box's, however tall
    // the picture is.
    figure->setPosition(246, heightOf(figure) / 2 + 30);

    // This must come before initNature, which uses the weapon count for the current attack.
    initEquipment(hero::addPanel(panel, res::public_publicbg2, eng::Size(492, 160), eng::Vec2(276, 110)), equipment);
    initNature(hero::addPanel(panel, res::public_publicbg2, eng::Size(492, 800), eng::Vec2(804, 430)));

    // The four buttons; the mode picks those that go into the menu.
    eng::MenuItemImage* close = hero::closeButton([this](eng::Ref* s) { closeFun(s); });
    const float closeH = heightOf(close);
    close->setPosition(bgW / 2, closeH / 2 + 5);
    eng::MenuItemImage* other = hero::wordButton(res::public_btnyellowbg, res::public_btnyellowbg_p,
                                                 res::hero_other_hero, [this](eng::Ref* s) { gotoHeroList(s); });
    // The close button's top edge is at closeH + 5, so this button rests directly on it, and the
    // leave button in turn rests on this one.
    other->setPosition(bgW / 2, closeH + 5 + heightOf(other) / 2);
    eng::MenuItemImage* leave = hero::wordButton(res::public_btnyellowbg, res::public_btnyellowbg_p,
                                                 res::hero_leave, [this](eng::Ref* s) { leaveFun(s); });
    leave->setPosition(bgW / 2, closeH + 5 + heightOf(other) + heightOf(leave) / 2);
    eng::MenuItemImage* deploy = eng::MenuItemImage::create(res::public_btngreenbg, res::public_btngreenbg_p,
                                                            [this](eng::Ref* s) { deploymentHero(s); });
    const float deployW = widthOf(deploy), deployH = heightOf(deploy);
    deploy->setPosition(bgW / 2, closeH + 105 + deployH / 2);
    hero::addSprite(deploy, res::hero_one_deploy, eng::Vec2(deployW / 2 - 230, deployH / 2));
    hero::addSprite(deploy, res::hero_lightning_flag, eng::Vec2(deployW / 2 + 50, deployH / 2));
    const int knives = hero::knivesHeld();
    eng::Label* price = place(deploy, eng::Label::createWithSystemFont("x " + costText, "Arial", 60),
                              deployW / 2 + 150, deployH / 2);
    // The same comparison as in deploymentHero, so the red price goes with the dialog about too
    // few knives. A price equal to the knives held is affordable.
    price->setColor(Tools::storedInt(costText) > knives ? kTooDear : kAffordable);
    if (costText == "0") deploy->setVisible(false);

    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, the button positions worked out above count as positions on the
    // background.
    menu->setPosition(0, 0);
    if (mode == DETAIL_LIST) {
        menu->addChild(close);
        // A hero whose row says that it is already in battle gets no deploy button.
        if (inWar != "1") menu->addChild(deploy);
    } else if (mode == DETAIL_IN_WAR) {
        menu->addChild(close);
        menu->addChild(leave);
        menu->addChild(other);
    } else if (mode == DETAIL_NEW_HERO) {
        buildSeatChoice(menu, panel->getPositionY());
    } else {
        return;  // no caller passes another mode
    }
    background->addChild(menu);
}

// Needs heroRows and seatRows, and fills occupiedSeats, from which the free seat and the kind of
// the bottom button are then decided.
void HeroDetail::buildSeatChoice(eng::Menu* pageMenu, float panelY) {
    const float bgW = widthOf(background);
    eng::Sprite* choose = hero::addSprite(background, res::hero_choosebg, eng::Vec2());
    choose->setPosition(bgW / 2, panelY - kPanelHeight / 2 - heightOf(choose));

    eng::Menu* seatMenu = eng::Menu::create();
    seatMenu->setPosition(0, 0);
    float seatY = 0;
    for (int s = 0; s < GameRecord::kWarSeatCount; ++s) {
        eng::Sprite* frame = hero::addSprite(background, res::hero_hero_bg, eng::Vec2());
        seatY = choose->getPositionY() - heightOf(choose) / 2 - heightOf(frame) / 2 - 10;  // the same for all three
        // The frames are centred at 1/6, 1/2 and 5/6 of the width: 180, 540 and 900 on a
        // background 1080 wide.
        frame->setPosition(bgW * (2 + 4 * s) / 12, seatY);
        // Seat numbers start at 1, so the frame of seat 1 gets kSeatFrameTag + 1; initExpGrade
        // finds the frame again by this tag.
        frame->setTag(kSeatFrameTag + 1 + s);
    }

    const std::size_t rows = std::min<std::size_t>(seatRows.size(), GameRecord::kWarSeatCount);
    for (std::size_t r = 0; r < rows; ++r) {
        int id = 0, seat = 0;
        // A skipped row does not enter occupiedSeats, so its seat counts as free.
        if (!hero::seatOf(seatRows[r], id, seat)) continue;  // empty or damaged
        occupiedSeats.push_back(seat);
        // The same fractions as for the frames, by seat number instead of loop index, so the hero
        // stands over its own frame even if the rows are not in seat order.
        const float x = static_cast<float>(static_cast<int>(bgW * (4 * (seat - 1) + 2) / 12));
        eng::Sprite* figure = hero::addSprite(background, hero::cell(heroRows, id - 1, hero::COL_IMAGE),
                                              eng::Vec2(x, seatY));
        figure->setScale(0.5f);
        initExpGrade(id, kSeatFrameTag + seat, seat);
        const std::string& cooling = hero::cell(heroRows, id - 1, hero::COL_REMAIN_COOLING);
        if (Tools::storedInt(cooling) > 0) {
            // A hero still cooling down is dimmed and shows the remaining time, but it can be
            // replaced like the others.
            figure->setOpacity(150);
            place(figure, eng::Label::createWithSystemFont(cooling, "Arial", 30), widthOf(figure) / 2,
                  heightOf(figure) / 2 - 30);
        }
        eng::MenuItemImage* replace = eng::MenuItemImage::create(res::hero_replacebtn, res::hero_replacebtn,
                                                                 [this](eng::Ref* s) { replaceHero(s); });
        // Hero 12 on seat 3 gives the tag 12003. Seats stay below 1000, so replaceHero gets both
        // back by division and remainder.
        replace->setTag(id * 1000 + seat);
        replace->setPosition(x, figure->getPositionY());
        seatMenu->addChild(replace);
    }

    eng::MenuItemImage* button = nullptr;
    // With three seats taken there is nowhere to continue to, so the button offers to decline the
    // new hero; taking over a seat is left to the replace buttons.
    if (occupiedSeats.size() >= 3) {
        button = hero::flagButton(res::public_btnbluebg, res::public_btnbluebg_p, res::hero_drop_flag,
                                  res::hero_dropword, [this](eng::Ref* s) { cancelFun(s); });
    } else {
        button = hero::flagButton(res::public_btngreenbg, res::public_btngreenbg_p, res::hero_continue_flag,
                                  res::hero_continueword, [this](eng::Ref* s) { goonHero(s); });
        // A plain seat number is below 1000, so goonHero reads an old hero of 0 from it, which
        // means a free seat.
        button->setTag(heroSeat());
    }
    button->setPosition(bgW / 2, heightOf(button) / 2 + 5);
    pageMenu->addChild(button);
    background->addChild(seatMenu);
}

void HeroDetail::initEquipment(eng::Node* box, const std::string& equipment) {
    const float boxW = widthOf(box), boxH = heightOf(box);
    eng::Node* slots[3];
    for (int i = 0; i < 3; ++i)
        slots[i] = hero::addSprite(box, res::hero_detail_equipment_bg, eng::Vec2(boxW / 2 + 150 - 150 * i, boxH / 2 - 10));
    // Slot 0 is the right one: copper goes left, gold right.
    weaponCount += hero::putWeapons({slots[2], slots[1], slots[0]}, equipment);
}

void HeroDetail::initNature(eng::Node* box) {
    const RowTable& rows = heroRows;
    const int r = heroIndex;
    const std::string& grade = hero::cell(rows, r, hero::COL_GRADE);
    const std::string& intro = hero::cell(rows, r, hero::COL_INTRODUCE);
    // The experience needed is read from the game record after this call has been made for the
    // same hero and grade, so the two lines belong together in this order.
    DBManager::shareManager()->getExperience(r + 1, grade);
    const int need = GameRecord::shared()->getExperience();

    eng::Label* bonus = hero::addTopAttributes(box, rows, r);
    eng::Label* introTitle = hero::attributeLabel(gbk::YINGXIONGJIESHAO_TITLE, hero::kTitleColour);
    place(box, introTitle, hero::kAttributeX, bonus->getPositionY() - heightOf(bonus) / 2 - heightOf(introTitle) / 2);
    eng::Label* introText = hero::attributeLabel(Tools::lineFeed(intro, 20), hero::kWhite);
    // A longer text is moved further down, by 15 for every 20 bytes in whole numbers: 90 bytes
    // give 1350 / 20 = 67, on top of the fixed 15.
    place(box, introText, bonus->getPositionX(),
          introTitle->getPositionY() - heightOf(introTitle) / 2 - heightOf(introText) / 2 - 15 -
              15 * static_cast<int>(intro.size()) / 20);

    // Owned heroes only: experience, attack, grade and state, from the bottom up.
    if (hero::cell(rows, r, hero::COL_IS_HAD) != "1") return;
    // These rows grow up from the bottom edge of the box, independently of the ones that run down
    // from its top.
    hero::addBottomAttributes(box, introTitle->getPositionX(), 0,
                              hero::cell(rows, r, hero::COL_EXPERIENCE) + "/" + std::to_string(need),
                              gbk::GONGJILI_TITLE, hero::attackText(hero::currentAttack(rows, r, weaponCount)) + "%",
                              grade);
}

// The frame has to carry its tag already, so the frames are created before the heroes are drawn;
// without a frame nothing is added.
void HeroDetail::initExpGrade(int heroId, int frameTag, int) {
    eng::Node* frame = background->getChildByTag(frameTag);
    if (!frame) return;
    const RowTable& heroes = GameRecord::shared()->allHeros;
    const std::string& experience = hero::cell(heroes, heroId - 1, hero::COL_EXPERIENCE);
    const std::string& grade = hero::cell(heroes, heroId - 1, hero::COL_GRADE);
    DBManager::shareManager()->getExperience(heroId, grade);
    eng::Sprite* barBack = hero::addSprite(frame, res::progressBG, eng::Vec2(widthOf(frame) / 2, 20));
    const int need = GameRecord::shared()->getExperience();

    eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::create(res::main_progress));
    bar->setType(eng::ProgressTimer::Type::BAR);
    bar->setMidpoint(eng::Vec2(0, 0));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPosition(widthOf(barBack) / 2, heightOf(barBack) / 2);
    // A needed experience of 0 or less shows an empty bar rather than dividing by it.
    const long long have = Tools::storedInt(experience);
    // The product is made in long long, so a large stored experience times 100 does not overflow.
    // The division drops the fraction: 333 of 1000 shows 33 percent.
    bar->setPercentage(need > 0 ? static_cast<float>(have * 100 / need) : 0.0f);
    bar->setTag(need);
    barBack->addChild(bar, 2);

    eng::Sprite* badge = hero::addSprite(frame, res::main_gradebg, eng::Vec2());
    badge->setPosition(widthOf(badge) / 2 + 20, heightOf(frame) - heightOf(badge) / 2);
    place(badge, eng::Label::createWithSystemFont(grade, "Arial", 36), widthOf(badge) / 2, heightOf(badge) / 2 + 10);
}

int HeroDetail::heroSeat() const { return heroSeat(occupiedSeats); }

// Returns the lowest free seat except when only seat 3 or seat 2 is left to test, and 0 when three
// or more are taken. The list may be in any order.
int HeroDetail::heroSeat(const std::vector<int>& occupied) {
    switch (occupied.size()) {
        case 0:
            return 1;
        case 1:
            // Seat 1 taken gives 2; seat 2 or 3 taken gives 1.
            return occupied[0] > 1 ? 1 : 2;
        case 2:
            if (occupied[0] > 1 && occupied[1] > 1) return 1;
            // Seat 1 is taken at this point, so the answer is 3 for {1, 2} and 2 for {1, 3}.
            return (occupied[0] != 3 && occupied[1] != 3) ? 3 : 2;
        default:
            return 0;
    }
}

// The flag is set before the scene is replaced and never cleared, since the page is not used again
// afterwards.
void HeroDetail::switchTo(eng::Scene* next) {
    leaving = true;
    hero::showScene(next);
}

void HeroDetail::showDialog(eng::Scene* dialog) {
    hero::purgeCache();
    switchTo(dialog);
}

void HeroDetail::closeFun(eng::Ref*) {
    if (leaving) return;
    Audio::getInstance()->playMenuCansel();
    hero::purgeCache();
    // A page opened for a hero in battle goes back to the main scene, any other to the hero list.
    switchTo(detailMode == DETAIL_IN_WAR ? MainScene::createScene() : HeroList::createScene());
}

void HeroDetail::gotoHeroList(eng::Ref*) {
    if (leaving) return;
    Audio::getInstance()->playMenuTapCommon();
    hero::purgeCache();
    switchTo(HeroList::createScene());
}

void HeroDetail::leaveFun(eng::Ref*) {
    if (leaving) return;
    Audio::getInstance()->playMenuTapCommon();
    // This kind carries the hero number in the second text, while the deploy and decline kinds
    // carry it in the third.
    showDialog(DialogScene::createScene(Tools::a2u(gbk::QUEDINGMA), std::to_string(getHeroNumber()), "",
                                        DIALOG_LEAVE_HERO));
}

void HeroDetail::deploymentHero(eng::Ref*) {
    if (leaving) return;
    Audio::getInstance()->playMenuTapCommon();
    // The knives are counted again at the press instead of relying on the number used for the
    // price colour.
    const int knives = hero::knivesHeld();
    eng::Scene* dialog = nullptr;
    if (Tools::storedInt(costText) <= knives) {
        // The message is joined from pieces that are each converted from GBK first, because the
        // dialog takes UTF-8.
        dialog = DialogScene::createScene(Tools::a2u(gbk::QUEDINGXIANZAIBUSHU) + Tools::a2u(heroName().c_str()) +
                                              Tools::a2u(gbk::MA),
                                          costText, std::to_string(getHeroNumber()), DIALOG_DEPLOY_HERO);
    } else {
        dialog = DialogScene::createScene(Tools::a2u(gbk::FEIDAOBUZU), costText, std::to_string(knives),
                                          DIALOG_LIGHTNING_LACK);
    }
    showDialog(dialog);
}

void HeroDetail::cancelFun(eng::Ref*) {
    if (leaving) return;
    Audio::getInstance()->playHeroDecline();
    showDialog(DialogScene::createScene(Tools::a2u(gbk::QUEDINGJIANGDI) + Tools::a2u(heroName().c_str()) +
                                            Tools::a2u(gbk::MA),
                                        "", std::to_string(getHeroNumber()), DIALOG_DECLINE_HERO));
}

// oldHero is 0 for a free seat, which adds a seat row; any other value means that the seat's row
// exists and is updated.
void HeroDetail::seatHero(int n, int oldHero, int seat) {
    // The test comes before both database calls, so a hero is not given a second seat and no half
    // of the change is stored.
    if (hero::holdsSeat(seatRows, n)) {
        eng::log("hero %d already holds a seat: nothing stored", n);
        return;
    }
    DBManager* db = DBManager::shareManager();
    db->changeWarHero(oldHero, n);
    if (oldHero == 0)
        db->insertHeroWar(n, seat);
    else
        db->updateHeroWar(n, seat);
}

void HeroDetail::goonHero(eng::Ref* sender) {
    // Two presses within one frame reach the page before the switch: the
    // second must not seat the hero again.
    if (leaving) return;
    // A tag of 2 gives old hero 0 and seat 2, so seatHero inserts a row.
    const int tag = static_cast<eng::Node*>(sender)->getTag();
    Audio::getInstance()->playHeroInWar();
    seatHero(getHeroNumber(), tag / 1000, tag % 1000);
    hero::purgeCache();
    switchTo(MainScene::createScene());
}

void HeroDetail::replaceHero(eng::Ref* sender) {
    if (leaving) return;
    auto* button = static_cast<eng::Node*>(sender);
    const int tag = button->getTag();
    const int n = getHeroNumber(), oldHero = tag / 1000, seat = tag % 1000;
    Audio::getInstance()->playMenuTap();
    // The overlay has its own tag so that the cancel entry can remove it together with the popup.
    if (NoTouchLightningLayer* overlay = NoTouchLightningLayer::create())
        background->addChild(overlay, kPopupOverlayZ, kPopupOverlayTag);

    ChineseRead* words = ChineseRead::getInstance();
    struct Entry {
        const std::string* picture;
        const char* key;
        int action;
        float labelShift;
    };
    const Entry entries[] = {{&res::main_replacebtn, "genhuanyingxiong", POP_REPLACE, 20},
                             {&res::main_detailbtn, "xiangxi", POP_DETAILS, 20},
                             {&res::main_cancelbtn, "quxiao", POP_CANCEL, 0}};
    eng::Menu* menu = eng::Menu::create();
    for (const Entry& e : entries) {
        // Copied into a local so that the callback holds the value; the entries array is gone by
        // the time a button is pressed.
        const int action = e.action;
        eng::MenuItemImage* item = eng::MenuItemImage::create(
            *e.picture, *e.picture, [this, n, oldHero, seat, action](eng::Ref*) { popMenu(n, oldHero, seat, action); });
        place(item, eng::Label::createWithSystemFont(words->ChineseWord(e.key), "Arial", 50),
              widthOf(item) / 2 + e.labelShift, heightOf(item) / 2);
        menu->addChild(item);
    }
    // The seat menu sits at the background's origin, so the button's position is valid here too
    // and the popup opens over the pressed seat.
    menu->setPosition(button->getPosition());
    menu->alignItemsVerticallyWithPadding(10);
    background->addChild(menu, kPopupMenuZ, kPopupMenuTag);
    // Keeps a reference of the page's own, so that popMenu can still reach the menu when cancel is
    // chosen.
    eng::safeAssign(popupMenu, menu);

    menu->setVisible(false);
    menu->setScale(0.85f);
    menu->setVisible(true);
    // The popup swells from 0.85 to 1.15 and settles at 1.0, in 0.2 seconds altogether.
    menu->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.15f), eng::ScaleTo::create(0.1f, 1.0f)));
}

// Replace and details leave the page; cancel stays on it and takes away both the menu and the
// overlay, so the seats can be chosen again.
void HeroDetail::popMenu(int n, int oldHero, int seat, int action) {
    if (leaving) return;
    switch (action) {
        case POP_REPLACE:
            seatHero(n, oldHero, seat);
            hero::purgeCache();
            Audio::getInstance()->playHeroInWar();
            switchTo(MainScene::createScene());
            break;
        case POP_DETAILS:
            Audio::getInstance()->playMenuTapCommon();
            hero::purgeCache();
            // Opens the page of the seated hero, not of the new one. Its mode adds no deploy
            // button, so no cost is needed.
            switchTo(HeroDetail::createScene(oldHero, "", DETAIL_IN_WAR));
            break;
        case POP_CANCEL:
            Audio::getInstance()->playMenuCansel();
            if (popupMenu && popupMenu->getParent()) popupMenu->removeFromParent();
            eng::safeRelease(popupMenu);
            background->removeChildByTag(kPopupOverlayTag);
            break;
        default:
            break;
    }
}
